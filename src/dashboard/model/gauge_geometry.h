#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <optional>

// Geometry of the cockpit's dials and meters, kept apart from the widgets so
// the numbers can be checked without drawing.
//
// The sport dial sweeps 130 degrees over the top, from 205 to 335 degrees.
// Angles are measured from the positive x axis towards the positive y axis
// (y grows downward), so 270 degrees points straight up.
namespace GaugeGeometry {

inline constexpr double kStartDegrees = 205.0;
inline constexpr double kSweepDegrees = 130.0;

// 205 + 130 * fraction (not clamped).
double angleForFraction(double fraction);
// The shared pivot of the dial shapes: middle of the bottom edge, 3 above it.
QPointF pivot(const QRectF& rect);
QPointF pointAt(const QPointF& origin, double degrees, double distance);

double arcRadius(const QRectF& rect);
double tickOuterRadius(const QRectF& rect);
double needleLength(const QRectF& rect);

// Where the value arc ends: 205 when progress <= 0, else the angle of min(progress, 1).
double arcEndAngle(double progress);
// Value arc from 205 degrees to the angle of min(progress, 1); zero length
// when progress <= 0.
QPainterPath arcPath(const QRectF& rect, double progress);
// `tickCount` separate radial segments, 5 long, evenly spread over the sweep;
// fewer than 3 draws the two end ticks.
QPainterPath ticksPath(const QRectF& rect, qint64 tickCount);
// Thin triangle from the tip to two base points 3 from the pivot.
QPainterPath needlePath(const QRectF& rect, double progress);
// The needle's direction: along 205 degrees unless progress > 0.
double needleAngle(double progress);

// The rectangles of the dial's layers inside a dial rectangle: the insets
// keep the bottom edge, so all shapes share one pivot.
QRectF ticksRect(const QRectF& dial);
QRectF arcRect(const QRectF& dial);
QRectF needleRect(const QRectF& dial);
QPointF hubCenter(const QRectF& dial);
inline constexpr double kHubDiameter = 9.0;

// A progress that may be absent, clamped to 0...1 (absent counts as 0).
double clampedProgress(std::optional<double> progress);

// Width of a meter fill in a bar `barWidth` wide for a percentage on the
// scale 0 to 100: at least 8, at most the bar.
double meterFillWidth(double barWidth, std::optional<double> percent);
// The fraction a meter shows for a percentage: 0 when absent or <= 0, 1 above 100.
double meterFraction(std::optional<double> percent);

// The score ring: the share of the circle the arc covers, score / 100 (not clamped).
double scoreRingFraction(qint64 score);

}  // namespace GaugeGeometry
