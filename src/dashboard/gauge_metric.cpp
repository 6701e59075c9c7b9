#include "dashboard/gauge_metric.h"

#include "dashboard/cockpit_painting.h"
#include "dashboard/model/cockpit_text.h"
#include "dashboard/model/gauge_geometry.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPadding = 10;
constexpr double kSpacing = 7;
constexpr double kBarHeight = 7;

QFont titleFont() { return cockpitCaptionFont(); }
QFont valueFont() { return cockpitHeadlineFont(QFont::DemiBold); }
QFont detailFont() { return cockpitCaption2Font(); }

double headerHeight() { return std::max(textLineHeight(valueFont()), textLineHeight(titleFont())); }
}  // namespace

MetricGauge::MetricGauge(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MetricGauge::setFields(const MetricGaugeFields& fields) {
    if (fields == m_fields) return;
    const bool detailChanged = fields.detail != m_fields.detail;
    m_fields = fields;
    if (detailChanged) updateGeometry();
    update();
}

int MetricGauge::heightForWidth(int width) const {
    const int detailLines = textWidth(detailFont(), m_fields.detail) <= width - 2 * kPadding ? 1 : 2;
    return int(std::ceil(2 * kPadding + headerHeight() + kSpacing + kBarHeight + kSpacing +
                         textLineHeight(detailFont(), detailLines)));
}

QSize MetricGauge::sizeHint() const { return {180, heightForWidth(width() > 0 ? width() : 180)}; }

QRectF MetricGauge::barRect() const {
    return {kPadding, kPadding + headerHeight() + kSpacing, width() - 2 * kPadding, kBarHeight};
}

void MetricGauge::paintEvent(QPaintEvent*) {
    const CockpitColors& colors = CockpitColors::of(cockpitTheme(this));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintRoundedCard(painter, QRectF(rect()), 8, withOpacity(colors.cardBase, 0.72), withOpacity(m_fields.tint, 0.22));

    // Header: title left, value right, on one baseline.
    const double width = this->width() - 2 * kPadding;
    const QFont title = titleFont(), value = valueFont();
    const double header = headerHeight();
    const double valueWidth = std::min(textWidth(value, m_fields.value), width * 0.62);
    const double baseline = kPadding + QFontMetricsF(value).ascent();
    const double titleTop = baseline - QFontMetricsF(title).ascent();
    drawCockpitText(painter, QRectF(kPadding, titleTop, width - valueWidth - 8, textLineHeight(title)), m_fields.title,
                    title, colors.secondaryText);
    drawCockpitText(painter, QRectF(kPadding + width - valueWidth, kPadding, valueWidth, header), m_fields.value, value,
                    colors.primaryText, {.minimumScale = 0.75, .alignment = Qt::AlignRight | Qt::AlignTop});

    const QRectF bar = barRect();
    paintMeterBar(painter, bar, GaugeGeometry::meterFillWidth(bar.width(), m_fields.percent), colors.track,
                  m_fields.tint);

    drawCockpitText(painter, QRectF(kPadding, bar.bottom() + kSpacing, width, textLineHeight(detailFont(), 2)),
                    m_fields.detail, detailFont(), colors.secondaryText, {.maxLines = 2});
}
