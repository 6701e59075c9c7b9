/*
 * Lays out and paints a metric card inside 10-pixel padding: a header with the title and value, a
 * meter bar, and up to two detail lines. The layout depends on width. headerShare decides whether
 * the title and value fit on one row, with the value allowed to shrink to 75%. heightForWidth,
 * barRect and paintEvent all pass the same content width to headerHeight, so the bar is drawn
 * where the height left room for it. setFields skips equal fields and makes its change inside the
 * base card's changeFields.
 */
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

constexpr double kValueScale = 0.75;
constexpr double kGap = 8;

// A shared row is as tall as the taller of its two lines.
double rowHeight() { return std::max(textLineHeight(valueFont()), textLineHeight(titleFont())); }
}  // namespace

std::optional<RowShare> MetricGauge::headerShare(double width) const {
    // The title keeps full size (scale 1.0), the value may go down to kValueScale, and the two
    // keep an 8-pixel gap. An empty result means they do not fit on one row.
    return shareRow(m_fields.title, titleFont(), 1.0, m_fields.value, valueFont(), kValueScale, kGap, width);
}

double MetricGauge::headerHeight(double width) const {
    // Title and value share a row; when they cannot, the value goes below.
    return headerShare(width) ? rowHeight() : textLineHeight(titleFont()) + textLineHeight(valueFont());
}

MetricGauge::MetricGauge(QWidget* parent) : CockpitCard(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MetricGauge::setFields(const MetricGaugeFields& fields) {
    if (fields == m_fields) return;
    changeFields([&] { m_fields = fields; });
}

int MetricGauge::heightForWidth(int width) const {
    // One detail line if the whole text fits the content width, otherwise room for two; at a width
    // of 180 the content width is 160.
    const int detailLines = textWidth(detailFont(), m_fields.detail) <= width - 2 * kPadding ? 1 : 2;
    // The parts are stacked top to bottom: padding, header, spacing, bar, spacing, detail lines,
    // padding. For example, 10 + header + 7 + 7 + 7 + detail + 10.
    return int(std::ceil(2 * kPadding + headerHeight(width - 2 * kPadding) + kSpacing + kBarHeight + kSpacing +
                         textLineHeight(detailFont(), detailLines)));
}

// Before the first layout the width can be 0, so the hint measures at the nominal 180 instead.
QSize MetricGauge::sizeHint() const { return {180, heightForWidth(width() > 0 ? width() : 180)}; }

QRectF MetricGauge::barRect() const {
    // The bar's top is the padding plus the header height plus the spacing. This must follow the
    // same order as heightForWidth, or the bar would overlap the detail text.
    return {kPadding, kPadding + headerHeight(width() - 2 * kPadding) + kSpacing, width() - 2 * kPadding, kBarHeight};
}

void MetricGauge::paintEvent(QPaintEvent*) {
    const CockpitColors& colors = CockpitColors::of(cockpitTheme(this));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The card has an 8-pixel corner radius and uses the base colour at 72% opacity and the tint
    // at 22%.
    paintRoundedCard(painter, QRectF(rect()), 8, withOpacity(colors.cardBase, 0.72), withOpacity(m_fields.tint, 0.22));

    // Header: title left, value right, on one baseline; or the value under
    // the title when the two do not fit side by side.
    const double width = this->width() - 2 * kPadding;
    const QFont title = titleFont(), value = valueFont();
    const TextLayout valueLayout{.minimumScale = kValueScale, .alignment = Qt::AlignRight | Qt::AlignTop};
    if (const std::optional<RowShare> share = headerShare(width)) {
        // The value's top sits at the padding, and the title is moved so both ascents end on the
        // same baseline. For example, a value ascent of 15 and a title ascent of 10 put the
        // title's top at 15.
        const double baseline = kPadding + QFontMetricsF(value).ascent();
        const double titleTop = baseline - QFontMetricsF(title).ascent();
        drawCockpitText(painter, QRectF(kPadding, titleTop, share->title, textLineHeight(title)), m_fields.title,
                        title, colors.secondaryText);
        // The value's box is exactly its share of the row, right-aligned at the far padding edge.
        drawCockpitText(painter, QRectF(kPadding + width - share->value, kPadding, share->value, rowHeight()),
                        m_fields.value, value, colors.primaryText, valueLayout);
    } else {
        drawCockpitText(painter, QRectF(kPadding, kPadding, width, textLineHeight(title)), m_fields.title, title,
                        colors.secondaryText);
        // When they do not fit side by side, the value moves to its own line under the title,
        // left-aligned across the full content width.
        drawCockpitText(painter, QRectF(kPadding, kPadding + textLineHeight(title), width, textLineHeight(value)),
                        m_fields.value, value, colors.primaryText,
                        {.minimumScale = kValueScale, .alignment = Qt::AlignLeft | Qt::AlignTop});
    }

    const QRectF bar = barRect();
    // meterFillWidth turns the percent into the filled width of the bar.
    paintMeterBar(painter, bar, GaugeGeometry::meterFillWidth(bar.width(), m_fields.percent), colors.track,
                  m_fields.tint);

    // The box is always two lines tall, and maxLines caps the text at two.
    drawCockpitText(painter, QRectF(kPadding, bar.bottom() + kSpacing, width, textLineHeight(detailFont(), 2)),
                    m_fields.detail, detailFont(), colors.secondaryText, {.maxLines = 2});
}
