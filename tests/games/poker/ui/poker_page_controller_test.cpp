/*
 * Exercises PokerPageController between the account store, the game and the fake points service.
 * It covers loading the daily allowance at sign-in, sending a finished hand's settlement, and
 * keeping the hand in the on-disk journal until a matching receipt arrives. It also covers turning
 * each failure into the text the table shows. startPlayable and finishHand bring the controller to
 * a folded hand whose settlement has been sent. settled and failed are the two end states tests
 * wait for, and each requires that no settlement is in flight. Faults are scripted per endpoint on
 * the fake server, and whileServing runs checks while the server holds a request.
 */
#include "games/poker/ui/poker_page_controller.h"

#include "community/service/community_operation_result.h"
#include "poker_page_fixture.h"
#include "support/while_serving.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

class PokerPageControllerTest : public PokerPageFixture {
protected:
    void SetUp() override {
        PokerPageFixture::SetUp();
        // The controller is built after the base SetUp, so the store and the game exist; 7500 is
        // the daily limit it is given.
        controller = std::make_unique<PokerPageController>(*store, game, 7500);
    }

    // Signed in, the page shown and the allowance loaded.
    void startPlayable() {
        signIn();
        controller->pageShown();
        // Sign-in only starts the allowance load, so dealing opens a turn of the event loop later.
        ASSERT_TRUE(waitUntil([this] { return controller->canDeal(); }));
    }

    // Deals and folds; the hand is then pending and its settlement sent.
    void finishHand() {
        controller->deal();
        ASSERT_FALSE(game->finished());
        playHandByFolding();
        // The fold ends the hand, and the controller sends its settlement straight away.
        ASSERT_TRUE(game->pendingSettlement());
    }

    // Settled means the game holds no pending hand and no request is in flight.
    bool settled() { return !game->pendingSettlement() && !controller->settlingHandID(); }
    // Failed means an error is recorded and no request is in flight, so a retry is what comes
    // next.
    bool failed() { return game->settlementError() && !controller->settlingHandID(); }

    // The journal is read afresh from the settings file, which is what would survive a restart.
    QMap<QString, PendingPokerSettlement> journal() {
        return PokerSettlementJournal(defaults).loadPendingSettlements();
    }

    std::unique_ptr<PokerPageController> controller;
};

TEST_F(PokerPageControllerTest, SignedOutPageEmptiesTheTableAndAsksForSignIn) {
    controller->pageShown();
    // Signed out, the user's seat is emptied to 0 chips.
    EXPECT_EQ(game->players()[0].chips, 0);
    EXPECT_FALSE(controller->canDeal());
    ASSERT_TRUE(controller->gateCard());
    EXPECT_EQ(controller->gateCard()->title, QStringLiteral("登录后进入积分牌桌 / Sign In to Play"));
    // deal is refused without sign-in, so no hand starts.
    controller->deal();
    EXPECT_EQ(game->handNo(), 0);
}

TEST_F(PokerPageControllerTest, SigningInLoadsTheAllowanceAndTheBalance) {
    controller->pageShown();
    // Signed in before the allowance arrives: the syncing card, no deal. Seen
    // while the service holds the allowance's request, however fast it answers.
    std::optional<bool> canDealWhileLoading;
    std::optional<QString> cardWhileLoading;
    // The snapshot is taken while the service holds the GET, so a quick answer cannot hide the
    // loading state.
    const auto watching = whileServing(service.server(), "GET", QStringLiteral("points/poker"), [&] {
        canDealWhileLoading = controller->canDeal();
        if (controller->gateCard()) cardWhileLoading = controller->gateCard()->title;
    });
    signIn();
    ASSERT_TRUE(waitUntil([this] { return controller->canDeal(); }));
    EXPECT_EQ(canDealWhileLoading, false);
    EXPECT_EQ(cardWhileLoading, QStringLiteral("正在同步积分 / Syncing Points"));
    EXPECT_FALSE(controller->gateCard());
    EXPECT_EQ(game->players()[0].chips, serviceAccount().pointsBalance);
    // Exactly one allowance request is made, although both the page and the sign-in could ask for
    // it.
    EXPECT_EQ(service.server().requestsTo("GET", QStringLiteral("points/poker")).size(), 1);
}

TEST_F(PokerPageControllerTest, AFinishedHandIsSettledOnceAndLeavesTheJournal) {
    startPlayable();
    finishHand();
    const QString handID = game->pendingSettlement()->id;
    const qint64 delta = game->pendingSettlement()->requestedDelta;
    EXPECT_EQ(controller->settlingHandID(), handID);
    // No retry is offered while the first request is in flight.
    EXPECT_FALSE(controller->canRetrySettlement());
    ASSERT_TRUE(waitUntil([this] { return settled(); }));

    ASSERT_EQ(settleRequests().size(), 1);
    // The request body carries the hand's id and its requested delta.
    const QJsonObject body = QJsonDocument::fromJson(settleRequests()[0].body).object();
    EXPECT_EQ(body.value("handId").toString(), handID);
    EXPECT_EQ(body.value("delta").toInteger(), delta);
    EXPECT_TRUE(journal().isEmpty());
    // The store's balance and the user's chips both move to 5000 plus the delta.
    EXPECT_EQ(store->account()->pointsBalance, 5000 + delta);
    EXPECT_EQ(game->players()[0].chips, 5000 + delta);
    EXPECT_TRUE(game->settlementMessage()->startsWith(QStringLiteral("已结算 ")));
    EXPECT_TRUE(controller->canDeal());
}

