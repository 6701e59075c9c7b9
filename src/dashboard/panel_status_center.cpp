/*
 * Draws a titled card and keeps room above its content layout for the header it paints. The
 * constructor and setSubtitle keep the layout's top margin equal to the header height plus padding
 * and spacing, so widgets added through contentLayout start below the title. paintEvent draws the
 * background through paintCached, then the title, and then the subtitle only when it is non-empty,
 * at the same offsets headerHeight adds up.
 */
#include "dashboard/panel_status_center.h"

#include "dashboard/cockpit_painting.h"
#include "dashboard/model/cockpit_text.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int kPadding = 14;
constexpr int kHeaderSpacing = 12;
constexpr int kSubtitleSpacing = 2;
}  // namespace

StatusCenterPanel::StatusCenterPanel(QString title, QString subtitle, QWidget* parent)
    : QWidget(parent), m_title(std::move(title)), m_subtitle(std::move(subtitle)), m_content(new QVBoxLayout(this)) {
    // Vertical gap between the widgets the caller stacks in contentLayout.
    m_content->setSpacing(12);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Runs after m_subtitle is set, because headerHeight reads it to decide whether to count the
    // subtitle line.
    updateMargins();
}

void StatusCenterPanel::setSubtitle(const QString& subtitle) {
    if (subtitle == m_subtitle) return;
    // Only a switch between empty and non-empty adds or drops the subtitle line and so moves the
    // content down or up; a new non-empty text of the same height keeps the margins and only needs
    // the repaint below.
    const bool lineChanges = subtitle.isEmpty() != m_subtitle.isEmpty();
    m_subtitle = subtitle;
    if (lineChanges) updateMargins();
    update();
}

// Header height is the headline line alone, or that line plus the 2-pixel gap and one caption line
// when a subtitle is shown.
double StatusCenterPanel::headerHeight() const {
    double height = textLineHeight(cockpitHeadlineFont());
    if (!m_subtitle.isEmpty()) height += kSubtitleSpacing + textLineHeight(cockpitCaptionFont());
    return height;
}

void StatusCenterPanel::updateMargins() {
    // Top margin example: a header height of 20.3 rounds up to 21, giving 14 + 21 + 12 = 47 pixels
    // above the first content widget; the other three sides get just the padding.
    m_content->setContentsMargins(kPadding, kPadding + int(std::ceil(headerHeight())) + kHeaderSpacing, kPadding,
                                  kPadding);
}

void StatusCenterPanel::paintEvent(QPaintEvent*) {
    const CockpitTheme theme = cockpitTheme(this);
    const CockpitColors& colors = CockpitColors::of(theme);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect());

    const QColor sheenEnd = theme.sportMode ? themeColor(ColorRole::paletteRed) : themeColor(ColorRole::accent, theme.theme());
    // The key string carries both the panel fill and the sheen's end colour, so a theme or
    // sport-mode change produces a different key and is not served the old background.
    paintCached(painter, card, QStringLiteral("panel|%1|%2").arg(colors.panelFill.rgba64()).arg(sheenEnd.rgba64()),
                [&](QPainter& p, const QRectF& r) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(colors.panelFill);
                    p.drawRoundedRect(r, kCornerRadius, kCornerRadius);
                    QLinearGradient sheen(r.topLeft(), r.bottomRight());
                    sheen.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.055f));
                    sheen.setColorAt(0.5, Qt::transparent);
                    sheen.setColorAt(1, withOpacity(sheenEnd, 0.035));
                    p.setBrush(sheen);
                    p.drawRoundedRect(r, kCornerRadius, kCornerRadius);
                    p.setBrush(Qt::NoBrush);
                    p.setPen(QPen(colors.hairline, 1.0));
                    // The hairline is inset by half a pixel so the 1-pixel pen falls on whole
                    // pixels inside the card, and the radius shrinks by the same half pixel so the
                    // border follows the filled shape.
                    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5, kCornerRadius - 0.5);
                });

    const QFont titleFont = cockpitHeadlineFont();
    const double titleHeight = textLineHeight(titleFont);
    const double width = card.width() - 2 * kPadding;
    drawCockpitText(painter, QRectF(kPadding, kPadding, width, titleHeight), m_title, titleFont, colors.primaryText);
    if (!m_subtitle.isEmpty()) {
        const QFont subtitleFont = cockpitCaptionFont();
        // The subtitle's top is padding + title line + 2, the same sum headerHeight uses, so the
        // text lines up with the space reserved in the margins.
        drawCockpitText(painter,
                        QRectF(kPadding, kPadding + titleHeight + kSubtitleSpacing, width, textLineHeight(subtitleFont)),
                        m_subtitle, subtitleFont, colors.secondaryText);
    }
}
