/*
 * Tests CommunityAccountStore's poker settlements and Shuihu card draws against the fake points
 * service. Each test builds a store, usually signs alice in, and scripts replies or faults at the
 * fake server. It then drives a call through the settle and draw helpers, which run the event loop
 * until the store's completion has run. The checks cover how a receipt updates the balance and
 * game status, the idempotency key sent for each hand or request id, which failures end the
 * session and which leave error text, and that the syncing flags end clear.
 */
#include "account_store_fixture.h"

#include <QSignalSpy>

namespace {

using Kind = CommunityServiceError::Kind;
using Settlement = CommunityOperationResult<PokerSettlementReceipt>;
using Draw = CommunityOperationResult<ShuihuDrawReceipt>;

class AccountGamesTest : public AccountStoreFixture {
protected:
    // Returns whatever the store hands its completion, so a failure comes back as an error result
    // rather than as a thrown exception.
    Settlement settle(const QString& handID, qint64 delta) {
        return await<Settlement>([&](auto done) { store->settlePokerHand(handID, delta, done); });
    }
    Draw draw(const QString& requestID) {
        return await<Draw>([&](auto done) { store->drawShuihuCard(requestID, done); });
    }
};

// With no saved token, status reads leave both statuses empty and changes fail locally with a 401
// login_required error. No request leaves, no syncing flag changes and no error text is set.
TEST_F(AccountGamesTest, WithoutATokenReadsClearAndChangesFailAsLoginRequired) {
    makeStore();
    QSignalSpy pokerSyncing(store.get(), &CommunityAccountStore::isPokerSyncingChanged);
    QSignalSpy shuihuSyncing(store.get(), &CommunityAccountStore::isShuihuSyncingChanged);
    awaitDone([&](auto done) { store->refreshPokerStatus(done); });
    awaitDone([&](auto done) { store->refreshShuihuStatus(done); });
    EXPECT_FALSE(store->pokerStatus());
    EXPECT_FALSE(store->shuihuStatus());

    // Both calls run to completion before the loop starts, each waiting on its own result.
    for (const CommunityOperationError& error : {settle("h1", 5).error(), draw("r1").error()}) {
        ASSERT_TRUE(error.serviceError());
        EXPECT_EQ(error.serviceError()->statusCode(), 401);
        EXPECT_EQ(error.serviceError()->code(), "login_required");
    }
    EXPECT_EQ(pokerSyncing.count(), 0);
    EXPECT_EQ(shuihuSyncing.count(), 0);
    EXPECT_TRUE(server().requests().isEmpty());
    EXPECT_FALSE(store->errorText());
}

TEST_F(AccountGamesTest, ASettlementAppliesItsReceipt) {
    makeStore();
    signUpAndIn("alice");
    // The scripted receipt sets the balance to 980 and dailyRemaining to 20, which is 7500 − 7480,
    // and the store must take both from it.
    server().scriptFault("POST", "points/poker/settle",
                         FakeFault::reply(200, R"({"settlement":{"handId":"h1","requestedDelta":-20,"appliedDelta":-20,
                             "pointsBalance":980,"dailyWon":7480,"dailyLimit":7500,"dailyRemaining":20,
                             "dayKey":"2024-05-01","resetsAt":1714608000000}})"));
    const Settlement result = settle("h1", -20);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value().appliedDelta, -20);
    EXPECT_EQ(store->account()->pointsBalance, 980);
    ASSERT_TRUE(store->pokerStatus());
    EXPECT_EQ(*store->pokerStatus(), result.value().status());
    EXPECT_EQ(store->pokerStatus()->dailyRemaining, 20);
    EXPECT_FALSE(store->isPokerSyncing());
}

TEST_F(AccountGamesTest, SettlingOneHandAgainRepeatsItsKey) {
    makeStore();
    signUpAndIn("alice");
    // Both settlements of hand-7 carry a key built from the hand id alone, and the store's balance
    // must end equal to the service's own record.
    ASSERT_TRUE(settle("hand-7", 10).ok());
    ASSERT_TRUE(settle("hand-7", 10).ok());
    const QList<FakeHttpRequest> sent = server().requestsTo("POST", "points/poker/settle");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].header("Idempotency-Key"), "brannock-poker-hand-7");
    EXPECT_EQ(sent[1].header("Idempotency-Key"), "brannock-poker-hand-7");
    EXPECT_EQ(store->account()->pointsBalance, state().accountByUsername("alice")->pointsBalance);
}

TEST_F(AccountGamesTest, ASettlementReplyAfterSignOutIsACancellation) {
    makeStore();
    signUpAndIn("alice");
    server().scriptFault("POST", "points/poker/settle", FakeFault::delay(200));
    // Inside the start callback the test waits until the delayed request has reached the server,
    // then signs out while the reply is still pending.
    const Settlement result = await<Settlement>([&](auto done) {
        store->settlePokerHand("h1", 10, done);
        EXPECT_EVENTUALLY_EQ(requestCount("POST", "points/poker/settle"), 1);
        store->signOut();
    });
    ASSERT_FALSE(result.ok());
    // The late reply reads as a cancellation. The account and poker status are gone with the
    // session, yet the settlement error text is still set and the syncing flag is clear.
    EXPECT_TRUE(result.error().isCancellation());
    EXPECT_FALSE(store->account());
    EXPECT_FALSE(store->pokerStatus());
    EXPECT_EQ(store->errorText(), "牌局结算失败 / Poker settlement failed");
    EXPECT_FALSE(store->isPokerSyncing());
}

