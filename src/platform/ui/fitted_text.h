#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// One line of text in a given width: the font shrinks, down to
// `minimumScale` of its size at the least, to the largest size at which the
// text fits; what still does not fit is cut with an ellipsis when drawn.

// The font `text` is drawn with in `width`.
QFont fittedFont(const QString& text, const QFont& font, double width, double minimumScale);

// Draws `text` in `rect` with the fitted font, cut at the end if need be.
void drawFittedText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                    const QColor& color, double minimumScale = 1.0, Qt::Alignment alignment = Qt::AlignCenter);
