#include "dashboard/sparkline_view.h"

#include "dashboard/cockpit_painting.h"
#include "dashboard/model/sparkline_geometry.h"

#include <QLinearGradient>
#include <QPainter>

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
    painter.setPen(QPen(QBrush(gradient), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(SparklineGeometry::linePoints(points, box.size()));
    painter.restore();
}
