#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

class QPainter;
class QRectF;

// The cleanup page's pictograms (folders, the Trash, the category symbols,
// the check and warning marks), drawn in code. Names the page does not draw
// itself go to the shared symbols (platform/ui/symbols.h).
void paintDiskCleanupSymbol(QPainter& painter, const QRectF& box, const QString& name, const QColor& color);

QIcon diskCleanupSymbolIcon(const QString& name, const QColor& color);