// A 403 on a settlement ends the session and leaves no error text.
TEST_F(AccountGamesTest, ASettlementAnswered403EndsTheSessionWithoutText) {
    makeStore();
    signUpAndIn("alice");
    server().scriptFault("POST", "points/poker/settle", FakeFault::status(403, "forbidden"));
    const Settlement result = settle("h1", 10);
    ASSERT_FALSE(result.ok());
    ASSERT_TRUE(result.error().serviceError());
    EXPECT_EQ(result.error().serviceError()->statusCode(), 403);
    EXPECT_FALSE(store->isSignedIn());
    EXPECT_FALSE(store->errorText());
}

TEST_F(AccountGamesTest, ATimedOutSettlementKeepsTheSession) {
    // The store's request limit is deadlineToMiss and the scripted delay is 1500 ms past it, so
    // the request times out while the session stays.
    makeStore(deadlineToMiss);
    signUpAndIn("alice");
    server().scriptFault("POST", "points/poker/settle", FakeFault::delay(int(deadlineToMiss.count()) + 1500));
    const Settlement result = settle("h1", 10);
    ASSERT_FALSE(result.ok());
    ASSERT_TRUE(result.error().serviceError());
    EXPECT_EQ(result.error().serviceError()->kind(), Kind::requestTimedOut);
    EXPECT_EQ(store->errorText(), "牌局结算失败 / Poker settlement failed");
    EXPECT_TRUE(store->isSignedIn());
    EXPECT_FALSE(store->isPokerSyncing());
}

TEST_F(AccountGamesTest, StatusReadsAndTheirErrorTexts) {
    makeStore();
    signUpAndIn("alice");
    // A failed poker read sets its own text and keeps the session.
    server().scriptFault("GET", "points/poker", FakeFault::status(500, "boom"));
    awaitDone([&](auto done) { store->refreshPokerStatus(done); });
    EXPECT_EQ(store->errorText(), "牌桌积分暂时无法同步 / Poker points unavailable");
    EXPECT_TRUE(store->isSignedIn());

    // A poker read leaves an earlier text; a Shuihu read clears it.
    awaitDone([&](auto done) { store->refreshPokerStatus(done); });
    ASSERT_TRUE(store->pokerStatus());
    EXPECT_EQ(store->pokerStatus()->dailyLimit, 7500);
    EXPECT_TRUE(store->errorText());

    // A failing Shuihu read replaces the earlier text, and a successful one clears it, unlike a
    // poker read.
    server().scriptFault("GET", "points/shuihu", FakeFault::status(500, "boom"));
    awaitDone([&](auto done) { store->refreshShuihuStatus(done); });
    EXPECT_EQ(store->errorText(), "水浒卡册暂时无法同步 / Card collection unavailable");
    awaitDone([&](auto done) { store->refreshShuihuStatus(done); });
    ASSERT_TRUE(store->shuihuStatus());
    EXPECT_FALSE(store->errorText());

    // A 401 on a status read ends the session and leaves no text.
    server().scriptFault("GET", "points/shuihu", FakeFault::status(401, "session_expired"));
    awaitDone([&](auto done) { store->refreshShuihuStatus(done); });
    EXPECT_FALSE(store->isSignedIn());
    EXPECT_FALSE(store->errorText());
}

TEST_F(AccountGamesTest, ADrawKeepsTheReceiptsCollectionAndCounters) {
    makeStore();
    signUpAndIn("alice");
    // The fake service hands out card 12 next, a card alice does not yet own.
    state().scriptedShuihuCards() = {12};
    const Draw result = draw("req-1");
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.value().isNew);
    EXPECT_EQ(result.value().cardId, 12);
    ASSERT_TRUE(store->shuihuStatus());
    EXPECT_EQ(*store->shuihuStatus(), result.value().status());
    EXPECT_EQ(store->shuihuStatus()->drawsUsed, 1);
    EXPECT_EQ(store->account()->pointsBalance, result.value().pointsBalance);
    EXPECT_EQ(onlyRequest("POST", "points/shuihu/draw").header("Idempotency-Key"), "tamsel-shuihu-req-1");

    // Once one draw is used, a daily limit of 1 makes the next draw fail with daily_draw_limit.
    state().rules.shuihuDailyLimit = 1;
    const Draw refused = draw("req-2");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().serviceError()->code(), "daily_draw_limit");
    EXPECT_EQ(store->errorText(), "抽卡失败，请稍后重试 / Card draw failed");
    EXPECT_FALSE(store->isShuihuSyncing());
}

}  // namespace
