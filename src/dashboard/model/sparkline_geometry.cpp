/*
 * Turns sparkline values into polyline points: normalized() clamps the values and pads the list to
 * at least two, and linePoints() spaces them evenly across the width, with 1 at the top.
 */
#include "dashboard/model/sparkline_geometry.h"

#include <algorithm>

namespace SparklineGeometry {

QList<double> normalized(const QList<double>& points) {
    QList<double> values;
    values.reserve(std::max<qsizetype>(points.size(), 2));
    for (double v : points) values.append(std::min(1.0, std::max(0.0, v)));
    if (values.isEmpty()) return {0.5, 0.5};
    if (values.size() == 1) values.append(values.first());
    return values;
}

QPolygonF linePoints(const QList<double>& points, const QSizeF& size) {
    const QList<double> values = normalized(points);
    // The divisor is size - 1, so the last point lands on the right edge. For example, 3 values in
    // a 100-wide box give x = 0, 50 and 100.
    const double divisor = std::max<double>(double(values.size() - 1), 1.0);
    QPolygonF line;
    line.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        line.append(QPointF(size.width() * double(i) / divisor, size.height() * (1.0 - values[i])));
    return line;
}

}  // namespace SparklineGeometry
