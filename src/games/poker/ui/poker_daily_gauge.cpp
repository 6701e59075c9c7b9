/*
 * Draws the daily-limit gauge as one column centred vertically: a row with an icon and caption on
 * the left and the floored percentage on the right, a capsule bar with a green-yellow-orange fill,
 * and a line of remaining points elided to fit. `columnHeight` and `barRect` compute that same
 * column, so paintEvent, `fillWidth` and `sizeHint` agree on where the bar sits. `setValues`
 * repaints only when either value changes.
 */
#include "games/poker/ui/poker_daily_gauge.h"

#include "games/poker/poker_game.h"
#include "games/poker/ui/poker_style.h"
#include "platform/points_text.h"
#include "platform/ui/symbols.h"
#include "platform/colors/theme_colors.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace PokerStyle;

namespace {

constexpr double kPadding = 16; // left and right
constexpr double kSpacing = 7;
constexpr double kBarHeight = 7;

QFont captionFont() { return PokerStyle::font(11, QFont::DemiBold); }
QFont percentFont() { return PokerStyle::font(12, QFont::Bold); }
QFont remainingFont() { return PokerStyle::font(11, QFont::Medium); }

// The top row is as tall as the taller of its two fonts; below it come a gap, the 7-point bar, a
// gap and the remaining line.
double columnHeight() {
    return std::max(QFontMetricsF(captionFont()).height(), QFontMetricsF(percentFont()).height()) + kSpacing +
           kBarHeight + kSpacing + QFontMetricsF(remainingFont()).height();
}

} // namespace

PokerDailyGauge::PokerDailyGauge(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void PokerDailyGauge::setValues(double progress, qint64 remaining) {
    if (progress == m_progress && remaining == m_remaining) return;
    m_progress = progress;
    m_remaining = remaining;
    update();
}

QString PokerDailyGauge::percentText() const {
    // Flooring shows 100% only at full progress; a progress of 0.999 reads 99%.
    return QString::number(qint64(std::floor(m_progress * 100))) + QStringLiteral("%");
}

QString PokerDailyGauge::remainingText() const {
    const QString points = formattedPoints(m_remaining);
    // The same formatted points appear twice, once in each language of the line.
    return QStringLiteral("剩余 ") + points + QStringLiteral(" 分 / ") + points + QStringLiteral(" remaining");
}

QRectF PokerDailyGauge::barRect() const {
    const double rowHeight = std::max(QFontMetricsF(captionFont()).height(), QFontMetricsF(percentFont()).height());
    const double top = (height() - columnHeight()) / 2 + rowHeight + kSpacing;
    // The width is clamped at 0, so a widget narrower than both paddings gets an empty bar rather
    // than a negative one.
    return QRectF(kPadding, top, std::max(0.0, width() - 2 * kPadding), kBarHeight);
}

double PokerDailyGauge::fillWidth() const {
    // A 3-point minimum keeps a sliver visible at 0 %: progress 0.25 on a 200-point bar fills 50
    // points, progress 0 fills 3.
    return std::max(m_progress * barRect().width(), 3.0);
}

QSize PokerDailyGauge::sizeHint() const {
    // The preferred width fits the whole remaining line without eliding, plus 1 against the
    // truncation to int; the height is at least 66.
    return QSize(int(2 * kPadding + QFontMetricsF(remainingFont()).horizontalAdvance(remainingText())) + 1,
                 std::max(66, int(std::ceil(columnHeight()))));
}

QSize PokerDailyGauge::minimumSizeHint() const {
    // Below the preferred width the remaining line is elided; the minimum keeps 60 points between
    // the paddings.
    return QSize(int(2 * kPadding + 60), 66);
}

void PokerDailyGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetricsF caption(captionFont()), percent(percentFont()), remaining(remainingFont());
    const double rowHeight = std::max(caption.height(), percent.height());
    const double top = (height() - columnHeight()) / 2;
    const double width = this->width() - 2 * kPadding;

    // The icon is as tall as the caption line, less 5 %, rounded to whole pixels, and centred in
    // the top row.
    const double iconSide = std::round(caption.height() * 0.95);
    paintSymbol(p, QRectF(kPadding, top + (rowHeight - iconSide) / 2, iconSide, iconSide),
                QStringLiteral("gauge.with.dots.needle.67percent"), white(0.55));
    p.setFont(captionFont());
    p.setPen(white(0.55));
    p.drawText(QRectF(kPadding + iconSide + 5, top, width - iconSide - 5, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("每日额度 / Daily Limit"));
    p.setFont(percentFont());
    p.setPen(themeColor(ColorRole::orange));
    p.drawText(QRectF(kPadding, top, width, rowHeight), Qt::AlignRight | Qt::AlignVCenter, percentText());

    const QRectF bar = barRect();
    p.fillPath(capsule(bar), white(0.1));
    const QRectF fill(bar.left(), bar.top(), fillWidth(), bar.height());
    // The gradient spans the fill rather than the bar, so even a short fill runs from green
    // through yellow to orange.
    QLinearGradient gradient(fill.topLeft(), fill.topRight());
    gradient.setColorAt(0, themeColor(ColorRole::green));
    gradient.setColorAt(0.5, themeColor(ColorRole::yellow));
    gradient.setColorAt(1, themeColor(ColorRole::orange));
    p.fillPath(capsule(fill), gradient);

    p.setFont(remainingFont());
    p.setPen(white(0.78));
    p.drawText(QRectF(kPadding, bar.bottom() + kSpacing, width, remaining.height()), Qt::AlignLeft | Qt::AlignVCenter,
               remaining.elidedText(remainingText(), Qt::ElideRight, width));
}