TEST_F(PokerPageControllerTest, APendingHandFoundAtStartIsSentOnce) {
    signIn();
    // The journal entry exists before the page is shown, as it would after a restart with a hand
    // left unsettled.
    PokerSettlementJournal(defaults).recordPendingSettlement(store->account()->id,
                                                             {QStringLiteral("hand-restored"), -50, 4950});
    // The restore and the page task both ask; one request goes out.
    controller->pageShown();
    ASSERT_TRUE(waitUntil([this] { return game->pendingSettlement().has_value(); }));
    EXPECT_EQ(controller->settlingHandID(), QStringLiteral("hand-restored"));
    ASSERT_TRUE(waitUntil([this] { return settled(); }));
    // The restore and the page task both try to settle the hand, yet only one request is sent.
    EXPECT_EQ(settleRequests().size(), 1);
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_EQ(store->account()->pointsBalance, 4950);
    EXPECT_EQ(game->players()[0].chips, 4950);
}

// name labels the instantiated test, fault is scripted on the settle endpoint, and message is the
// text the game should show.
struct FailureCase {
    const char* name;
    FakeFault fault;
    const char* message;
};

class PokerSettlementFailureTest : public PokerPageControllerTest,
                                   public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PokerSettlementFailureTest, KeepsTheHandPendingWithItsMessageUntilRetried) {
    startPlayable();
    service.server().scriptFault("POST", QStringLiteral("points/poker/settle"), GetParam().fault);
    finishHand();
    const QString handID = game->pendingSettlement()->id;
    ASSERT_TRUE(waitUntil([this] { return failed(); }));
    EXPECT_EQ(*game->settlementError(), QString::fromUtf8(GetParam().message));
    EXPECT_EQ(game->pendingSettlement()->id, handID);
    // The journal keeps the hand under the account id, so a failed settlement is not lost.
    EXPECT_TRUE(journal().contains(store->account()->id));
    EXPECT_TRUE(controller->canRetrySettlement());
    // Dealing stays closed until the pending hand is settled.
    EXPECT_FALSE(controller->canDeal());

    controller->settlePendingHand();
    ASSERT_TRUE(waitUntil([this] { return settled(); }));
    EXPECT_EQ(settleRequests().size(), 2);
    // Every attempt at one hand carries the same idempotency key.
    EXPECT_EQ(settleRequests()[0].header("Idempotency-Key"), settleRequests()[1].header("Idempotency-Key"));
}

// A 500 error and an unreadable body both get the generic retry text. A 400 error with
// invalid_hand_delta gets the rejected-hand text.
INSTANTIATE_TEST_SUITE_P(
    Faults, PokerSettlementFailureTest,
    ::testing::Values(
        FailureCase{"serverError", FakeFault::status(500, "internal"), "结算暂时失败，请重试 / Settlement failed. Please retry."},
        FailureCase{"rejectedDelta", FakeFault::status(400, "invalid_hand_delta"),
                    "牌局数据未通过校验 / Hand result was rejected."},
        FailureCase{"malformed", FakeFault::malformedBody(), "结算暂时失败，请重试 / Settlement failed. Please retry."}),
    [](const auto& info) { return std::string(info.param.name); });

// A 401 error with login_required signs the store out but keeps the hand pending for after the
// next sign-in.
TEST_F(PokerPageControllerTest, AnExpiredSessionEndsTheSignInAndKeepsTheHand) {
    startPlayable();
    service.server().scriptFault("POST", QStringLiteral("points/poker/settle"),
                                 FakeFault::status(401, "login_required"));
    finishHand();
    ASSERT_TRUE(waitUntil([this] { return failed(); }));
    EXPECT_EQ(*game->settlementError(), QStringLiteral("登录已失效，请重新登录 / Session expired. Please sign in again."));
    EXPECT_FALSE(store->isSignedIn());
    EXPECT_TRUE(game->pendingSettlement());
    EXPECT_EQ(controller->gateCard()->title, QStringLiteral("登录后进入积分牌桌 / Sign In to Play"));
}

TEST_F(PokerPageControllerTest, ASessionChangeDuringTheRequestReadsAsANetworkError) {
    startPlayable();
    // The user signs out while the service holds the settlement.
    const auto signingOut =
        whileServing(service.server(), "POST", QStringLiteral("points/poker/settle"), [this] { store->signOut(); });
    finishHand();
    ASSERT_TRUE(waitUntil([this] { return failed(); }));
    EXPECT_EQ(settleRequests().size(), 1);
    EXPECT_EQ(*game->settlementError(), QStringLiteral("网络连接失败，请重试 / Network error. Please retry."));
    EXPECT_TRUE(game->pendingSettlement());
}

