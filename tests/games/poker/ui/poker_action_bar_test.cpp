/*
 * Drives the action bar and the keyboard shortcuts over a real game wired to the table fixture's
 * test doubles. A stacked deck fixes every seat's cards, runToUser moves the virtual clock to the
 * user's turn, and the bar is refreshed once the engine has moved. The bar and the shortcuts each
 * take the game plus two callbacks: a predicate saying whether a deal is allowed, read from
 * canDeal, and a counter of deal requests. That lets tests steer and observe dealing without a
 * page controller. Clicks and key presses only queue their action, so tests run the event loop
 * before checking the engine.
 */
#include "games/poker/ui/poker_action_bar.h"
#include "games/poker/ui/poker_action_button.h"
#include "games/poker/ui/poker_keyboard_shortcuts.h"
#include "platform/ui/fitting_label.h"

#include "games/poker/poker_card_fixtures.h"
#include "games/poker/poker_evaluator.h"
#include "games/poker/poker_table_fixture.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include "support/eventually.h"

namespace {

// PokerTable is a base class, so it is built before the bar member, and the bar can take a
// reference to its game.
class PokerActionBarTest : public ::testing::Test, public PokerTable {
protected:
    void deal(qint64 balance = 5000) {
        // Seat 0 holds aces, seat 1 kings, and the board is fixed, so every run deals the same
        // hand and reaches the same state.
        random.stackNextShuffle(stackedDeck({cards("A♠ A♥"), cards("K♠ K♥"), cards("7♣ 2♦"), cards("9♣ 4♦")},
                                            cards("A♦ K♦ 5♠ 8♥ 3♣")));
        game.startHand(balance, QStringLiteral("acc-1"));
        // Computers act through scheduled pauses, which run only when the test drives them; the
        // refresh then brings the buttons up to date with the state the engine reached.
        runToUser();
        bar.refresh();
    }

    // Lets the action queued by a click or key reach the engine.
    void runQueuedAction() { QTest::qWait(0); QCoreApplication::processEvents(); }

    bool canDeal = true;
    int deals = 0;
    // The lambdas read canDeal when they are called, so changing the flag and refreshing is enough
    // to change the Deal button.
    PokerActionBar bar{game, [this] { return canDeal; }, [this] { ++deals; }};
};

TEST_F(PokerActionBarTest, BeforeTheFirstHandOnlyDealIsOpen) {
    EXPECT_EQ(bar.dealButton()->label(), QStringLiteral("发牌 / Deal"));
    EXPECT_TRUE(bar.dealButton()->isEnabled());
    EXPECT_FALSE(bar.foldButton()->isEnabled());
    EXPECT_FALSE(bar.callButton()->isEnabled());
    EXPECT_FALSE(bar.raiseButton()->isEnabled());
    EXPECT_TRUE(bar.raiseColumn()->isHidden());
    // The deal callback only counts, so the click starts no hand and the betting buttons stay
    // shut.
    bar.dealButton()->click();
    EXPECT_EQ(deals, 1);

    // After the predicate turns false, a refresh disables Deal, and a click on the disabled button
    // does not reach the callback, so the count stays at 1.
    canDeal = false;
    bar.refresh();
    EXPECT_FALSE(bar.dealButton()->isEnabled());
    bar.dealButton()->click();
    EXPECT_EQ(deals, 1);
}

TEST_F(PokerActionBarTest, OnTheUsersTurnTheBettingButtonsOpen) {
    deal();
    ASSERT_TRUE(game.canPlayerAct());
    EXPECT_EQ(bar.dealButton()->label(), QStringLiteral("下一手 / Next"));
    EXPECT_TRUE(bar.foldButton()->isEnabled());
    EXPECT_TRUE(bar.callButton()->isEnabled());
    EXPECT_TRUE(bar.raiseButton()->isEnabled());
    EXPECT_EQ(bar.callButton()->label(), game.callButtonTitle());
    EXPECT_FALSE(bar.raiseColumn()->isHidden());

    // The slider runs from the raise floor to the largest multiple of 50.
    const auto [lower, upper] = game.raiseRange();
    // The floor is the current bet plus 50, and at least 50: a current bet of 100 gives 150, and a
    // current bet of 0 gives 50.
    EXPECT_EQ(lower, std::max<qint64>(game.currentBet() + 50, 50));
    EXPECT_EQ(bar.raiseSlider()->minimum(), lower);
    EXPECT_EQ(bar.raiseSlider()->maximum(), upper);
    EXPECT_EQ(upper % 50, 0);

    // 124 past the floor is under the 125 halfway mark, so the bar snaps down to 100 past it and
    // passes that to the game's raise amount. The caption formats with the English (US) locale
    // that PokerTable sets, which groups digits with commas.
    bar.raiseSlider()->setValue(int(lower) + 124);
    EXPECT_EQ(game.raiseAmount(), double(lower + 100));
    EXPECT_EQ(bar.raiseCaption()->text(),
              QStringLiteral("加注至 ") + QLocale().toString(lower + 100) + QStringLiteral(" / Raise"));

    bar.foldButton()->click();
    // The click only queues the fold, so the user still has the turn until the event loop runs.
    EXPECT_TRUE(game.canPlayerAct()); // not inside the click
    runQueuedAction();
    EXPECT_TRUE(game.players()[0].folded);
    EXPECT_FALSE(bar.foldButton()->isEnabled());
    EXPECT_FALSE(bar.callButton()->isEnabled());
}

TEST_F(PokerActionBarTest, AShortStackCannotRaise) {
    // With only 60 chips, the largest total the user can raise to lies below the raise floor.
    // Raising is closed, while fold and call stay open.
    deal(60);
    ASSERT_TRUE(game.canPlayerAct());
    ASSERT_LT(game.maxRaiseTotal(), game.raiseFloor());
    EXPECT_TRUE(bar.raiseColumn()->isHidden());
    EXPECT_FALSE(bar.raiseButton()->isEnabled());
    EXPECT_TRUE(bar.foldButton()->isEnabled());
    EXPECT_TRUE(bar.callButton()->isEnabled());
}

// snappedRaise takes a value, a lower bound and an upper bound. It rounds the value to the nearest
// 50, with 175 going up to 200, then clamps it: 40 becomes 100 and 9000 becomes 2500.
TEST(PokerRaiseSnapTest, RoundsToFiftyWithinTheRange) {
    EXPECT_EQ(PokerActionBar::snappedRaise(174, 100, 2500), 150);
    EXPECT_EQ(PokerActionBar::snappedRaise(175, 100, 2500), 200);
    EXPECT_EQ(PokerActionBar::snappedRaise(2490, 100, 2500), 2500);
    EXPECT_EQ(PokerActionBar::snappedRaise(40, 100, 2500), 100);
    EXPECT_EQ(PokerActionBar::snappedRaise(9000, 100, 2500), 2500);
}

// No refresh is called here, so the bar must follow the game's raise amount by itself, pinning
// values outside the range to the nearer end.
TEST_F(PokerActionBarTest, TheShownRaiseIsTheTargetHeldWithinTheRange) {
    deal();
    const auto [lower, upper] = game.raiseRange();
    game.setRaiseAmount(40);
    EXPECT_EQ(bar.raiseSlider()->value(), lower);
    game.setRaiseAmount(900000);
    EXPECT_EQ(bar.raiseSlider()->value(), upper);
}

// The shortcuts are attached to a separate shown widget and share the bar's deal predicate and
// counter.
class PokerKeyboardTest : public PokerActionBarTest {
protected:
    void SetUp() override {
        page.resize(300, 200);
        page.show();
        page.activateWindow();
        // Key clicks reach the shortcuts only through the active window, so the test fails if the
        // window is not active within the deadline.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page, kTestDeadlineMs));
    }
    void press(Qt::Key key) {
        QTest::keyClick(&page, key);
        runQueuedAction();
    }

