#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

class QPainter;
class QRectF;

// Small monochrome pictograms drawn in code, named by what they show
// ("gauge.with.dots.needle.bottom.50percent", "power", "tv.fill", ...).
// An unknown name draws a dot, so a missing pictogram never hides a label.

void paintSymbol(QPainter& painter, const QRectF& box, const QString& name, const QColor& color);

// An icon that draws the symbol sharply at every size.
QIcon symbolIcon(const QString& name, const QColor& color);

// Whether `name` has a drawing of its own.
bool hasSymbol(const QString& name);
