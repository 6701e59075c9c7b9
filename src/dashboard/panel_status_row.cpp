/*
 * Paints a status row (a coloured dot, then title, value and detail stacked to its right) and
 * tells the layout its height for a given width. heightForWidth and paintEvent both use linesFor
 * to decide whether the value and detail take one line or two, so the measured height matches what
 * is drawn. The last measurement is cached by width, and setFields clears that cache whenever the
 * fields change.
 */
#include "dashboard/panel_status_row.h"

#include "dashboard/cockpit_painting.h"
#include "dashboard/model/cockpit_text.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr double kPadding = 10;
constexpr double kDot = 7;
// Text starts 26 pixels in: 10 padding, 7 for the dot and a 9-pixel gap.
constexpr double kTextLeft = kPadding + kDot + 9;
constexpr double kSpacing = 3;

QFont titleFont() { return cockpitCaptionFont(); }
QFont valueFont() { return cockpitCalloutFont(QFont::DemiBold); }
QFont detailFont() { return cockpitCaption2Font(); }

int linesFor(const QString& text, const QFont& font, double width) {
    // Only one or two lines are ever counted: any text wider than the box is measured as two
    // lines, matching the two-line cap used when painting.
    return textWidth(font, text) <= width ? 1 : 2;
}
}  // namespace

StatusRow::StatusRow(QWidget* parent) : CockpitCard(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StatusRow::setFields(const StatusRowFields& fields) {
    if (fields == m_fields) return;
    changeFields([&] {
        m_fields = fields;
        // Clearing the cache makes the next heightForWidth remeasure the new texts, even when it
        // is asked for the same width again.
        m_measured = {};
    });
}

int StatusRow::heightForWidth(int width) const {
    // The cache starts at width -1, which no real width matches, so the first call always
    // measures.
    if (m_measured.width == width) return m_measured.height;
    // Example: a 300-pixel row leaves 300 - 26 - 10 = 264 pixels for the text.
    const double textWidth = width - kTextLeft - kPadding;
    const int height =
        int(std::ceil(kPadding + textLineHeight(titleFont()) + kSpacing +
                      textLineHeight(valueFont(), linesFor(m_fields.value, valueFont(), textWidth)) + kSpacing +
                      textLineHeight(detailFont(), linesFor(m_fields.detail, detailFont(), textWidth)) + kPadding));
    m_measured = {width, height};
    return height;
}

QSize StatusRow::sizeHint() const { return {160, heightForWidth(width() > 0 ? width() : 160)}; }

void StatusRow::paintEvent(QPaintEvent*) {
    const CockpitColors& colors = CockpitColors::of(cockpitTheme(this));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintRoundedCard(painter, QRectF(rect()), 8, withOpacity(colors.cardBase, 0.64), withOpacity(m_fields.color, 0.18));

    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fields.color);
    painter.drawEllipse(QRectF(kPadding, kPadding + 5, kDot, kDot));

    const double width = this->width() - kTextLeft - kPadding;
    double y = kPadding;
    const double titleHeight = textLineHeight(titleFont());
    drawCockpitText(painter, QRectF(kTextLeft, y, width, titleHeight), m_fields.title, titleFont(), colors.secondaryText);
    y += titleHeight + kSpacing;
    // Same one-or-two-line test as heightForWidth, so the value box here is the height the layout
    // reserved.
    const int valueLines = linesFor(m_fields.value, valueFont(), width);
    const double valueHeight = textLineHeight(valueFont(), valueLines);
    drawCockpitText(painter, QRectF(kTextLeft, y, width, valueHeight), m_fields.value, valueFont(), colors.primaryText,
                    {.maxLines = 2, .minimumScale = 0.72});
    y += valueHeight + kSpacing;
    // The detail box is always given room for two lines, and drawCockpitText is told to stop at
    // two.
    drawCockpitText(painter, QRectF(kTextLeft, y, width, textLineHeight(detailFont(), 2)), m_fields.detail,
                    detailFont(), colors.secondaryText, {.maxLines = 2});
}
