/*
 * Paints the felt strip above the board: a caption, eight slots filled with the completed runs'
 * suits, and a hint line at the right end. Everything is read from the store during paint, so the
 * owner must call update after store changes. slotRect is the single source of the slots'
 * positions; sizeHint, minimumSizeHint and paintEvent all derive their widths from the last slot's
 * right edge.
 */
#include "games/hub/ui/spider_top_bar.h"

#include "games/hub/game_hub_store.h"
#include "games/hub/ui/game_hub_style.h"
#include "games/hub/ui/spider_card_view.h"
#include "games/hub/ui/spider_page_values.h"
#include "platform/ui/symbols.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace GameHubStyle;

namespace {

constexpr double kPadH = 16;
constexpr double kPadV = 10;
// Each slot is 25 by 34 with a 4 gap, so consecutive slots start 29 apart.
constexpr QSizeF kSlot{25, 34};
constexpr double kSlotSpacing = 4;
constexpr double kCaptionSpacing = 8;

QFont captionFont() { return GameHubStyle::font(TextStyle::caption, QFont::DemiBold); }
QFont hintFont() { return GameHubStyle::font(TextStyle::caption); }
QFont winFont() { return GameHubStyle::font(TextStyle::headline); }
// The caption's width is measured to place the first slot, so its text and font must match what
// paintEvent draws.
QString caption() { return QStringLiteral("已完成"); }

} // namespace

SpiderTopBar::SpiderTopBar(DunmereGameHubStore& store, QWidget* parent) : QWidget(parent), m_store(store) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is pinned to the hint: 34 plus twice 10 gives 54.
    setFixedHeight(sizeHint().height());
}

bool SpiderTopBar::showsWin() const {
    const std::optional<SpiderGame> game = m_store.currentGame();
    return game && game->isWon;
}

// A won game replaces the move prompt with the reward; otherwise the prompt depends on whether
// cards are already selected.
QString SpiderTopBar::hintText() const {
    if (showsWin()) return QStringLiteral("通关！+%1").arg(spiderWinReward(m_store));
    return m_store.selection() ? QStringLiteral("已选中 · 点击目标列完成移动")
                               : QStringLiteral("点击同花色连续牌组，再点击目标列");
}

QString SpiderTopBar::slotSymbol(int index) const {
    const std::optional<SpiderGame> game = m_store.currentGame();
    // Out-of-range indices and the absence of a game return an empty string, so empty slots draw
    // no symbol.
    if (!game || index < 0 || index >= game->completedSuits.size()) return {};
    return SpiderCardView::suitSymbol(game->completedSuits[index]);
}

QRectF SpiderTopBar::slotRect(int index) const {
    // The first slot begins after the padding, the caption's width and an 8 gap; with a caption 40
    // wide, slot 0 starts at 64 and slot 7 at 267, ending at 292.
    const double left = kPadH + QFontMetricsF(captionFont()).horizontalAdvance(caption()) + kCaptionSpacing;
    // Slots are centred vertically in the bar's current height.
    return QRectF(left + index * (kSlot.width() + kSlotSpacing), (height() - kSlot.height()) / 2, kSlot.width(),
                  kSlot.height());
}

QSize SpiderTopBar::sizeHint() const {
    // The preferred width leaves a 12 gap and 240 for the hint after the last slot, plus the right
    // padding.
    return QSize(int(std::ceil(slotRect(kSlots - 1).right() + 12 + 240 + kPadH)),
                 int(std::ceil(kSlot.height() + 2 * kPadV)));
}

QSize SpiderTopBar::minimumSizeHint() const {
    // The minimum keeps only the slots and padding, so the hint is what gets squeezed and elided
    // first.
    return QSize(int(std::ceil(slotRect(kSlots - 1).right() + kPadH)), sizeHint().height());
}

void SpiderTopBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(rect(), spiderFelt());

    p.setFont(captionFont());
    p.setPen(white(0.72));
    p.drawText(QRectF(kPadH, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, caption());

    const std::optional<SpiderGame> game = m_store.currentGame();
    // Slots before this count are drawn filled, the rest as faint outlines; with no game every
    // slot is empty.
    const qsizetype filled = game ? game->completedSuits.size() : 0;
    for (int i = 0; i < kSlots; ++i) {
        const QRectF slot = slotRect(i);
        // The half-pixel inset lines the 1-pixel outline up with pixel centres so it is not
        // blurred across two rows.
        const QPainterPath shape = roundedRect(slot.adjusted(0.5, 0.5, -0.5, -0.5), 5);
        p.fillPath(shape, i < filled ? QColor(Qt::white) : white(0.08));
        p.setPen(QPen(white(0.18), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
        if (i < filled) {
            p.setFont(GameHubStyle::font(TextStyle::caption, QFont::Bold));
            p.setPen(SpiderCardView::suitColor(game->completedSuits[i]));
            p.drawText(slot, Qt::AlignCenter, slotSymbol(i));
        }
    }

    // The hint box runs from 12 past the last slot to the right padding.
    const double hintLeft = slotRect(kSlots - 1).right() + 12;
    const QRectF hintBox(hintLeft, 0, width() - kPadH - hintLeft, height());
    if (showsWin()) {
        const QFontMetricsF metrics(winFont());
        const QString text = hintText();
        const double side = std::round(metrics.height() * 0.95);
        // The text width is capped so the trophy and its 5 gap still fit; the text is then placed
        // flush right and the trophy just left of it.
        const double textWidth = std::min(metrics.horizontalAdvance(text), hintBox.width() - side - 5);
        const double x = hintBox.right() - textWidth;
        paintSymbol(p, QRectF(x - 5 - side, (height() - side) / 2, side, side), QStringLiteral("trophy.fill"),
                    spiderGold());
        p.setFont(winFont());
        p.setPen(spiderGold());
        p.drawText(QRectF(x, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(text, Qt::ElideRight, textWidth));
    } else {
        const QFontMetricsF metrics(hintFont());
        p.setFont(hintFont());
        p.setPen(white(0.72));
        // The ordinary hint is right-aligned and elided to the box width.
        p.drawText(hintBox, Qt::AlignRight | Qt::AlignVCenter,
                   metrics.elidedText(hintText(), Qt::ElideRight, hintBox.width()));
    }
}
