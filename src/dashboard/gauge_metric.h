#pragma once

#include "dashboard/cockpit_card.h"
#include "dashboard/model/cockpit_content.h"
#include "dashboard/model/cockpit_text.h"

#include <optional>

// A card with a title, a value, a horizontal meter bar and a detail line.
// The bar shows `percent` (0 to 100), at least 8 wide.
class MetricGauge final : public CockpitCard {
    Q_OBJECT
public:
    explicit MetricGauge(QWidget* parent = nullptr);

    const MetricGaugeFields& fields() const { return m_fields; }
    void setFields(const MetricGaugeFields& fields);

    // The meter bar's rectangle at the current size.
    QRectF barRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // How title and value share the header row of a content `width`.
    std::optional<RowShare> headerShare(double width) const;
    double headerHeight(double width) const;

    MetricGaugeFields m_fields;
};
