#pragma once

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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool sportMode() const;

    SummaryPillFields m_fields;
};
