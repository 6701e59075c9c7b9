/*
 * Draws a fixed-size ring gauge of disk use: a faint full-circle track, a tinted arc for the used
 * share, and the percentage over a caption in the centre. setUsedPercent stores the value and asks
 * for a repaint only when it changes. paintEvent takes both the arc length and the centre text
 * from the page-text helpers, so the drawing and percentText() read the same value.
 */
#include "cleanup/ui/disk_usage_ring.h"

#include "cleanup/disk_cleanup_page_texts.h"
#include "cleanup/ui/disk_cleanup_palette.h"
#include "platform/ui/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
// Stroke width of both the track and the arc, in pixels.
constexpr double kLineWidth = 9;
// Space kept free on every side of the widget; with the fixed 112-pixel size this leaves a
// 98-by-98 inner square.
constexpr double kInset = 7;
} // namespace

DiskUsageRing::DiskUsageRing(QColor tint, QColor textColor, QColor secondaryText, QWidget* parent)
    : QWidget(parent), m_tint(tint), m_textColor(textColor), m_secondaryText(secondaryText) {
    // Matches sizeHint, so layouts never stretch or squeeze the ring.
    setFixedSize(112, 112);
}

void DiskUsageRing::setUsedPercent(double usedPercent) {
    // Setting the same value again skips the repaint.
    if (usedPercent == m_usedPercent) return;
    m_usedPercent = usedPercent;
    update();
}

QString DiskUsageRing::percentText() const {
    return diskUsageRingPercentText(m_usedPercent);
}

void DiskUsageRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // For 112 by 112 the inner square is 98 wide; after the half-line inset below, the circle is
    // 89 wide, from 11.5 to 100.5.
    const QRectF inner = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
    const double side = std::min(inner.width(), inner.height());
    // The stroke is centred on the circle, so the circle sits half a line inside.
    const QRectF circle = QRectF(inner.center().x() - side / 2, inner.center().y() - side / 2, side, side)
                              .adjusted(kLineWidth / 2, kLineWidth / 2, -kLineWidth / 2, -kLineWidth / 2);

    QPen track(diskCleanupFaded(m_tint, 0.14), kLineWidth, Qt::SolidLine, Qt::FlatCap);
    p.setPen(track);
    p.drawEllipse(circle);
    const double fraction = diskUsageRingFraction(m_usedPercent);
    // The arc is drawn only for a positive fraction; at zero only the track shows.
    if (fraction > 0) {
        p.setPen(QPen(m_tint, kLineWidth, Qt::SolidLine, Qt::RoundCap));
        // From twelve o'clock, clockwise (Qt counts angles anticlockwise in 1/16 degrees).
        p.drawArc(circle, 90 * 16, -int(fraction * 360 * 16));
    }

    const QFont percentFont = textStyleFont(TextStyle::title3, QFont::Bold);
    const QFont captionFont = textStyleFont(TextStyle::caption2);
    const QFontMetricsF percentMetrics(percentFont);
    const QFontMetricsF captionMetrics(captionFont);
    // The percentage and caption form one block with a 1-pixel gap, centred vertically on the
    // ring.
    const double blockHeight = percentMetrics.height() + 1 + captionMetrics.height();
    const double top = inner.center().y() - blockHeight / 2;
    p.setFont(percentFont);
    p.setPen(m_textColor);
    p.drawText(QRectF(inner.left(), top, inner.width(), percentMetrics.height()), Qt::AlignCenter, percentText());
    p.setFont(captionFont);
    p.setPen(m_secondaryText);
    p.drawText(QRectF(inner.left(), top + percentMetrics.height() + 1, inner.width(), captionMetrics.height()),
               Qt::AlignCenter, QStringLiteral("已使用 / Used"));
}
