/*
 * Computes the dial, tick, needle and meter shapes as numbers and QPainterPaths, so widgets only
 * draw what these functions return. Every dial shape hangs from pivot(), and the per-layer
 * rectangles inset only the sides and top, so each layer keeps a pivot on the same bottom edge.
 * Progress reaches angleForFraction through arcEndAngle or needleAngle, which cap values above 1
 * at 1 and send values at or below 0 to the start angle.
 */
#include "dashboard/model/gauge_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace GaugeGeometry {

double angleForFraction(double fraction) { return kStartDegrees + kSweepDegrees * fraction; }

QPointF pivot(const QRectF& rect) { return {rect.center().x(), rect.bottom() - 3.0}; }

QPointF pointAt(const QPointF& origin, double degrees, double distance) {
    // Degrees become radians. Because y grows downward, 270 degrees gives sin = -1, so a point at
    // distance 10 lands 10 above the origin.
    const double radians = degrees * std::numbers::pi / 180.0;
    return {origin.x() + distance * std::cos(radians), origin.y() + distance * std::sin(radians)};
}

// Both the height and the width bound the radius. For example, a 200 x 80 rect gives min(76, 88) =
// 76.
double arcRadius(const QRectF& rect) { return std::min(rect.height() * 0.95, rect.width() * 0.44); }

double tickOuterRadius(const QRectF& rect) { return std::min(rect.height() * 0.98, rect.width() * 0.46); }

double needleLength(const QRectF& rect) { return std::min(rect.height() * 0.78, rect.width() * 0.38); }

double arcEndAngle(double progress) {
    // A progress of 0.5 gives 205 + 65 = 270, straight up, and 1.7 is capped to 335.
    return progress <= 0 ? kStartDegrees : angleForFraction(std::min(progress, 1.0));
}

QPainterPath arcPath(const QRectF& rect, double progress) {
    const QPointF center = pivot(rect);
    const double radius = arcRadius(rect);
    const double end = arcEndAngle(progress);
    // QPainterPath counts angles counter-clockwise with y up; ours run the
    // other way, hence the negated angles.
    const QRectF circle(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path(pointAt(center, kStartDegrees, radius));
    // The sweep passed here is negative. With progress <= 0 it is zero, so the path is only its
    // start point.
    path.arcTo(circle, -kStartDegrees, -(end - kStartDegrees));
    return path;
}

QPainterPath ticksPath(const QRectF& rect, qint64 tickCount) {
    const QPointF center = pivot(rect);
    const double outer = tickOuterRadius(rect);
    const double inner = outer - 5.0;
    // A count of 0, 1 or 2 becomes 2, which keeps count - 1 at 1 or more, so the division below
    // never divides by zero.
    const qint64 count = tickCount >= 3 ? tickCount : 2;
    QPainterPath path;
    for (qint64 i = 0; i < count; ++i) {
        // The ticks run from fraction 0 to 1 inclusive. With 5 ticks the angles are 205, 237.5,
        // 270, 302.5 and 335.
        const double angle = angleForFraction(double(i) / double(count - 1));
        path.moveTo(pointAt(center, angle, inner));
        path.lineTo(pointAt(center, angle, outer));
    }
    return path;
}

double needleAngle(double progress) {
    return progress > 0 ? angleForFraction(std::min(progress, 1.0)) : kStartDegrees;
}

QPainterPath needlePath(const QRectF& rect, double progress) {
    const QPointF center = pivot(rect);
    const double angle = needleAngle(progress);
    QPainterPath path(pointAt(center, angle, needleLength(rect)));
    // The base points sit 3 from the pivot at right angles to the needle, so the base is 6 wide.
    path.lineTo(pointAt(center, angle + 90.0, 3.0));
    path.lineTo(pointAt(center, angle - 90.0, 3.0));
    path.closeSubpath();
    return path;
}

QRectF ticksRect(const QRectF& dial) { return dial.adjusted(6, 2, -6, 0); }
QRectF arcRect(const QRectF& dial) { return dial.adjusted(10, 5, -10, 0); }
QRectF needleRect(const QRectF& dial) { return dial.adjusted(14, 8, -14, 0); }
QPointF hubCenter(const QRectF& dial) { return dial.center() + QPointF(0, 19); }

double clampedProgress(std::optional<double> progress) {
    return std::clamp(progress.value_or(0.0), 0.0, 1.0);
}

double meterFraction(std::optional<double> percent) {
    if (!percent) return 0;
    const double fraction = *percent / 100.0;
    if (!(fraction > 0)) return 0;  // also catches NaN
    return fraction > 1 ? 1 : fraction;
}

double meterFillWidth(double barWidth, std::optional<double> percent) {
    return std::max(8.0, barWidth * meterFraction(percent));
}

double scoreRingFraction(qint64 score) { return double(score) / 100.0; }

}  // namespace GaugeGeometry
