#include "dashboard/sparkline_view.h"

#include "dashboard/cockpit_painting.h"
#include "dashboard/model/sparkline_geometry.h"

#include <QCache>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>

namespace {

// The outline of the line's 2.2 wide stroke with round ends, by points and
// box size. Filling a ready outline costs a fraction of stroking the line
// with a gradient pen on every paint, and a pill repainted without a new
// sample finds it here. Main thread only, like painting.
const QPainterPath& lineOutline(const QList<double>& points, const QSizeF& size) {
    static QCache<QByteArray, QPainterPath> cache(64);
    QByteArray key(reinterpret_cast<const char*>(points.constData()), points.size() * qsizetype(sizeof(double)));
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    if (const QPainterPath* hit = cache.object(key)) return *hit;
    QPainterPath line;
    line.addPolygon(SparklineGeometry::linePoints(points, size));
    QPainterPathStroker stroker;
    stroker.setWidth(2.2);
    stroker.setCapStyle(Qt::RoundCap);
    // Bevelled joins: at this width they look as round ones do, for far
    // fewer edges.
    stroker.setJoinStyle(Qt::BevelJoin);
    auto* outline = new QPainterPath(stroker.createStroke(line));
    cache.insert(key, outline);
    return *outline;
}

}  // namespace

void SparklineView::paint(QPainter& painter, const QRectF& box, CockpitTheme theme) const {
    painter.save();
    painter.translate(box.topLeft());

    paintCached(painter, QRectF(QPointF(0, 0), box.size()), QStringLiteral("sparkline|%1").arg(theme.sportMode),
                [theme](QPainter& p, const QRectF& r) {
                    QPen baseline(CockpitColors::of(theme).hairline, 1.0, Qt::CustomDashLine, Qt::FlatCap,
                                  Qt::MiterJoin);
                    baseline.setDashPattern({3.0, 4.0});  // in units of the pen width, which is 1
                    p.setPen(baseline);
                    p.drawLine(QPointF(0, r.height() / 2), QPointF(r.width(), r.height() / 2));
                });

    QLinearGradient gradient(QPointF(0, 0), QPointF(box.width(), 0));
    gradient.setColorAt(0, withOpacity(tint, 0.55));
    gradient.setColorAt(1, tint);
    fillInStrips(painter, lineOutline(points, box.size()), gradient);
    painter.restore();
}
