/*
 * Tests the poker side panel and the hand-result overlay as widgets. PokerSidePanelTest gets its
 * game from the PokerTable fixture and builds a panel over it. Its tests check the log
 * placeholder, row heights, scrolling, paint culling, the ranks fold-out and the tip label, partly
 * through rendered pixels. PokerResultOverlayTest builds an overlay from a PokerResultInputs value
 * and two callbacks that count Next and Retry clicks. It then uses setInputs to drive the
 * settlement display from syncing through failure to settled.
 */
#include "games/poker/ui/poker_prominent_button.h"
#include "games/poker/ui/poker_result_overlay.h"
#include "games/poker/ui/poker_side_panel.h"
#include "platform/ui/text_block.h"

#include "games/poker/poker_table_fixture.h"
#include "poker_render.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "support/eventually.h"

namespace {

// Base classes are constructed before members, so the game from PokerTable already exists when the
// panel member binds to it.
class PokerSidePanelTest : public ::testing::Test, public PokerTable {
protected:
    // The resize also sets WA_Resized, so render() keeps 248×464 rather than falling back to the
    // size hint.
    PokerSidePanelTest() { panel.resize(248, 464); }

    // As the engine does: entries, then one change for them all.
    void log(const QString& title, const QString& detail) {
        // The panel is expected to pick up new entries only on changed, so the batch of 40 below
        // is followed by a single emit.
        game.appendLog(title, detail);
        emit game.changed();
    }

    PokerSidePanel panel{game};
};

TEST_F(PokerSidePanelTest, AnEmptyLogShowsThePlaceholderAndNoTip) {
    EXPECT_TRUE(panel.logView()->showsPlaceholder());
    EXPECT_TRUE(panel.tipLabel()->isHidden());
    EXPECT_TRUE(panel.tipDivider()->isHidden());
    // Rendering over black lets the faint white placeholder show up as lightness above 30.
    const QImage image = render(panel, Qt::black);
    // The placeholder's symbol, faint white, 42 points into the log.
    const QPoint logOrigin = panel.logArea()->geometry().topLeft();
    // The test scans 24 pixel rows, from y 42 to 65, down the log's horizontal centre; one bright
    // pixel is enough.
    bool drawn = false;
    for (int y = 42; y < 66; ++y)
        drawn |= pixel(image, logOrigin + QPoint(panel.logArea()->width() / 2, y)).lightness() > 30;
    EXPECT_TRUE(drawn);
}

// The panel is shown here because this test waits on the scroll bar reaching its maximum.
TEST_F(PokerSidePanelTest, EntriesReplaceThePlaceholderAndScrollIntoView) {
    panel.show();
    log(QStringLiteral("发牌 / Deal"), QString());
    EXPECT_FALSE(panel.logView()->showsPlaceholder());
    // QList::value returns an empty rect when the row is missing, so a missing first row would
    // give a height of 0.
    const qreal titleOnly = panel.logView()->rowFrames().value(0).height();
    log(QStringLiteral("Pell 跟注 / Call"), QStringLiteral("50 PTS"));
    // A detail adds its line; an empty one shows the title alone.
    EXPECT_GT(panel.logView()->rowFrames().value(1).height(), titleOnly);

    // Together with the two earlier entries this makes 42 rows, which is why the painted count
    // must stay below 42.
    for (int i = 0; i < 40; ++i) game.appendLog(QStringLiteral("Entry %1").arg(i), QStringLiteral("detail"));
    emit game.changed();
    QScrollBar* bar = panel.logArea()->verticalScrollBar();
    // The scroll to the last row may land on a later turn of the event loop, so the test polls for
    // it.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
    // Only the rows in view are drawn.
    panel.logView()->repaint();
    EXPECT_LT(panel.logView()->lastPaintedRows(), 42);
    EXPECT_GT(panel.logView()->lastPaintedRows(), 0);
}

TEST_F(PokerSidePanelTest, TheRanksListFoldsOpenAndShut) {
    EXPECT_FALSE(panel.showRanks());
    EXPECT_TRUE(panel.ranksList()->isHidden());
    panel.ranksSwitch()->click();
    EXPECT_TRUE(panel.showRanks());
    EXPECT_FALSE(panel.ranksList()->isHidden());
    // This panel is never shown, so the chevron jumps straight to 90 degrees.
    EXPECT_DOUBLE_EQ(panel.chevronAngle(), 90); // not animated while unseen
    panel.ranksSwitch()->click();
    EXPECT_FALSE(panel.showRanks());
    EXPECT_DOUBLE_EQ(panel.chevronAngle(), 0);
}

TEST_F(PokerSidePanelTest, ATipShowsWithItsDivider) {
    // The hand starts with 5000 points for account "acc-1"; starting it must produce a tip, and
    // the label must show the same text.
    game.startHand(5000, QStringLiteral("acc-1"));
    ASSERT_FALSE(game.tipText().isEmpty());
    EXPECT_FALSE(panel.tipLabel()->isHidden());
    EXPECT_EQ(panel.tipLabel()->text(), game.tipText());
}

// With the en-US locale set in the test, the pot of 12500 shows as "12,500".
PokerHandResult result(bool isYou) {
    PokerHandResult r;
    r.winnerName = isYou ? QStringLiteral("你 / You") : QStringLiteral("Taka");
    r.isYou = isYou;
    r.handType = QStringLiteral("两对 / Two Pair");
    r.potAmount = 12500;
    r.reason = QStringLiteral("摊牌 / Showdown");
    return r;
}

class PokerResultOverlayTest : public ::testing::Test {
protected:
    // Each call replaces the previous overlay, so a test that calls it twice holds only the
    // second.
    PokerResultOverlay& overlay(PokerResultInputs inputs) {
        m_overlay = std::make_unique<PokerResultOverlay>(std::move(inputs), [this] { ++nexts; }, [this] { ++retries; },
                                                         nullptr);
        return *m_overlay;
    }
    int nexts = 0;
    int retries = 0;

private:
    std::unique_ptr<PokerResultOverlay> m_overlay;
};

TEST_F(PokerResultOverlayTest, NamesTheWinnerAndThePot) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // In order, the inputs are the result, the pending settlement, the settled text, the error,
    // whether Next is enabled and whether Retry is enabled, as the settlement test below
    // exercises.
    PokerResultOverlay& mine = overlay({result(true), std::nullopt, std::nullopt, std::nullopt, true, false});
    EXPECT_EQ(mine.titleText(), QStringLiteral("你赢了这一手 / You Won"));
    EXPECT_EQ(mine.symbolView()->symbol(), QStringLiteral("trophy.fill"));
    EXPECT_EQ(mine.potText(), QStringLiteral("底池 12,500 PTS · 摊牌 / Showdown"));
    PokerResultOverlay& theirs = overlay({result(false), std::nullopt, std::nullopt, std::nullopt, true, false});
    EXPECT_EQ(theirs.titleText(), QStringLiteral("Taka 获胜 / Wins"));
    EXPECT_EQ(theirs.symbolView()->symbol(), QStringLiteral("flag.checkered"));
}

