#include "dashboard/summary_pill.h"

#include "dashboard/cockpit_painting.h"
#include "dashboard/gauge_sport_summary.h"
#include "dashboard/model/cockpit_text.h"
#include "dashboard/sparkline_view.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPadding = 10;
constexpr double kSpacing = 3;
constexpr double kDot = 7;
constexpr double kSparklineHeight = 24;

QFont titleFont() { return cockpitCaptionFont(); }
QFont valueFont() { return cockpitHeadlineFont(QFont::DemiBold); }
QFont detailFont() { return cockpitCaption2Font(); }

double headerHeight() { return std::max(textLineHeight(valueFont()), textLineHeight(titleFont())); }
}  // namespace

SummaryPill::SummaryPill(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

bool SummaryPill::sportMode() const { return cockpitTheme(this).sportMode; }

void SummaryPill::setFields(const SummaryPillFields& fields) {
    if (fields == m_fields) return;
    m_fields = fields;
    setAccessibleName(fields.title + QStringLiteral(", ") + fields.value + QStringLiteral(", ") + fields.detail);
    update();
}

QSize SummaryPill::sizeHint() const {
    const double content = sportMode() ? SportSummaryGauge::contentHeight()
                                       : headerHeight() + kSpacing + kSparklineHeight + kSpacing +
                                             textLineHeight(detailFont());
    return {140, int(std::ceil(content + 2 * kPadding))};
}

QSize SummaryPill::minimumSizeHint() const { return {118, sizeHint().height()}; }

QRectF SummaryPill::sparklineRect() const {
    return {kPadding, kPadding + headerHeight() + kSpacing, width() - 2 * kPadding, kSparklineHeight};
}

QRectF SummaryPill::dialRect() const {
    const QFont value = cockpitSystemFont(18, QFont::Bold);
    const double header = std::max(textLineHeight(value), textLineHeight(cockpitCaptionFont(QFont::DemiBold)));
    return {kPadding, kPadding + header + 7, width() - 2 * kPadding, SportSummaryGauge::kDialHeight};
}

void SummaryPill::paintEvent(QPaintEvent*) {
    const CockpitTheme theme = cockpitTheme(this);
    const CockpitColors& colors = CockpitColors::of(theme);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintRoundedCard(painter, QRectF(rect()), 8, withOpacity(colors.cardBase, 0.82), withOpacity(m_fields.tint, 0.24));

    const QRectF content = QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding);
    if (theme.sportMode) {
        SportSummaryGauge{m_fields.title, m_fields.value, m_fields.detail, m_fields.progress, m_fields.tint}.paint(
            painter, content, theme);
        return;
    }

    const double header = headerHeight();
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fields.tint);
    painter.drawEllipse(QRectF(content.left(), content.top() + (header - kDot) / 2, kDot, kDot));
    const double valueWidth = std::min(textWidth(valueFont(), m_fields.value), content.width() * 0.6);
    const double titleLeft = content.left() + kDot + 7;
    const TextLayout centredLeft{.minimumScale = 0.72, .alignment = Qt::AlignLeft | Qt::AlignVCenter};
    drawCockpitText(painter, QRectF(titleLeft, content.top(), content.right() - valueWidth - 7 - titleLeft, header),
                    m_fields.title, titleFont(), colors.secondaryText, centredLeft);
    drawCockpitText(painter, QRectF(content.right() - valueWidth, content.top(), valueWidth, header), m_fields.value,
                    valueFont(), colors.primaryText,
                    {.minimumScale = 0.75, .alignment = Qt::AlignRight | Qt::AlignVCenter});

    const QRectF sparkline = sparklineRect();
    SparklineView{m_fields.trend, m_fields.tint}.paint(painter, sparkline, theme);

    drawCockpitText(painter,
                    QRectF(content.left(), sparkline.bottom() + kSpacing, content.width(), textLineHeight(detailFont())),
                    m_fields.detail, detailFont(), colors.secondaryText, {.elide = Qt::ElideMiddle});
}
