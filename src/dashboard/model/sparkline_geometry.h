#pragma once

#include <QList>
#include <QPolygonF>
#include <QSizeF>

// Where a sparkline puts its points: values are fractions (1 at the top edge,
// 0 at the bottom), the first at the leading edge, the last at the trailing.
namespace SparklineGeometry {

// Clamps every value to 0...1; an empty list becomes (0.5, 0.5) and a single
// value v becomes (v, v), so there is always a line to draw.
QList<double> normalized(const QList<double>& points);
// The points of the normalised values in a W x H box.
QPolygonF linePoints(const QList<double>& points, const QSizeF& size);

}  // namespace SparklineGeometry
