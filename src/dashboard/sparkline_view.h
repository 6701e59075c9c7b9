#pragma once

#include "dashboard/model/cockpit_theme.h"

#include <QColor>
#include <QList>
#include <QRectF>

class QPainter;

// The sparkline of a summary pill: a dashed hairline at half height under a
// line through the points (fractions, oldest first).
struct SparklineView {
    QList<double> points;
    QColor tint;

    void paint(QPainter& painter, const QRectF& box, CockpitTheme theme) const;
};
