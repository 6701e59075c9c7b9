/*
 * Drives the hub store's anime and drama card collections against the fake points service. The
 * tests cover loading a status, drawing, refusals, allowing one collection request at a time,
 * per-account caching in the defaults, failures, replies for an earlier account and lost draw
 * replies. Each test starts with the fixture's signed-in "player1", the hub and the recorded
 * sounds. The load and draw helpers block until the hub calls their completion. Statuses are saved
 * per account and kind, so binding an account shows them before any read. Each draw carries an
 * Idempotency-Key, so sending it again after an unknown outcome still draws once.
 */
#include "game_hub_store_fixture.h"

#include "community/service/unknown_outcome.h"

#include <QSet>

namespace {

using Effect = SoundEffect;
using Kind = CardCollectionKind;

class CardCollectionsTest : public GameHubStoreFixture {
protected:
    void load(Kind kind) {
        // awaitDone hands the hub a completion and waits until it is called, so the checks that
        // follow see the finished request.
        awaitDone([&](auto done) { hub->loadCollection(kind, done); });
    }
    void draw(Kind kind) {
        awaitDone([&](auto done) { hub->drawCard(kind, done); });
    }
    // A status as the cache would hold it, with a daily limit of 5 and a fixed day key; only
    // points, remaining draws and cost vary, and a nullopt cost means the default cost applies.
    static CardCollectionStatus cachedStatus(qint64 points, qint64 remaining, std::optional<qint64> cost) {
        CardCollectionStatus status;
        status.pointsBalance = points;
        status.dailyLimit = 5;
        status.drawsRemaining = remaining;
        status.dayKey = "2024-01-01";
        status.drawCost = cost;
        return status;
    }
};

TEST_F(CardCollectionsTest, LoadingFetchesAppliesAndCachesTheStatus) {
    const QString account = store->account()->id;
    const qint64 points = serverAccount().pointsBalance;
    load(Kind::anime);
    // The load sets the anime status only; drama stays unknown, the busy flag is released, and
    // progress takes the service's balance.
    ASSERT_TRUE(hub->animeStatus().has_value());
    EXPECT_EQ(hub->animeStatus()->drawsRemaining, 5);
    EXPECT_EQ(hub->status(Kind::anime), hub->animeStatus());
    EXPECT_FALSE(hub->dramaStatus().has_value());
    EXPECT_FALSE(hub->isCollectionBusy());
    EXPECT_FALSE(hub->notice().has_value());
    EXPECT_EQ(hub->progress()->points, points);

    // The key is a fixed prefix, then the base64 of the account id's UTF-8 bytes, then the kind's
    // raw value.
    const QString key = "com.kestova.spider.collection." + QString::fromLatin1(account.toUtf8().toBase64()) + ".anime";
    EXPECT_EQ(CollectionCache::key(Kind::anime, account), key);
    EXPECT_EQ(CollectionCache(*defaults).load(Kind::anime, account), hub->animeStatus());
    EXPECT_TRUE(defaults->dataValue(key).has_value());
}

TEST_F(CardCollectionsTest, DrawsAnnounceNewAndRepeatedCards) {
    // The fake service hands out card 4 twice: the first draw is new and plays victory, the second
    // is a repeat and plays deal.
    games().scriptedCards = {4, 4};
    load(Kind::drama);
    const qint64 before = store->account()->pointsBalance;
    draw(Kind::drama);
    EXPECT_EQ(hub->notice(), "已同步本次电视剧抽卡");
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::victory});
    ASSERT_TRUE(hub->recentDraw(Kind::drama).has_value());
    EXPECT_EQ(hub->recentDraw(Kind::drama)->cardId, 4);
    EXPECT_EQ(hub->dramaStatus(), hub->recentDraw(Kind::drama)->status);
    // One draw costs the default 1000 points.
    EXPECT_EQ(store->account()->pointsBalance, before - 1000);
    EXPECT_EQ(CollectionCache(*defaults).load(Kind::drama, store->account()->id), hub->dramaStatus());
    EXPECT_FALSE(hub->drawingKind().has_value());
    // onlyRequest also checks that exactly one draw POST was sent; its key starts with the kind's
    // prefix.
    const QByteArray key = onlyRequest("POST", "points/drama/draw").header("Idempotency-Key");
    EXPECT_TRUE(key.startsWith("kestova-drama-draw-"));

    draw(Kind::drama);
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::deal});
    EXPECT_EQ(hub->dramaStatus()->totalCopies, 2);
    EXPECT_FALSE(hub->recentDraw(Kind::anime).has_value());
}

