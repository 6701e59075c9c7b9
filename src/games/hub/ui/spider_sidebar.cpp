/*
 * Builds the spider page's right column and paints its daily-wins gauge. The sidebar's constructor
 * stacks the heading, a two-column grid of six stat tiles, the gauge, the toolbar and the notice
 * line, then calls refresh once. Each later refresh reads the store, rewrites the tiles and the
 * notice, asks the gauge to repaint and refreshes the toolbar, so the owner must call it after
 * every store change it wants shown. SpiderDailyWinsPanel keeps no state of its own: every paint
 * and every text accessor reads the store directly.
 */
#include "games/hub/ui/spider_sidebar.h"

#include "games/hub/game_hub_store.h"
#include "games/hub/ui/game_hub_style.h"
#include "games/hub/ui/spider_page_values.h"
#include "games/hub/ui/spider_toolbar.h"
#include "platform/points_text.h"
#include "platform/ui/score_tile.h"
#include "platform/ui/symbols.h"
#include "platform/ui/text_block.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using namespace GameHubStyle;

namespace {

// These three sizes are used by both sizeHint and paintEvent, so the panel's reserved height and
// what it paints stay in step only while both read the same constants.
constexpr double kPanelPadding = 10;
constexpr double kPanelSpacing = 7;
constexpr double kBarHeight = 6;
// Refresh yields six entries with a game in play and five without one, so this must stay at least
// six or the last entries are dropped.
constexpr int kStatCells = 6;

// The gauge measures line heights with the same fonts it paints with, so a font change here also
// changes the reserved height.
QFont headerFont() { return GameHubStyle::font(TextStyle::caption, QFont::DemiBold); }
QFont remainingFont() { return GameHubStyle::font(TextStyle::caption, QFont::Bold); }
QFont captionFont() { return GameHubStyle::font(TextStyle::caption2); }

} // namespace

// MARK: - SpiderSidebar

SpiderSidebar::SpiderSidebar(DunmereGameHubStore& store, QWidget* parent)
    : GameHubMaterialPanel(parent), m_store(store) {
    // The width is fixed at kWidth, so the page's left area takes all remaining width.
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    addGameHubPanelHeading(*column, QStringLiteral("蜘蛛纸牌 / Spider Solitaire"),
                           QStringLiteral("四花色 · 困难模式 · 开局与撤销使用同一积分档位 / Four suits · Expert mode"), this);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(12);
    // Cells fill row by row: index 0 at row 0 column 0, index 1 at row 0 column 1, index 2 at row
    // 1 column 0, ending with index 5 at row 2 column 1.
    for (int i = 0; i < kStatCells; ++i) {
        auto* cell = gameHubStatCell({}, {}, this);
        m_cells.append(cell);
        grid->addWidget(cell, i / 2, i % 2);
    }
    // Equal stretch keeps the two tile columns the same width whatever their values' lengths.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    m_dailyWins = new SpiderDailyWinsPanel(store, this);
    column->addWidget(m_dailyWins);
    column->addWidget(gameHubDivider(Qt::Horizontal, this));

    m_toolbar = new SpiderToolbar(store, this);
    column->addWidget(m_toolbar);

    // The divider is kept in a member so refresh can hide it together with the notice.
    m_noticeDivider = gameHubDivider(Qt::Horizontal, this);
    column->addWidget(m_noticeDivider);
    m_notice = new TextBlock({}, GameHubStyle::font(TextStyle::caption, QFont::Medium), primary(0.85), 5, this);
    m_notice->setSymbol(QStringLiteral("info.circle.fill"), spiderGold(), 9);
    m_notice->setBackground(spiderGold(0.12), 9, 12);
    column->addWidget(m_notice);
    column->addStretch(1);

    // Filling the tiles now means the first show already carries real values rather than the empty
    // titles given above.
    refresh();
}

