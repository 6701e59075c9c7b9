#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>

class QPainter;
class QRectF;

// Plain colours, the system font, rounded shapes and soft shadows that the
// game pages draw with.
namespace GameStyle {

QColor rgb(double r, double g, double b, double opacity = 1.0);
QColor white(double opacity);
QColor black(double opacity);

// The system font at `pixelSize`. The desktop has no rounded design, so
// texts asked for in it use the same face.
QFont font(double pixelSize, QFont::Weight weight = QFont::Normal);

// A blurred shadow of `shape` in `color`, `radius` wide and moved `dy`
// down, painted under the shape (also used for glows, with no offset).
void paintShadow(QPainter& painter, const QPainterPath& shape, const QColor& color, double radius, double dy);

// A rounded rectangle with continuous-looking corners.
QPainterPath roundedRect(const QRectF& rect, double radius);
QPainterPath capsule(const QRectF& rect);

} // namespace GameStyle