TEST_F(CardCollectionsTest, ADrawThatCompletesTheCollectionAnnouncesTheReward) {
    // With a collection size of 1, the first new card completes it, so the notice names the
    // reward.
    games().rules.collectionSize = 1;
    games().scriptedCards = {1};
    load(Kind::anime);
    draw(Kind::anime);
    EXPECT_EQ(hub->notice(), "抽到动漫新卡并获得集齐奖励 100000 积分");
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::victory});
}

TEST_F(CardCollectionsTest, DrawRefusalsSendNothing) {
    const QString account = store->account()->id;
    // Before any status of the kind is known.
    hub->drawCard(Kind::drama);
    EXPECT_EQ(hub->notice(), "今天的电视剧抽卡次数已用完");
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::error});

    // Cached statuses show on binding: no draws left, or too few points
    // for the default cost of 1000.
    CollectionCache(*defaults).save(cachedStatus(5000, 0, 10), Kind::anime, account);
    CollectionCache(*defaults).save(cachedStatus(999, 3, std::nullopt), Kind::drama, account);
    // After the reset, binding the account reads the saved statuses back from the defaults.
    hub->resetSpiderState();
    ASSERT_TRUE(hub->bindActiveAccount());
    EXPECT_EQ(hub->animeStatus(), cachedStatus(5000, 0, 10));
    hub->drawCard(Kind::anime);
    EXPECT_EQ(hub->notice(), "今天的动漫抽卡次数已用完");
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::error});
    // The drama status has no cost, so the default 1000 applies, and a balance of 999 falls one
    // point short.
    store->setPointsBalance(999);
    hub->drawCard(Kind::drama);
    EXPECT_EQ(hub->notice(), "积分不足：抽卡需要 1000 积分");
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::error});

    // The wait gives any wrongly sent request time to reach the fake server before counting.
    QTest::qWait(50);
    EXPECT_EQ(requests("POST", "points/anime/draw") + requests("POST", "points/drama/draw"), 0);
}

