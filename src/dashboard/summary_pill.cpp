/*
 * Paints one summary card in either the normal or the sport look and sizes it by width. Height
 * comes from heightForWidth: the sport look asks SportSummaryGauge for its content height, while
 * the normal look adds up the wrapped title-and-value header, the sparkline strip and one detail
 * line. setFields compares the height before and after a change and asks the layout to remeasure
 * only when it moved. paintEvent reads the theme on every paint and draws the matching look.
 */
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

// The header is shifted right by 14 pixels: the 7-pixel dot plus a 7-pixel gap.
constexpr double kDotRoom = kDot + 7;
}  // namespace

SummaryPill::SummaryPill(QWidget* parent) : QWidget(parent) {
    // Pills of a row share the height of the tallest.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Height-for-width makes the layout ask heightForWidth, so a wrapped header makes the card
    // taller.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

TitleValueHeader SummaryPill::header() const {
    const CockpitColors& colors = CockpitColors::of(cockpitTheme(this));
    return {m_fields.title, titleFont(),         0.72, colors.secondaryText,
            m_fields.value, valueFont(),         0.75, colors.primaryText,
            7};
}

// Width left for the header: for a 200-pixel card, 200 - 20 - 14 = 166.
double SummaryPill::headerHeight(double width) const { return header().height(width - 2 * kPadding - kDotRoom); }

int SummaryPill::heightForWidth(int width) const {
    const double content =
        sportMode() ? sportGauge().contentHeight(width - 2 * kPadding, cockpitTheme(this))
                    : headerHeight(width) + kSpacing + kSparklineHeight + kSpacing + textLineHeight(detailFont());
    return int(std::ceil(content + 2 * kPadding));
}

SportSummaryGauge SummaryPill::sportGauge() const {
    return {m_fields.title, m_fields.value, m_fields.detail, m_fields.progress, m_fields.tint};
}

bool SummaryPill::sportMode() const { return cockpitTheme(this).sportMode; }

void SummaryPill::setFields(const SummaryPillFields& fields) {
    if (fields == m_fields) return;
    // Measured at the current width with the old fields, so the comparison below catches only a
    // real height change, such as the value starting to wrap.
    const int before = heightForWidth(width());
    m_fields = fields;
    if (heightForWidth(width()) != before) updateGeometry();
    // Screen readers get the three texts joined by commas.
    setAccessibleName(fields.title + QStringLiteral(", ") + fields.value + QStringLiteral(", ") + fields.detail);
    update();
}

// A widget that has no width yet is measured as if it were 140 pixels wide.
QSize SummaryPill::sizeHint() const { return {140, heightForWidth(width() > 0 ? width() : 140)}; }

// The card may shrink to 118 pixels wide, but its minimum height stays the preferred height.
QSize SummaryPill::minimumSizeHint() const { return {118, sizeHint().height()}; }

QRectF SummaryPill::sparklineRect() const {
    // The sparkline sits just below the header as measured at the current width, so paintEvent and
    // callers of this method get the same box.
    return {kPadding, kPadding + headerHeight(width()) + kSpacing, width() - 2 * kPadding, kSparklineHeight};
}

QRectF SummaryPill::dialRect() const {
    const QFont value = cockpitSystemFont(18, QFont::Bold);
    // The dial's header row is as tall as the taller of an 18-point bold value and a demibold
    // caption, and the dial starts 7 pixels below it.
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
        sportGauge().paint(painter, content, theme);
        // The sport look draws nothing else: no dot, sparkline or detail.
        return;
    }

    const double row = std::max(textLineHeight(valueFont()), textLineHeight(titleFont()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fields.tint);
    // The dot is centred in the taller of the value and title lines: for a 22-pixel row, its top
    // is (22 - 7) / 2 = 7.5 below the content top.
    painter.drawEllipse(QRectF(content.left(), content.top() + (row - kDot) / 2, kDot, kDot));
    header().paint(painter, content.adjusted(kDotRoom, 0, 0, 0));

    const QRectF sparkline = sparklineRect();
    SparklineView{m_fields.trend, m_fields.tint}.paint(painter, sparkline, theme);

    // The detail sits at the bottom when the row is taller than this pill needs.
    const double detailHeight = textLineHeight(detailFont());
    // Anchored to the content's bottom edge rather than placed after the sparkline, and shortened
    // in the middle when it does not fit.
    drawCockpitText(painter, QRectF(content.left(), content.bottom() - detailHeight, content.width(), detailHeight),
                    m_fields.detail, detailFont(), colors.secondaryText, {.elide = Qt::ElideMiddle});
}
