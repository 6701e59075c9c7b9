#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;
class TextBlock;

// A symbol before a text of up to `maxLines` lines, both in `color`; the
// symbol takes the height of the text's first line.
TextBlock* pokerIconLabel(const QString& symbol, const QString& text, const QFont& font, const QColor& color,
                          int maxLines, QWidget* parent);
