#pragma once

#include "dashboard/cockpit_painting.h"
#include "dashboard/gauge_sport_summary.h"
#include "dashboard/model/cockpit_content.h"

#include <QWidget>

// One card of the cockpit's summary strip. The normal look shows a dot, the
// title, the value, a sparkline of `trend` and the detail; the sport look
// shows a speedometer dial of `progress` instead.
class SummaryPill final : public QWidget {
    Q_OBJECT
public:
    explicit SummaryPill(QWidget* parent = nullptr);

    const SummaryPillFields& fields() const { return m_fields; }
    void setFields(const SummaryPillFields& fields);

    // The sparkline's box (normal look) or the dial's (sport look).
    QRectF sparklineRect() const;
    QRectF dialRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool sportMode() const;
    TitleValueHeader header() const;
    double headerHeight(double width) const;
    SportSummaryGauge sportGauge() const;

    SummaryPillFields m_fields;
};
