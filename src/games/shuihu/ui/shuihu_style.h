#pragma once

#include "platform/ui/game_style.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QString>

// Fonts and shapes shared by the Shuihu page's drawings. The plain colours,
// shapes and shadows are the games' common ones.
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

} // namespace ShuihuStyle