    QWidget page;
    PokerKeyboardShortcuts keys{game, [this] { return canDeal; }, [this] { ++deals; }, &page};
};

TEST_F(PokerKeyboardTest, ReturnDealsOnlyWhenAllowed) {
    canDeal = false;
    press(Qt::Key_Return);
    EXPECT_EQ(deals, 0);
    canDeal = true;
    press(Qt::Key_Return);
    EXPECT_EQ(deals, 1);
}

TEST_F(PokerKeyboardTest, LettersActOnTheUsersTurnOnly) {
    // F before any hand has no effect, so handNo stays 0.
    press(Qt::Key_F); // no hand yet: nothing
    EXPECT_EQ(game.handNo(), 0);
    deal();
    ASSERT_TRUE(game.canPlayerAct());
    const qint64 before = game.players()[0].bet;
    press(Qt::Key_R);
    EXPECT_GT(game.players()[0].bet, before);
    // The computers may end the hand after the raise, so F is tried only if the turn comes back to
    // the user.
    runToUser();
    if (game.canPlayerAct()) {
        press(Qt::Key_F);
        EXPECT_TRUE(game.players()[0].folded);
    }
}

TEST_F(PokerActionBarTest, EveryHandsNameFitsWhenTheBarIsAtItsNarrowest) {
    deal();
    ASSERT_FALSE(bar.raiseColumn()->isHidden());
    // The bar is laid out at its narrowest width, and the posted layout request is applied so the
    // strength label takes that width before it is measured.
    bar.resize(bar.minimumSizeHint().width(), 70);
    bar.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    FittingLabel* name = bar.strengthLabel();
    // Each hand-type name must fit the label's width by shrinking its font, and the font must not
    // fall below 72% of the label's own pixel size, with half a pixel of slack.
    for (const QString& text : handTypeNames()) {
        name->setText(text);
        const QFont fitted = name->fittedFont();
        EXPECT_LE(QFontMetricsF(fitted).horizontalAdvance(text), name->width()) << text.toStdString();
        EXPECT_GE(fitted.pixelSize(), name->font().pixelSize() * 0.72 - 0.5) << text.toStdString();
    }
}

} // namespace