// Filters by visibility, so with no game in play this returns five tiles, the sixth being hidden
// by refresh.
QList<ScoreTile*> SpiderSidebar::statCells() const {
    QList<ScoreTile*> shown;
    for (ScoreTile* cell : m_cells)
        if (!cell->isHidden()) shown.append(cell);
    return shown;
}

// Builds an ordered list of title and value pairs, then maps it onto the fixed tiles. The points
// balance always comes first and the record and today's wins always last; the middle differs by
// whether a game is in play.
void SpiderSidebar::refresh() {
    const std::optional<SpiderGame> game = m_store.currentGame();
    QList<std::pair<QString, QString>> cells{{QStringLiteral("积分"), formattedPoints(m_store.pointsBalance())}};
    if (game) {
        cells.append({QStringLiteral("步数"), formattedPoints(game->moveCount)});
        cells.append({QStringLiteral("已收牌"), QStringLiteral("%1 / 8").arg(game->completedSuits.size())});
        // Integer division of the stock size: 50 cards show as 5, and any remainder below ten is
        // dropped.
        cells.append({QStringLiteral("待发牌"), QStringLiteral("%1 排").arg(game->stock.size() / 10)});
    } else {
        // Without a game the middle shows what a new one would cost and pay, so the player sees
        // the stake before starting.
        cells.append({QStringLiteral("当前档位"), formattedPoints(m_store.selectedStake())});
        cells.append({QStringLiteral("通关奖励"), QStringLiteral("+") + formattedPoints(spiderWinReward(m_store))});
    }
    // While the store has no progress yet, the record reads as zero wins rather than leaving the
    // tile blank.
    const qint64 won = m_store.progress() ? m_store.progress()->gamesWon : 0;
    cells.append({QStringLiteral("战绩"), QStringLiteral("%1 胜").arg(won)});
    cells.append(
        {QStringLiteral("今日胜局"), QStringLiteral("%1 / %2").arg(m_store.dailyWins()).arg(m_store.dailyWinLimit())});
    // Tiles past the list's length are hidden and keep their old texts; only shown tiles get new
    // title and value.
    for (int i = 0; i < m_cells.size(); ++i) {
        m_cells[i]->setVisible(i < cells.size());
        if (i < cells.size()) {
            m_cells[i]->setTitle(cells[i].first);
            m_cells[i]->setValue(cells[i].second);
        }
    }

    // The gauge paints straight from the store, so scheduling a repaint is all it needs to show
    // new counts.
    m_dailyWins->update();
    m_toolbar->refresh();

    // An absent notice clears the text and hides the line and its divider together, so no stray
    // divider is left above empty space.
    const std::optional<QString>& notice = m_store.notice();
    m_notice->setText(notice.value_or(QString()));
    m_notice->setVisible(notice.has_value());
    m_noticeDivider->setVisible(notice.has_value());
}

// MARK: - SpiderDailyWinsPanel

SpiderDailyWinsPanel::SpiderDailyWinsPanel(DunmereGameHubStore& store, QWidget* parent)
    : QWidget(parent), m_store(store) {
    // A fixed vertical policy makes the layout give the panel exactly the height sizeHint
    // computes.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString SpiderDailyWinsPanel::remainingText() const {
    return QStringLiteral("剩余 %1 局").arg(m_store.dailyWinsRemaining());
}

QColor SpiderDailyWinsPanel::accentColor() const {
    // Below one remaining covers both zero and any negative count, so the accent turns red as soon
    // as no win is left.
    return m_store.dailyWinsRemaining() < 1 ? red() : spiderGold();
}

qint64 SpiderDailyWinsPanel::progressValue() const {
    // Capped at the limit so the bar cannot overrun: 7 wins against a limit of 5 report 5.
    return std::min(m_store.dailyWins(), m_store.dailyWinLimit());
}

qint64 SpiderDailyWinsPanel::progressTotal() const {
    return m_store.dailyWinLimit();
}