TEST_F(CardCollectionsTest, OneCollectionRequestAtATime) {
    load(Kind::drama);
    // The anime read is held for 200 ms so that the drama draw and refresh arrive while it is
    // busy; both are dropped without a notice or sound.
    server().scriptFault("GET", "points/anime", FakeFault::delay(200));
    bool loaded = false;
    hub->refreshCollection(Kind::anime, [&] { loaded = true; });
    EXPECT_EQ(hub->syncingCollectionKind(), Kind::anime);
    EXPECT_TRUE(hub->isCollectionBusy());
    hub->setNotice(QStringLiteral("kept"));
    hub->drawCard(Kind::drama);
    hub->refreshCollection(Kind::drama);
    EXPECT_EQ(hub->notice(), "kept");
    EXPECT_TRUE(sounds.played.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
    EXPECT_FALSE(hub->isCollectionBusy());
    EXPECT_EQ(requests("POST", "points/drama/draw"), 0);
    // The single drama read is the load at the start.
    EXPECT_EQ(requests("GET", "points/drama"), 1);
}

TEST_F(CardCollectionsTest, EachAccountGetsItsOwnCachedStatusesBack) {
    load(Kind::anime);
    const CardCollectionStatus first = *hub->animeStatus();

    store->signOut();
    signUpAndIn(QStringLiteral("player2"));
    games().scriptedCards = {7};
    load(Kind::anime);
    draw(Kind::anime);
    const CardCollectionStatus second = *hub->animeStatus();
    ASSERT_NE(first, second);

    // Back to the first account: its own status shows at once on binding.
    store->signOut();
    // Signing in again and binding restores the first account's own status; the recent draw is not
    // cached, so it is gone.
    signIn(QStringLiteral("player1"));
    ASSERT_TRUE(hub->bindActiveAccount());
    EXPECT_EQ(hub->animeStatus(), first);
    EXPECT_FALSE(hub->recentDraw(Kind::anime).has_value());
}

TEST_F(CardCollectionsTest, ShuihuIsNotServedHere) {
    hub->setNotice(QStringLiteral("kept"));
    // Shuihu is not served by this store: load and draw still complete, but nothing is sent, shown
    // or played.
    load(Kind::shuihu);
    awaitDone([&](auto done) { hub->drawCard(Kind::shuihu, done); });
    EXPECT_EQ(hub->notice(), "kept");
    EXPECT_FALSE(hub->status(Kind::shuihu).has_value());
    EXPECT_TRUE(sounds.played.isEmpty());
    EXPECT_EQ(server().requestsTo("GET", "points/shuihu").size(), 0);
}

TEST_F(CardCollectionsTest, SignedOutLoadsShowTheSignInNotice) {
    load(Kind::anime);
    store->clearSession();
    // With the session cleared, the load sends nothing (the count stays 1), shows the sign-in
    // notice and drops the status.
    load(Kind::anime);
    EXPECT_EQ(hub->notice(), "请先登录Kestova账户 / Sign in to your Kestova account");
    EXPECT_FALSE(hub->animeStatus().has_value());
    EXPECT_EQ(requests("GET", "points/anime"), 1);
}

TEST_F(CardCollectionsTest, FailuresKeepTheStatus) {
    // One successful draw (card 2) gives a status, balance and recent draw that the failures below
    // must leave as they are.
    games().scriptedCards = {2};
    load(Kind::anime);
    draw(Kind::anime);
    const CardCollectionStatus status = *hub->animeStatus();
    const qint64 points = store->account()->pointsBalance;
    sounds.take();

    // A 409 refusal shows the retry notice and keeps status, recent draw and balance; the drawing
    // flag is still released.
    server().scriptFault("POST", "points/anime/draw", FakeFault::status(409, "card_draw_unavailable"));
    draw(Kind::anime);
    EXPECT_EQ(hub->notice(), "本次抽卡未完成，请稍后重试");
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::error});
    EXPECT_EQ(hub->animeStatus(), status);
    EXPECT_EQ(hub->recentDraw(Kind::anime)->cardId, 2);
    EXPECT_EQ(store->account()->pointsBalance, points);
    EXPECT_FALSE(hub->drawingKind().has_value());

    // A malformed body on the status read shows the unrecognised-data notice and keeps the status.
    server().scriptFault("GET", "points/anime", FakeFault::malformedBody());
    awaitDone([&](auto done) { hub->refreshCollection(Kind::anime, done); });
    EXPECT_EQ(hub->notice(), "Kestova 返回了无法识别的数据");
    EXPECT_EQ(hub->animeStatus(), status);

    // An expired session signs out and clears the statuses, without a notice.
    server().scriptFault("POST", "points/anime/draw", FakeFault::status(401, "session_expired"));
    draw(Kind::anime);
    EXPECT_FALSE(store->isSignedIn());
    EXPECT_FALSE(hub->animeStatus().has_value());
    EXPECT_TRUE(hub->recentDraws().isEmpty());
    // This is the notice from the malformed read, since the 401 sets none; only the error sound is
    // played.
    EXPECT_EQ(hub->notice(), "Kestova 返回了无法识别的数据");
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::error});
}

TEST_F(CardCollectionsTest, AStatusForAnEarlierAccountIsNeitherShownNorCached) {
    const QString player1 = store->account()->id;
    // Another account signs in while the service holds the read.
    bool switched = false;
    // Player2 signs in and is bound while the anime read is held, so its reply belongs to player1.
    const auto switching = signInPlayer2WhileServing("GET", "points/anime", switched);
    bool loaded = false;
    hub->loadCollection(Kind::anime, [&] { loaded = true; });
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
    ASSERT_TRUE(switched);
    ASSERT_NE(store->account()->id, player1);
    ASSERT_TRUE(hub->bindActiveAccount());
    // The late reply is dropped: it is shown for neither account, cached under neither, and the
    // busy flag is released.
    EXPECT_FALSE(hub->animeStatus().has_value());
    EXPECT_FALSE(CollectionCache(*defaults).load(Kind::anime, store->account()->id).has_value());
    EXPECT_FALSE(CollectionCache(*defaults).load(Kind::anime, player1).has_value());
    EXPECT_FALSE(hub->isCollectionBusy());
}

