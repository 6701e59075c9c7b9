#pragma once

#include "dashboard/model/cockpit_theme.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// The sport look of a summary pill: the short title and value over a small
// speedometer dial (ticks, track, value arc, needle, hub), then the detail.
struct SportSummaryGauge {
    QString title;
    QString value;
    QString detail;
    std::optional<double> progress;
    QColor tint;

    // Height of the content `width` wide, without the pill's padding.
    double contentHeight(double width, CockpitTheme theme) const;
    static constexpr double kDialHeight = 54;

    // The part of `title` before the first " / ", or all of it.
    static QString shortTitle(const QString& title);

    // Paints into `content`, the pill's rectangle less its padding.
    void paint(QPainter& painter, const QRectF& content, CockpitTheme theme) const;
    void paintDial(QPainter& painter, const QRectF& dial, CockpitTheme theme) const;

private:
    struct TitleValueHeader header(CockpitTheme theme) const;
};