// Without a reset time from the service the caption states the limit instead; otherwise it shows
// the reset moment in local time, short locale format.
QString SpiderDailyWinsPanel::captionText() const {
    const std::optional<QDateTime>& resetsAt = m_store.dailyResetsAt();
    if (!resetsAt) {
        const qint64 limit = m_store.dailyWinLimit();
        return QStringLiteral("每天最多赢 %1 局 / Up to %2 wins daily").arg(limit).arg(limit);
    }
    return QLocale().toString(resetsAt->toLocalTime(), QLocale::ShortFormat) + QStringLiteral(" 重置 / Reset");
}

// Stacks padding, the header line, a gap, the bar, a gap and the caption line, then padding; the
// fractional total is rounded up so no pixel row is clipped.
QSize SpiderDailyWinsPanel::sizeHint() const {
    const double height = 2 * kPanelPadding + QFontMetricsF(headerFont()).height() + kPanelSpacing + kBarHeight +
                          kPanelSpacing + QFontMetricsF(captionFont()).height();
    return QSize(250, int(std::ceil(height)));
}

// Narrower than the hint only in width; the height matches so the gauge never gets squeezed
// vertically.
QSize SpiderDailyWinsPanel::minimumSizeHint() const {
    return QSize(120, sizeHint().height());
}

void SpiderDailyWinsPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillPath(roundedRect(QRectF(rect()), 8), primary(0.045));
    const QRectF inner = QRectF(rect()).adjusted(kPanelPadding, kPanelPadding, -kPanelPadding, -kPanelPadding);

    const QFontMetricsF header(headerFont());
    // The trophy is a square 95% of the header line's height, rounded to whole pixels and centred
    // on that line.
    const double side = std::round(header.height() * 0.95);
    paintSymbol(p, QRectF(inner.left(), inner.top() + (header.height() - side) / 2, side, side),
                QStringLiteral("trophy.fill"), primary(0.85));
    p.setFont(headerFont());
    p.setPen(primary(0.85));
    p.drawText(QRectF(inner.left() + side + 5, inner.top(), inner.width(), header.height()),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("每日胜局 / Daily Wins"));
    p.setFont(remainingFont());
    // The remaining count is drawn right-aligned in the same row as the title; readableText
    // adjusts the accent for contrast on the normal theme.
    p.setPen(readableText(accentColor(), Theme::normal));
    p.drawText(QRectF(inner.left(), inner.top(), inner.width(), header.height()), Qt::AlignRight | Qt::AlignVCenter,
               remainingText());

    // The track sits one spacing below the header line and spans the full inner width.
    const QRectF track(inner.left(), inner.top() + header.height() + kPanelSpacing, inner.width(), kBarHeight);
    p.fillPath(roundedRect(track, kBarHeight / 2), primary(0.1));
    const qint64 total = progressTotal();
    // A zero or negative limit yields an empty bar rather than a division by zero; 3 wins of 5
    // give 0.6 of the track.
    const double fraction = total > 0 ? std::clamp(double(progressValue()) / double(total), 0.0, 1.0) : 0;
    // No fill is drawn at zero, avoiding a zero-width rounded path.
    if (fraction > 0) {
        const QRectF fill(track.left(), track.top(), track.width() * fraction, kBarHeight);
        // The fill switches to red under the same condition as the accent, once no win remains.
        p.fillPath(roundedRect(fill, kBarHeight / 2), m_store.dailyWinsRemaining() > 0 ? spiderGold() : red());
    }

    const QFontMetricsF caption(captionFont());
    p.setFont(captionFont());
    p.setPen(secondary());
    // The caption is elided to the inner width so a long locale date cannot spill past the panel.
    p.drawText(QRectF(inner.left(), track.bottom() + kPanelSpacing, inner.width(), caption.height()),
               Qt::AlignLeft | Qt::AlignVCenter, caption.elidedText(captionText(), Qt::ElideRight, inner.width()));
}
