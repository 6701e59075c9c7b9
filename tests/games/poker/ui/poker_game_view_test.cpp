/*
 * Checks the poker page widget over a live controller and the fixture's fake points service. It
 * covers the gate card while signed out, while restoring and while loading the allowance, and the
 * tiles and daily gauge once the allowance arrives. It also covers the result overlay after a hand
 * and the pending-settlement card. makePage builds views over one PokerPageController kept by the
 * test, so a page can be destroyed and rebuilt over the same hand. Service replies arrive
 * asynchronously, so tests poll with waitUntil. Engine pauses run only when the test drives the
 * manual scheduler.
 */
#include "games/poker/ui/poker_game_view.h"

#include "games/poker/ui/poker_action_bar.h"
#include "games/poker/ui/poker_action_button.h"
#include "games/poker/ui/poker_daily_gauge.h"
#include "games/poker/ui/poker_notice_overlay.h"
#include "games/poker/ui/poker_page_controller.h"
#include "games/poker/ui/poker_prominent_button.h"
#include "games/poker/ui/poker_result_overlay.h"
#include "games/poker/ui/poker_score_metric.h"
#include "poker_page_fixture.h"
#include "poker_render.h"
#include "support/qt_warning_recorder.h"
#include "support/while_serving.h"

#include <QAbstractButton>

namespace {

class PokerGameViewTest : public PokerPageFixture {
protected:
    // A page over the test's controller, which outlives it as the
    // dashboard's does.
    std::unique_ptr<PokerGameView> makePage() {
        // The controller is created once and reused by every later page. The 7500 passed here is
        // the figure the won-today tile shows after the slash.
        if (!controller) controller = std::make_unique<PokerPageController>(*store, game, 7500);
        // The callback counts requests to open the community, which the sign-in button sends.
        auto page = std::make_unique<PokerGameView>(*controller, [this] { ++communityOpened; });
        page->resize(1100, PokerGameView::kPageHeight);
        return page;
    }