TEST_F(PokerResultOverlayTest, FollowsTheSettlementThroughItsStates) {
    const PendingPokerSettlement pending{QStringLiteral("h1"), 200, 5200};
    PokerResultOverlay& o = overlay({result(true), pending, std::nullopt, std::nullopt, false, false});
    // While syncing, both buttons are hidden.
    EXPECT_EQ(o.settlementState(), PokerResultOverlay::SettlementState::syncing);
    EXPECT_EQ(o.settlementText(), QStringLiteral("正在同步积分 / Syncing points"));
    EXPECT_TRUE(o.retryButton()->isHidden());
    EXPECT_TRUE(o.nextButton()->isHidden());

    // An error wins over the pending hand: the failure and Retry.
    o.setInputs({result(true), pending, std::nullopt, QStringLiteral("结算暂时失败，请重试 / Settlement failed. Please retry."),
                 false, true});
    EXPECT_EQ(o.settlementState(), PokerResultOverlay::SettlementState::failed);
    EXPECT_FALSE(o.retryButton()->isHidden());
    EXPECT_TRUE(o.retryButton()->isEnabled());
    o.retryButton()->click();
    EXPECT_EQ(retries, 1);
    // A request under way: Retry is disabled.
    o.setInputs({result(true), pending, std::nullopt, QStringLiteral("x"), false, false});
    EXPECT_FALSE(o.retryButton()->isEnabled());

    // With no pending hand and no error, the overlay reports points synced and shows Next, which
    // stays disabled until the fifth flag is true.
    o.setInputs({result(true), std::nullopt, std::nullopt, std::nullopt, false, false});
    EXPECT_EQ(o.settlementText(), QStringLiteral("积分已同步 / Points synced"));
    EXPECT_FALSE(o.nextButton()->isHidden());
    EXPECT_FALSE(o.nextButton()->isEnabled()); // e.g. the daily allowance is used up
    o.setInputs({result(true), std::nullopt, QStringLiteral("已结算 +200 分 · 余额 5,200 / Settled"), std::nullopt,
                 true, false});
    EXPECT_EQ(o.settlementText(), QStringLiteral("已结算 +200 分 · 余额 5,200 / Settled"));
    // The click reaches the counter through the Next callback passed in overlay().
    o.nextButton()->click();
    EXPECT_EQ(nexts, 1);
}

} // namespace