TEST_F(PokerPageControllerTest, RetryWhileARequestRunsSendsNothingMore) {
    startPlayable();
    service.server().scriptFault("POST", QStringLiteral("points/poker/settle"), FakeFault::status(500, "internal"));
    finishHand();
    ASSERT_TRUE(waitUntil([this] { return failed(); }));
    // The retry's reply is held for 200 ms, so the second call lands while the first retry is
    // still in flight.
    service.server().scriptFault("POST", QStringLiteral("points/poker/settle"), FakeFault::delay(200));
    controller->settlePendingHand();
    controller->settlePendingHand();
    EXPECT_FALSE(controller->canRetrySettlement());
    ASSERT_TRUE(waitUntil([this] { return settled(); }));
    // Two requests in all: the failed one and one retry, because the second retry call sent
    // nothing.
    EXPECT_EQ(settleRequests().size(), 2);
}

TEST_F(PokerPageControllerTest, AReceiptForAnotherHandLeavesTheHandPending) {
    startPlayable();
    // The receipt is well formed, but it names a hand other than the one pending.
    QJsonObject settlement{{"handId", "another-hand"}, {"requestedDelta", -25}, {"appliedDelta", -25},
                           {"pointsBalance", 4975}, {"dailyWon", 0}, {"dailyLimit", 7500},
                           {"dailyRemaining", 7500}, {"dayKey", "2026-12-16"}, {"resetsAt", qint64(1781654400000)}};
    service.server().scriptFault(
        "POST", QStringLiteral("points/poker/settle"),
        FakeFault::reply(200, QJsonDocument(QJsonObject{{"settlement", settlement}}).toJson(QJsonDocument::Compact)));
    finishHand();
    // The mismatched receipt is not applied: the hand stays pending with no error, and a retry is
    // offered.
    ASSERT_TRUE(waitUntil([this] { return !controller->settlingHandID(); }));
    EXPECT_TRUE(game->pendingSettlement());
    EXPECT_FALSE(game->settlementError());
    EXPECT_TRUE(controller->canRetrySettlement());
}

TEST_F(PokerPageControllerTest, ASettlementOutlivesThePage) {
    startPlayable();
    // The settle reply is held for 200 ms, so the request is still in flight when the controller
    // and game are destroyed.
    service.server().scriptFault("POST", QStringLiteral("points/poker/settle"), FakeFault::delay(200));
    finishHand();
    ASSERT_TRUE(journal().contains(store->account()->id));
    controller.reset();
    game.reset();
    // With both gone, the reply still arrives and clears the hand from the journal.
    ASSERT_TRUE(waitUntil([this] { return journal().isEmpty(); }));
}

TEST_F(PokerPageControllerTest, BalanceChangesAndSignOutReachTheTable) {
    startPlayable();
    // A balance set on the store reaches the table at once, without a request.
    store->setPointsBalance(1234);
    EXPECT_EQ(game->players()[0].chips, 1234);

    serviceAccount().pointsBalance = 777;
    // refreshPoints fetches the balance from the service, so the chips change only after the
    // reply.
    controller->refreshPoints();
    ASSERT_TRUE(waitUntil([this] { return game->players()[0].chips == 777; }));

    // Signing out empties the user's seat and closes dealing.
    store->signOut();
    EXPECT_EQ(game->players()[0].chips, 0);
    EXPECT_FALSE(controller->canDeal());
}

TEST(PokerSettlementMessageTest, EachFailureHasItsText) {
    // settlementErrorMessage maps each error to the text shown at the table.
    const auto message = [](CommunityOperationError e) { return PokerPageController::settlementErrorMessage(e); };
    const QString retry = QStringLiteral("结算暂时失败，请重试 / Settlement failed. Please retry.");
    EXPECT_EQ(message(CommunityServiceError::server(401, "login_required")),
              QStringLiteral("登录已失效，请重新登录 / Session expired. Please sign in again."));
    EXPECT_EQ(message(CommunityServiceError::server(400, "invalid_hand_delta")),
              QStringLiteral("牌局数据未通过校验 / Hand result was rejected."));
    // Codes compare exactly.
    EXPECT_EQ(message(CommunityServiceError::server(400, "Invalid_Hand_Delta")), retry);
    // A 403 error, a keychain failure, a timeout and an invalid token all fall back to the generic
    // retry text.
    EXPECT_EQ(message(CommunityServiceError::server(403, "session_revoked")), retry);
    EXPECT_EQ(message(CommunityServiceError::keychain(-1)), retry);
    EXPECT_EQ(message(CommunityServiceError::requestTimedOut()), retry);
    EXPECT_EQ(message(CommunityServiceError::invalidToken()), retry);
    // A cancelled operation reads as a network error, which is also how a sign-out during a
    // request is reported.
    EXPECT_EQ(message(CommunityOperationError::cancellation()),
              QStringLiteral("网络连接失败，请重试 / Network error. Please retry."));
}

} // namespace