    std::unique_ptr<PokerPageController> controller;
    int communityOpened = 0;
};

// Signed out, every tile shows its empty value, the refresh button is closed, and the gauge keeps
// a 3-pixel fill at 0%.
TEST_F(PokerGameViewTest, SignedOutThePageAsksForSignIn) {
    auto page = makePage();
    EXPECT_EQ(page->pointsTile()->value(), QStringLiteral("0"));
    EXPECT_EQ(page->wonTodayTile()->value(), QStringLiteral("0 / 7,500"));
    EXPECT_EQ(page->handTile()->value(), QStringLiteral("READY"));
    EXPECT_EQ(page->dailyGauge()->percentText(), QStringLiteral("0%"));
    EXPECT_DOUBLE_EQ(page->dailyGauge()->fillWidth(), 3.0);
    EXPECT_EQ(page->dailyGauge()->remainingText(), QStringLiteral("剩余 0 分 / 0 remaining"));
    EXPECT_FALSE(page->refreshButton()->isEnabled());

    ASSERT_FALSE(page->gateCard()->isHidden());
    EXPECT_TRUE(page->resultOverlay()->isHidden());
    EXPECT_EQ(page->gateCard()->title(), QStringLiteral("登录后进入积分牌桌 / Sign In to Play"));
    ASSERT_EQ(page->gateCard()->control(), PokerNoticeOverlay::Control::button);
    // The gate's button opens the community through the callback, and dealing stays closed.
    page->gateCard()->button()->click();
    EXPECT_EQ(communityOpened, 1);
    EXPECT_FALSE(page->actionBar()->dealButton()->isEnabled());

    // The gate dims the page: its middle is darker than the bare table.
    const QImage image = render(*page);
    // The point sampled lies under the gate card, so darkness there shows the dim layer is
    // painted.
    EXPECT_LT(pixel(image, QPoint(40, 300)).lightness(), 60);
}

TEST_F(PokerGameViewTest, ARestoreWhileSignedOutShowsTheSyncingCardWithTheWayToSignIn) {
    // The restore is still running when the page is built, so the page must show the syncing state
    // first.
    store->restore(); // the token store answers on a later turn
    ASSERT_TRUE(store->isRestoring());
    auto page = makePage();
    EXPECT_EQ(page->gateCard()->title(), QStringLiteral("正在同步积分 / Syncing Points"));
    EXPECT_EQ(page->gateCard()->symbolView()->symbol(), QStringLiteral("arrow.triangle.2.circlepath"));
    // Even while syncing, a signed-out gate keeps a button.
    EXPECT_EQ(page->gateCard()->control(), PokerNoticeOverlay::Control::button);
    // No token was stored: the restore ends signed out.
    ASSERT_TRUE(waitUntil([&] { return !store->isRestoring(); }));
    EXPECT_EQ(page->gateCard()->title(), QStringLiteral("登录后进入积分牌桌 / Sign In to Play"));
}

TEST_F(PokerGameViewTest, SignedInWithAnAllowanceTheTableIsOpen) {
    signIn();
    // The service account is given today's day key, so its 1500 counts as won today rather than
    // being reset.
    serviceAccount().pokerDayKey = service.state().dayKey();
    serviceAccount().pokerDailyWon = 1500;
    auto page = makePage();
    // Signed in, the allowance still loading: the syncing card without a button.
    EXPECT_EQ(page->gateCard()->title(), QStringLiteral("正在同步积分 / Syncing Points"));
    // While signed in, the syncing card has no button, because there is nothing for the user to do
    // until the allowance arrives.
    EXPECT_EQ(page->gateCard()->control(), PokerNoticeOverlay::Control::none);
    ASSERT_TRUE(waitUntil([&] { return page->gateCard()->isHidden(); }));

    EXPECT_EQ(page->pointsTile()->value(), QStringLiteral("5,000"));
    EXPECT_EQ(page->wonTodayTile()->value(), QStringLiteral("1,500 / 7,500"));
    // 1500 of 7500 is 20%, which leaves 7500 − 1500 = 6000 remaining.
    EXPECT_EQ(page->dailyGauge()->percentText(), QStringLiteral("20%"));
    EXPECT_EQ(page->dailyGauge()->remainingText(), QStringLiteral("剩余 6,000 分 / 6,000 remaining"));
    EXPECT_TRUE(page->refreshButton()->isEnabled());
    EXPECT_EQ(page->soundButton()->toolTip(), QStringLiteral("关闭音效 / Mute sound"));
    // The mute button's tooltip names the action a click would take, so it flips after each click.
    page->soundButton()->click();
    EXPECT_EQ(page->soundButton()->toolTip(), QStringLiteral("开启音效 / Enable sound"));
    EXPECT_TRUE(page->actionBar()->dealButton()->isEnabled());
}

TEST_F(PokerGameViewTest, AHandEndsInTheResultAndTheNextHandClearsIt) {
    signIn();
    auto page = makePage();
    ASSERT_TRUE(waitUntil([&] { return page->controller().canDeal(); }));
    page->actionBar()->dealButton()->click();
    EXPECT_EQ(page->handTile()->value(), QStringLiteral("#1"));
    // Refreshing points is closed while a hand is in play.
    EXPECT_FALSE(page->refreshButton()->isEnabled()); // mid-hand
    playHandByFolding();

    ASSERT_FALSE(page->resultOverlay()->isHidden());
    // The overlay appears when the hand ends, but Next waits until the settlement round trip is
    // done.
    ASSERT_TRUE(waitUntil([&] {
        return page->resultOverlay()->settlementState() == PokerResultOverlay::SettlementState::settled &&
               page->resultOverlay()->nextButton()->isEnabled();
    }));
    // Next hides the result and deals hand #2 at once.
    page->resultOverlay()->nextButton()->click();
    EXPECT_TRUE(page->resultOverlay()->isHidden());
    EXPECT_EQ(page->handTile()->value(), QStringLiteral("#2"));
}

// A page built anew over the living controller (as a theme or tab switch
// does) shows the hand in progress, which plays on and settles once.
TEST_F(PokerGameViewTest, APageBuiltAnewMidHandContinuesTheHand) {
    signIn();
    auto page = makePage();
    ASSERT_TRUE(waitUntil([&] { return page->controller().canDeal(); }));
    page->actionBar()->dealButton()->click();
    // The computers act before the user, so the scheduler runs until the user holds the turn.
    pauses.runUntil([this] { return game->canPlayerAct(); });
    ASSERT_TRUE(game->canPlayerAct());
    const auto players = game->players();
    // Only the view is destroyed; the controller and game live on, as the fixture keeps them.
    page.reset();

    page = makePage();
    EXPECT_EQ(page->handTile()->value(), QStringLiteral("#1"));
    // The rebuilt page reads the same players, showing the hand was neither restarted nor changed.
    EXPECT_EQ(game->players(), players);
    EXPECT_TRUE(page->gateCard()->isHidden());
    ASSERT_TRUE(page->actionBar()->foldButton()->isEnabled());
    page->actionBar()->foldButton()->click();
    ASSERT_TRUE(waitUntil([this] {
        // Each poll runs the computers' pending pauses, while waitUntil also lets network and UI
        // events through.
        pauses.runUntil([this] { return game->finished(); });
        return game->finished();
    }));
    ASSERT_FALSE(page->resultOverlay()->isHidden());
    ASSERT_TRUE(waitUntil([&] { return !game->pendingSettlement() && !controller->settlingHandID(); }));
    // The hand was settled once, even though two pages were built over it.
    EXPECT_EQ(settleRequests().size(), 1);
}

// A failed first load of the allowance says so and offers to load it again,
// instead of the syncing card that never goes.
TEST_F(PokerGameViewTest, AFailedFirstStatusLoadOffersARetry) {
    signIn();
    // The allowance's GET fails with a 503, so the page must leave the syncing card for a retry
    // card.
    service.server().scriptFault("GET", QStringLiteral("points/poker"), FakeFault::status(503, "unavailable"));
    auto page = makePage();
    ASSERT_TRUE(waitUntil([&] { return page->gateCard()->control() == PokerNoticeOverlay::Control::button; }));
    EXPECT_EQ(page->gateCard()->title(), QStringLiteral("牌桌积分暂时无法同步 / Poker points unavailable"));
    EXPECT_EQ(page->gateCard()->message(), QStringLiteral("读取账户余额与今日赢分记录失败，请重试。"));
    EXPECT_EQ(page->gateCard()->button()->text(), QStringLiteral("同步积分 / Refresh points"));
    EXPECT_FALSE(page->controller().canDeal());

    // The retry reloads the allowance; the later success shows the scripted fault did not stay on
    // the endpoint. The button loads points again rather than opening the community, so
    // communityOpened stays 0.
    page->gateCard()->button()->click();
    EXPECT_EQ(page->gateCard()->title(), QStringLiteral("正在同步积分 / Syncing Points"));
    ASSERT_TRUE(waitUntil([&] { return page->gateCard()->isHidden(); }));
    EXPECT_TRUE(page->controller().canDeal());
    EXPECT_EQ(communityOpened, 0);
}

// Painting the page in its states, with every action button open, prints no
// Qt warning (a font sized 0 or less once did on every repaint).
TEST_F(PokerGameViewTest, PaintingPrintsNoQtWarnings) {
    QStringList warnings;
    const auto paint = [&warnings](PokerGameView& page) {
        // A recorder is made for each render, so every paint's warnings are collected separately.
        QtWarningRecorder recorder;
        render(page);
        warnings << recorder.warnings();
    };
    auto page = makePage();
    paint(*page); // signed out
    signIn();
    ASSERT_TRUE(waitUntil([&] { return page->controller().canDeal(); }));
    paint(*page);
    page->actionBar()->dealButton()->click();
    pauses.runUntil([this] { return game->canPlayerAct(); });
    ASSERT_TRUE(page->actionBar()->foldButton()->isEnabled());
    paint(*page);
    playHandByFolding();
    paint(*page); // the result
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(PokerGameViewTest, APendingHandCoversThePageUntilSettled) {
    signIn();
    // The journal already holds a pending hand before the page exists: a delta of 100 and a table
    // balance of 5100.
    PokerSettlementJournal(defaults).recordPendingSettlement(store->account()->id,
                                                             {QStringLiteral("hand-7"), 100, 5100});
    // The first settle attempt fails with a 503, so the card moves from the spinner to the retry
    // state.
    service.server().scriptFault("POST", QStringLiteral("points/poker/settle"), FakeFault::status(503, "unavailable"));
    auto page = makePage();
    // The card as it is while the service holds the settlement, however fast
    // the failure follows.
    struct Card {
        bool shown;
        QString title;
        PokerNoticeOverlay::Control control;
    };
    // Only the first time the service holds the request is recorded, so the retry does not
    // overwrite the spinner snapshot.
    std::optional<Card> whileSettling;
    const auto watching = whileServing(service.server(), "POST", QStringLiteral("points/poker/settle"), [&] {
        PokerNoticeOverlay* card = page->pendingCard();
        if (!whileSettling) whileSettling = Card{!card->isHidden(), card->title(), card->control()};
    });
    ASSERT_TRUE(waitUntil([&] { return page->pendingCard()->control() == PokerNoticeOverlay::Control::button; }));
    ASSERT_TRUE(whileSettling.has_value());
    EXPECT_TRUE(whileSettling->shown);
    EXPECT_EQ(whileSettling->title, QStringLiteral("正在恢复牌局结算 / Restoring Settlement"));
    EXPECT_EQ(whileSettling->control, PokerNoticeOverlay::Control::spinner);
    EXPECT_FALSE(page->pendingCard()->isHidden());
    EXPECT_EQ(page->pendingCard()->message(), QStringLiteral("结算暂时失败，请重试 / Settlement failed. Please retry."));
    EXPECT_EQ(page->pendingCard()->symbolView()->symbol(), QStringLiteral("exclamationmark.triangle.fill"));
    ASSERT_TRUE(page->pendingCard()->button()->isEnabled());
    page->pendingCard()->button()->click();
    // The retry disables its button while its request is in flight.
    EXPECT_FALSE(page->pendingCard()->button()->isEnabled()); // one request at a time
    ASSERT_TRUE(waitUntil([&] { return page->pendingCard()->isHidden(); }));
    // Once settled, the points tile shows the journal's table balance of 5100.
    EXPECT_EQ(page->pointsTile()->value(), QStringLiteral("5,100"));
    EXPECT_TRUE(page->gateCard()->isHidden());
}

} // namespace
