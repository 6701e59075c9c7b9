#pragma once

#include "platform/colors/theme_colors.h"
#include "platform/ui/game_style.h"
#include "platform/ui/text_styles.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QPainterPath>

class QPainter;
class QRectF;

// Colours, fonts, shapes and soft shadows of the spider and card
// collection pages.
namespace GameHubStyle {

// The spider palette: the felt of the board, the gold accent and the near
// black of black suits and dark texts.
QColor spiderFelt();
QColor spiderGold(double opacity = 1.0);
QColor spiderInk(double opacity = 1.0);
// The desktop's standard red (red suits, used-up limits), and its form
// for texts.
QColor red();
QColor redText();
// The gold as the colour of a text on the pages' light grounds.
QColor goldText();

using GameStyle::black;
using GameStyle::roundedRect;
using GameStyle::white;
// The text colours of the desktop, and the primary one at an opacity.
QColor primary(double opacity = 1.0);
QColor secondary();
QColor windowBackground();
// The fill of cards and panels laid on the window background.
QColor contentBackground();
// What stands for a translucent material: the window colour, slightly see-through.
QColor material();
// The pages' own widget palette (light, whatever the dashboard's theme):
// set on each page so its controls inherit nothing from the window.
QPalette pagePalette();

// A text style, or the system font at `pixelSize` (GameStyle::font).
QFont font(TextStyle style, QFont::Weight weight = QFont::Normal);
QFont systemFont(double pixelSize, QFont::Weight weight = QFont::Normal);

// A Gaussian-like blur (three box passes) whose edges repeat the border
// pixels, so an opaque picture stays opaque. `radius` is the blur's reach.
QImage blurred(const QImage& image, double radius);

// The soft shadow of a rounded rectangle, `blur` wide, moved by `offset`,
// painted under where the shape goes. Shadow pictures are kept, so
// repeating shapes (cards) cost one blur.
void paintShadow(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& color, double blur,
                 QPointF offset = {});

} // namespace GameHubStyle
