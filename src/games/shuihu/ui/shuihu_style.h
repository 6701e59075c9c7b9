#pragma once

#include "platform/ui/game_style.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QString>

class QPainter;
class QRectF;

// Fonts, shapes and text fitting shared by the Shuihu page's drawings. The
// plain colours, shapes and shadows are the games' common ones.
namespace ShuihuStyle {

using GameStyle::black;
using GameStyle::capsule;
using GameStyle::paintShadow;
using GameStyle::roundedRect;
using GameStyle::white;

enum class Design { standard, rounded, monospaced };

// The system font at `pixelSize`, or the fixed-width one. The desktop has
// no rounded design, so rounded texts use the standard face.
QFont shuihuFont(double pixelSize, QFont::Weight weight = QFont::Normal, Design design = Design::standard);

// The colour as a style sheet writes it, alpha included.
QString cssColor(const QColor& color);

// One line of `text` in `rect`: the font shrinks down to `minimumScale` of its
// size to fit, and what still does not fit is cut with an ellipsis.
void drawFittedText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                    const QColor& color, double minimumScale = 1.0, Qt::Alignment alignment = Qt::AlignCenter);
// The font drawFittedText uses for `text` in `width`.
QFont fittedFont(const QString& text, const QFont& font, double width, double minimumScale);

} // namespace ShuihuStyle