TEST_F(CardCollectionsTest, CacheEntriesThatDoNotDecodeCountAsAbsent) {
    CollectionCache cache(*defaults);
    // A stored object missing most fields and a value that is not JSON both load as absent.
    defaults->setValue(CollectionCache::key(Kind::anime, "a1"), QByteArray("{\"pointsBalance\":1}"));
    defaults->setValue(CollectionCache::key(Kind::drama, "a1"), QByteArray("not json"));
    EXPECT_FALSE(cache.load(Kind::anime, "a1").has_value());
    EXPECT_FALSE(cache.load(Kind::drama, "a1").has_value());
    // A status without its optional fields comes back equal.
    cache.save(cachedStatus(10, 1, std::nullopt), Kind::anime, "a1");
    EXPECT_EQ(cache.load(Kind::anime, "a1"), cachedStatus(10, 1, std::nullopt));
    // Entries are per account, so a different id finds nothing.
    EXPECT_FALSE(cache.load(Kind::anime, "a2").has_value());
}

// The service drew and the reply was lost: the store reads the status again
// and shows the draw it finds there, at the service's balance, charged once.
TEST_F(CardCollectionsTest, ADrawWhoseReplyIsLostShowsTheDrawTheServiceMade) {
    load(Kind::anime);
    // Cards 4 and then 9 are handed out, one per lost draw below.
    games().scriptedCards = {4, 9};
    for (const FakeFault& lost : {FakeFault::applyThenDrop(), FakeFault::truncatedBody()}) {
        const qint64 before = serverAccount().pointsBalance;
        // kEveryAttempt makes every resend lose its reply too, so only the status read shows what
        // the service did.
        server().scriptFault("POST", "points/anime/draw", lost, kEveryAttempt);
        draw(Kind::anime);
        server().clearFaults();
        EXPECT_EQ(hub->notice(), "已同步本次动漫抽卡");
        // The service charged exactly once, and the store takes the service's balance.
        EXPECT_EQ(serverAccount().pointsBalance, before - 1000);
        EXPECT_EQ(store->account()->pointsBalance, serverAccount().pointsBalance);
        EXPECT_EQ(hub->animeStatus()->drawsUsed, hub->recentDraw(Kind::anime)->status.drawsUsed);
        EXPECT_FALSE(hub->drawingKind().has_value());
    }
    // Both draws were made: the last one shown is card 9, and two copies are held.
    EXPECT_EQ(hub->recentDraw(Kind::anime)->cardId, 9);
    EXPECT_EQ(hub->animeStatus()->totalCopies, 2);
}

// While the status shows no draw, drawing again sends the same request:
// one draw, whether the service had made it or not.
TEST_F(CardCollectionsTest, DrawingAgainWhileTheOutcomeIsUnknownDrawsOnce) {
    load(Kind::drama);
    // Cards 3, 5 and 6 are handed out in turn.
    games().scriptedCards = {3, 5, 6};
    const qint64 start = serverAccount().pointsBalance;
    // Made, and the status cannot be read; then not made at all.
    server().scriptFault("POST", "points/drama/draw", FakeFault::applyThenDrop(), kEveryAttempt);
    server().scriptFault("GET", "points/drama", FakeFault::status(503, "maintenance"));
    draw(Kind::drama);
    server().clearFaults();
    EXPECT_EQ(hub->notice(), QString::fromUtf8(unknownOutcomeText));
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::error});
    // The same request is sent again, and the service answers with the draw it already made (card
    // 3) and charges once.
    draw(Kind::drama);
    EXPECT_EQ(hub->recentDraw(Kind::drama)->cardId, 3);
    EXPECT_EQ(serverAccount().pointsBalance, start - 1000);
    EXPECT_EQ(store->account()->pointsBalance, serverAccount().pointsBalance);

    // This time the draw is not made, so the balance stays at one charge.
    server().scriptFault("POST", "points/drama/draw", FakeFault::drop(), kEveryAttempt);
    draw(Kind::drama);
    server().clearFaults();
    EXPECT_EQ(hub->notice(), QString::fromUtf8(unknownOutcomeText));
    EXPECT_EQ(serverAccount().pointsBalance, start - 1000);
    // Resending now actually draws card 5 and charges a second 1000.
    draw(Kind::drama);
    EXPECT_EQ(hub->recentDraw(Kind::drama)->cardId, 5);
    EXPECT_EQ(serverAccount().pointsBalance, start - 2000);

    // Two draws, each under one key however often it was sent.
    QSet<QByteArray> keys;
    // Every resend of a draw reuses its key, so the two draws give exactly two distinct keys.
    for (const FakeHttpRequest& r : server().requestsTo("POST", "points/drama/draw"))
        keys.insert(r.header("Idempotency-Key"));
    EXPECT_EQ(keys.size(), 2);
}

} // namespace
