/*
 * Exercises each CommunityAPI endpoint against a fake points service and checks two things: the
 * decoded result, and the HTTP request the client sent (method, path, body, query and which
 * headers appear). Before each test the fixture signs up an account and keeps its session token
 * and fake account record, so results can be compared with the fake state directly. Calls with a
 * typed result go through run, which wraps awaitResult; calls whose completion takes no value go
 * through waitFor. Afterwards onlyRequest and requestsTo read the server's request log. Several
 * tests script a fault on a route to override its reply, then check how errors, lost replies and
 * repeated idempotency keys are handled.
 */
#include "community_test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include "support/eventually.h"

namespace {

using Ledger = CommunityAPI::LedgerEnvelope;
using Heartbeat = CommunityAPI::HeartbeatEnvelope;

// QJsonDocument::fromJson yields a null document for an empty or invalid body, and object() then
// gives an empty QJsonObject, so a comparison against an expected body fails instead of crashing.
QJsonObject bodyOf(const FakeHttpRequest& r) {
    return QJsonDocument::fromJson(r.body).object();
}

// Anchored at both ends, so the whole string must be a UUID in lowercase hex with 8-4-4-4-12
// hyphenated groups; any prefix or suffix makes the match fail.
const QRegularExpression lowercasedUUID(
    QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));

// Each test starts with one signed-up account, alice, whose token is used for authenticated calls.
class CommunityAPIEndpointsTest : public FakeServiceFixture {
protected:
    // The base SetUp runs first so that service exists before signUp; accountByUsername then
    // points alice at the fake's record of that account.
    void SetUp() override {
        FakeServiceFixture::SetUp();
        token = service.signUp("alice");
        alice = state().accountByUsername("alice");
    }

    // T cannot be deduced from the lambda, so callers name it; call receives the context object
    // and typed completion that awaitResult supplies, and run returns whatever result awaitResult
    // yields.
    template <typename T, typename Call>
    CommunityResult<T> run(Call call) {
        return awaitResult<T>([&](QObject* c, CommunityCompletion<T> d) { call(c, d); });
    }

    // For endpoints whose completion carries no value, such as logout and stopHeartbeat: the
    // completion only sets done, and EXPECT_EVENTUALLY fails the test if it never runs.
    void waitFor(const std::function<void(QObject*, std::function<void()>)>& call) {
        QObject context;
        bool done = false;
        call(&context, [&] { done = true; });
        EXPECT_EVENTUALLY(done);
    }

    QString token;
    // Points into the fake service's state, so reading its balance after a call shows what the
    // server actually applied, separately from what the reply claims.
    FakeAccount* alice = nullptr;
};

// The same credential first registers (true) and then signs in (false); neither request carries a
// session token or an idempotency key.
TEST_F(CommunityAPIEndpointsTest, AuthenticateRegistersAndSignsInWithoutAToken) {
    CommunityPasswordCredential credential{"bob.w", "pass word 9", "install-1"};
    const auto registered = run<CommunityAPI::SessionEnvelope>(
        [&](QObject* c, auto d) { api->authenticate(credential, true, c, d); });
    ASSERT_OK(registered);
    EXPECT_FALSE(registered.value().sessionToken.isEmpty());
    EXPECT_EQ(registered.value().account.nickname, "bob.w");

    const FakeHttpRequest r = onlyRequest("POST", "auth/password/register");
    EXPECT_FALSE(r.hasHeader("Authorization"));
    EXPECT_FALSE(r.hasHeader("Idempotency-Key"));
    // The platform field is added by the client itself, since the credential holds only username,
    // password and installation id.
    EXPECT_EQ(bodyOf(r), (QJsonObject{{"username", "bob.w"}, {"password", "pass word 9"},
                                      {"installationId", "install-1"}, {"platform", "macos"}}));

    const auto signedIn = run<CommunityAPI::SessionEnvelope>(
        [&](QObject* c, auto d) { api->authenticate(credential, false, c, d); });
    ASSERT_OK(signedIn);
    EXPECT_EQ(signedIn.value().account, registered.value().account);
    // Signing in opens a new session for the same account, so the account matches while the token
    // differs.
    EXPECT_NE(signedIn.value().sessionToken, registered.value().sessionToken);
    onlyRequest("POST", "auth/password/login");

    // Only the password changes, so the refusal is the server's invalid_login code, not a missing
    // account.
    credential.password = "wrong one 1";
    const auto refused = run<CommunityAPI::SessionEnvelope>(
        [&](QObject* c, auto d) { api->authenticate(credential, false, c, d); });
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code(), "invalid_login");
}

TEST_F(CommunityAPIEndpointsTest, AccountAndProfile) {
    const auto account = run<CommunityAccount>([&](QObject* c, auto d) { api->fetchAccount(token, c, d); });
    ASSERT_OK(account);
    EXPECT_EQ(account.value().id, alice->id);
    EXPECT_EQ(account.value().pointsBalance, alice->pointsBalance);

    // The body carries exactly the nickname and the visibility flag, and the call is authorised
    // with the bearer token from SetUp.
    const auto updated = run<CommunityAccount>(
        [&](QObject* c, auto d) { api->updateProfile(token, "Song Jiang", false, c, d); });
    ASSERT_OK(updated);
    EXPECT_EQ(updated.value().nickname, "Song Jiang");
    EXPECT_FALSE(updated.value().leaderboardVisible);
    const FakeHttpRequest r = onlyRequest("PUT", "account/profile");
    EXPECT_EQ(bodyOf(r), (QJsonObject{{"nickname", "Song Jiang"}, {"leaderboardVisible", false}}));
    EXPECT_EQ(r.header("Authorization"), "Bearer " + token.toUtf8());
}

// Logout sends an empty body, and after it the old token is refused with 401 session_revoked, an
// error that ends the session.
TEST_F(CommunityAPIEndpointsTest, LogoutEndsTheSessionAndNeverFails) {
    waitFor([&](QObject* c, std::function<void()> done) { api->logout(token, c, done); });
    const FakeHttpRequest r = onlyRequest("POST", "auth/logout");
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_FALSE(r.hasHeader("Idempotency-Key"));
    const auto after = run<CommunityAccount>([&](QObject* c, auto d) { api->fetchAccount(token, c, d); });
    ASSERT_FALSE(after.ok());
    EXPECT_EQ(after.error(), CommunityServiceError::server(401, "session_revoked"));
    EXPECT_TRUE(after.error().endsSession());

    // Each fault, whether a 500 status, an empty 200, a JSON null or a dropped connection, must
    // still run the completion, or waitFor fails; logout therefore reports no error to its caller.
    for (const FakeFault& fault : {FakeFault::status(500, "boom"), FakeFault::reply(200, ""),
                                   FakeFault::reply(200, "null"), FakeFault::drop()}) {
        server().scriptFault("POST", "auth/logout", fault);
        waitFor([&](QObject* c, std::function<void()> done) { api->logout(token, c, done); });
    }
}

// The lease version is sent in the body; the reply's version is what the next heartbeat sends.
TEST_F(CommunityAPIEndpointsTest, HeartbeatCarriesTheLeaseAndAFreshKeyEachTime) {
    const qint64 before = alice->pointsBalance;
    const auto first = run<Heartbeat>([&](QObject* c, auto d) { api->heartbeat(token, 0, c, d); });
    ASSERT_OK(first);
    // Starting from lease 0, the fake returns lease 1 and credits heartbeatPoints for
    // heartbeatSeconds of activity, as set in the fake's rules.
    EXPECT_EQ(first.value().leaseVersion, 1);
    EXPECT_EQ(first.value().pointsBalance, before + state().rules.heartbeatPoints);
    EXPECT_EQ(first.value().activeSeconds, state().rules.heartbeatSeconds);
    ASSERT_OK(run<Heartbeat>([&](QObject* c, auto d) { api->heartbeat(token, 1, c, d); }));

    const QList<FakeHttpRequest> beats = server().requestsTo("POST", "points/heartbeat");
    ASSERT_EQ(beats.size(), 2);
    EXPECT_EQ(bodyOf(beats[0]), QJsonObject({{"leaseVersion", 0}}));
    EXPECT_EQ(bodyOf(beats[1]), QJsonObject({{"leaseVersion", 1}}));
    QSet<QByteArray> keys;
    for (const FakeHttpRequest& beat : beats) {
        const QByteArray key = beat.header("Idempotency-Key");
        ASSERT_TRUE(key.startsWith("brannock-heartbeat-")) << key.constData();
        // mid(19) skips the 19-character prefix "brannock-heartbeat-" (9 + 10 characters), leaving
        // just the UUID to match.
        EXPECT_TRUE(lowercasedUUID.match(QString::fromLatin1(key.mid(19))).hasMatch()) << key.constData();
        keys.insert(key);
    }
    // Two distinct keys for two calls with the same token show the key is generated per call, so
    // the server never treats a second heartbeat as a replay.
    EXPECT_EQ(keys.size(), 2);
}

// stopHeartbeat sends the lease but no idempotency key, and its completion runs even on a 401 or
// an unusable 200 reply.
TEST_F(CommunityAPIEndpointsTest, StopHeartbeatSendsTheLeaseWithoutKeyAndSwallowsEveryFailure) {
    waitFor([&](QObject* c, std::function<void()> done) { api->stopHeartbeat(token, 4, c, done); });
    const FakeHttpRequest r = onlyRequest("POST", "points/heartbeat/stop");
    EXPECT_EQ(bodyOf(r), QJsonObject({{"leaseVersion", 4}}));
    EXPECT_FALSE(r.hasHeader("Idempotency-Key"));
    for (const FakeFault& fault :
         {FakeFault::status(401, "session_expired"), FakeFault::reply(200, "null"), FakeFault::reply(200, "")}) {
        server().scriptFault("POST", "points/heartbeat/stop", fault);
        waitFor([&](QObject* c, std::function<void()> done) { api->stopHeartbeat(token, 4, c, done); });
    }
    // Fire and forget: no context, no completion.
    api->stopHeartbeat(token, 5);
    // 5 = the first stop, the three faulted stops and the fire-and-forget one; with no completion
    // to wait on, the request log is polled instead.
    EXPECT_EVENTUALLY_EQ(server().requestsTo("POST", "points/heartbeat/stop").size(), 5);
}

// Settling the same hand twice sends the same key, derived from the hand id, so the fake applies
// the delta once and replays the first receipt.
TEST_F(CommunityAPIEndpointsTest, PokerStatusAndASettlementRepeatedUnderOneKey) {
    const auto status = run<PokerPointsStatus>([&](QObject* c, auto d) { api->fetchPokerStatus(token, c, d); });
    ASSERT_OK(status);
    EXPECT_EQ(status.value().dailyLimit, 7500);
    EXPECT_EQ(status.value().dayKey, state().dayKey());
    EXPECT_EQ(status.value().resetsAt, state().dayResetsAt());

    const qint64 before = alice->pointsBalance;
    const auto first = run<PokerSettlementReceipt>(
        [&](QObject* c, auto d) { api->settlePokerHand(token, "hand-7", -120, c, d); });
    const auto again = run<PokerSettlementReceipt>(
        [&](QObject* c, auto d) { api->settlePokerHand(token, "hand-7", -120, c, d); });
    ASSERT_OK(first);
    ASSERT_OK(again);
    EXPECT_EQ(first.value(), again.value());
    EXPECT_EQ(first.value().appliedDelta, -120);
    EXPECT_EQ(first.value().status().pointsBalance, before - 120);
    // The balance moved by -120 only once even though two settlements succeeded.
    EXPECT_EQ(alice->pointsBalance, before - 120);  // applied once

    const QList<FakeHttpRequest> settles = server().requestsTo("POST", "points/poker/settle");
    ASSERT_EQ(settles.size(), 2);
    for (const FakeHttpRequest& r : settles) {
        // The key is "brannock-poker-" followed by the hand id, identical on both requests, with
        // the same body each time.
        EXPECT_EQ(r.header("Idempotency-Key"), "brannock-poker-hand-7");
        EXPECT_EQ(bodyOf(r), (QJsonObject{{"handId", "hand-7"}, {"delta", -120}}));
    }
}

// A second client with a 300 ms timeout meets a 1500 ms delay, so its first settlement times out
// without a reply.
TEST_F(CommunityAPIEndpointsTest, ALostSettlementReplyIsRetriedSafely) {
    CommunityAPI quick(service.baseURL(), std::chrono::milliseconds(300));
    server().scriptFault("POST", "points/poker/settle", FakeFault::delay(1500));
    const qint64 before = alice->pointsBalance;
    const auto lost = awaitResult<PokerSettlementReceipt>(
        [&](QObject* c, CommunityCompletion<PokerSettlementReceipt> d) { quick.settlePokerHand(token, "h", 50, c, d); });
    ASSERT_FALSE(lost.ok());
    EXPECT_EQ(lost.error().kind(), CommunityServiceError::Kind::requestTimedOut);
    // The retry goes through the fixture's client with the same hand id, and so the same
    // idempotency key.
    const auto retried = run<PokerSettlementReceipt>(
        [&](QObject* c, auto d) { api->settlePokerHand(token, "h", 50, c, d); });
    ASSERT_OK(retried);
    EXPECT_EQ(retried.value().pointsBalance, before + 50);
    // The balance is up by 50, not 100: both attempts shared the key, so at most one of them took
    // effect.
    EXPECT_EQ(alice->pointsBalance, before + 50);
}

// Scripted cards {14, 14} make both fresh draws yield card 14, so the second draw is a duplicate.
TEST_F(CommunityAPIEndpointsTest, ShuihuStatusAndDrawsKeyedByRequestId) {
    state().scriptedShuihuCards() = {14, 14};
    const auto empty = run<ShuihuCollectionStatus>([&](QObject* c, auto d) { api->fetchShuihuStatus(token, c, d); });
    ASSERT_OK(empty);
    EXPECT_TRUE(empty.value().collection.isEmpty());
    EXPECT_EQ(empty.value().drawsRemaining, 10);

    const auto first = run<ShuihuDrawReceipt>([&](QObject* c, auto d) { api->drawShuihuCard(token, "req-1", c, d); });
    // Same request id as the first draw, so the fake replays the first receipt instead of drawing
    // again.
    const auto replay = run<ShuihuDrawReceipt>([&](QObject* c, auto d) { api->drawShuihuCard(token, "req-1", c, d); });
    const auto second = run<ShuihuDrawReceipt>([&](QObject* c, auto d) { api->drawShuihuCard(token, "req-2", c, d); });
    ASSERT_OK(first);
    ASSERT_OK(replay);
    ASSERT_OK(second);
    EXPECT_EQ(first.value(), replay.value());
    EXPECT_EQ(first.value().cardId, 14);
    EXPECT_TRUE(first.value().isNew);
    EXPECT_FALSE(second.value().isNew);
    EXPECT_EQ(second.value().copies, 2);
    // Only two draws were used: the replay of req-1 cost nothing, and both copies of card 14 come
    // from req-1 and req-2.
    EXPECT_EQ(second.value().drawsUsed, 2);
    EXPECT_EQ(second.value().status().collection, (QList<ShuihuCollectionEntry>{{14, 2}}));

    const QList<FakeHttpRequest> draws = server().requestsTo("POST", "points/shuihu/draw");
    ASSERT_EQ(draws.size(), 3);
    // Draw keys are the "tamsel-shuihu-" prefix plus the request id, repeated for the replay.
    EXPECT_EQ(draws[0].header("Idempotency-Key"), "tamsel-shuihu-req-1");
    EXPECT_EQ(draws[1].header("Idempotency-Key"), "tamsel-shuihu-req-1");
    EXPECT_EQ(draws[2].header("Idempotency-Key"), "tamsel-shuihu-req-2");
    // A draw has no body, and without one the client sends no Content-Type.
    EXPECT_TRUE(draws[0].body.isEmpty());
    EXPECT_FALSE(draws[0].hasHeader("Content-Type"));
}

// Three booked heartbeats plus the signup bonus make four entries, so a page size of 2 yields two
// pages, the second with no cursor.
TEST_F(CommunityAPIEndpointsTest, LedgerPagesWithLimitThenCursor) {
    for (int i = 0; i < 3; ++i) state().book(*alice, "heartbeat", 1);
    const auto page = run<Ledger>([&](QObject* c, auto d) { api->fetchLedger(token, 2, std::nullopt, c, d); });
    ASSERT_OK(page);
    ASSERT_EQ(page.value().entries.size(), 2);
    // The first entry's balance equals the current balance, so the newest entry comes first.
    EXPECT_EQ(page.value().entries[0].balanceAfter, alice->pointsBalance);  // newest first
    ASSERT_TRUE(page.value().nextCursor.has_value());
    const auto next = run<Ledger>(
        [&](QObject* c, auto d) { api->fetchLedger(token, 2, page.value().nextCursor, c, d); });
    ASSERT_OK(next);
    EXPECT_EQ(next.value().entries.size(), 2);  // the last heartbeat and the signup bonus
    EXPECT_FALSE(next.value().nextCursor.has_value());

    const QList<FakeHttpRequest> requests = server().requestsTo("GET", "points/ledger");
    ASSERT_EQ(requests.size(), 2);
    // The first page sends only limit; the cursor is added for the next page, after limit.
    EXPECT_EQ(requests[0].query, (QList<std::pair<QString, QString>>{{"limit", "2"}}));
    EXPECT_EQ(requests[1].query,
              (QList<std::pair<QString, QString>>{{"limit", "2"}, {"cursor", *page.value().nextCursor}}));

    // An empty cursor is still sent, as an empty value.
    run<Ledger>([&](QObject* c, auto d) { api->fetchLedger(token, 100, QString(), c, d); });
    // The raw query shows the exact text: limit first, then cursor with nothing after the equals
    // sign.
    EXPECT_EQ(server().requestsTo("GET", "points/ledger").last().rawQuery, "limit=100&cursor=");
}

// Serves ledger pages of `pageSize` entries, `giftsPerPage` of them gifts,
// with a next cursor while pages remain.
void serveSyntheticLedger(FakePointsService& service, int giftsPerPage, int pages, QString giftKind = "gift_points_received") {
    // Replaces the fixture's ledger route. The cursor is the decimal page index, and a request
    // without a cursor reads page 0.
    service.route("GET", "points/ledger", {}, [=](FakeServiceCall& c) {
        const int page = c.request.queryValue("cursor").value_or("0").toInt();
        QJsonArray entries;
        // Every page holds 100 entries whatever limit is requested, and the first giftsPerPage of
        // them have the gift kind. Ids read "p<page>-<index>", which lets tests tell where an
        // entry came from.
        for (int i = 0; i < 100; ++i) {
            const QString kind = i < giftsPerPage ? giftKind : QStringLiteral("heartbeat");
            entries.append(QJsonObject{{"id", QStringLiteral("p%1-%2").arg(page).arg(i)},
                                       {"kind", kind},
                                       {"amount", 1},
                                       {"balanceAfter", 1},
                                       {"createdAt", 1}});
        }
        QJsonObject reply{{"entries", entries}};
        // A next cursor is added only while pages remain: with pages = 2, page 0 gets "1" and page
        // 1 gets none.
        if (page + 1 < pages) reply.insert("nextCursor", QString::number(page + 1));
        return FakePointsService::ok(reply);
    });
}

// fetchGiftHistory walks ledger pages, keeps entries whose kind starts with "gift_", and stops at
// limit entries, at maxPages pages, or when no cursor comes back.
TEST_F(CommunityAPIEndpointsTest, GiftHistoryGathersGiftEntriesPageByPage) {
    using Entries = QList<CommunityLedgerEntry>;
    auto history = [&](qint64 limit, int maxPages) {
        // The log is cleared before each call, so request counts below belong to that call alone.
        server().clearLog();
        return run<Entries>([&](QObject* c, auto d) { api->fetchGiftHistory(token, limit, maxPages, c, d); });
    };

    serveSyntheticLedger(service, 3, 100);
    // 3 gifts on each of 5 pages make 15, still under the limit of 20, so the walk stops at
    // maxPages after 5 requests.
    auto r = history(20, 5);
    ASSERT_OK(r);
    EXPECT_EQ(r.value().size(), 15);
    EXPECT_EQ(server().requests().size(), 5);
    // Page 0 supplies indices 0 to 2, so the fourth entry gathered is the first of page 1.
    EXPECT_EQ(r.value()[3].id, "p1-0");  // in the order gathered
    // Pages are always fetched 100 entries at a time, not with the caller's limit.
    for (const FakeHttpRequest& req : server().requests()) EXPECT_EQ(req.queryValue("limit"), "100");

    serveSyntheticLedger(service, 25, 100);
    // Page 0 already holds 25 gifts, at least the limit of 20, so one request suffices and the
    // list is cut to p0-0 through p0-19.
    r = history(20, 5);
    ASSERT_OK(r);
    EXPECT_EQ(r.value().size(), 20);
    EXPECT_EQ(server().requests().size(), 1);
    EXPECT_EQ(r.value().last().id, "p0-19");

    serveSyntheticLedger(service, 3, 2);  // the second page has no next cursor
    // Two pages of 3 gifts give 6; the walk ends when the second page returns no cursor.
    r = history(20, 5);
    ASSERT_OK(r);
    EXPECT_EQ(r.value().size(), 6);
    EXPECT_EQ(server().requests().size(), 2);

    // With maxPages 0, no request is made at all.
    r = history(20, 0);
    ASSERT_OK(r);
    EXPECT_TRUE(r.value().isEmpty());
    EXPECT_TRUE(server().requests().isEmpty());

    serveSyntheticLedger(service, 2, 1, "gift_");  // exactly the prefix counts
    r = history(20, 5);
    ASSERT_OK(r);
    EXPECT_EQ(r.value().size(), 2);
    // The match is on the start of the kind only, so a kind that merely contains "gift_" is
    // skipped.
    serveSyntheticLedger(service, 2, 1, "regift_points");  // "gift_" later in the kind does not
    r = history(20, 5);
    ASSERT_OK(r);
    EXPECT_TRUE(r.value().isEmpty());

    serveSyntheticLedger(service, 3, 100);
    server().scriptFault("GET", "points/ledger", FakeFault::status(500, "boom"));
    // A failed page makes the whole call fail with that server error; no partial list is returned.
    r = history(20, 5);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), CommunityServiceError::server(500, "boom"));
}

// Sending the same gift twice under one request id moves the points once and returns the same gift
// both times.
TEST_F(CommunityAPIEndpointsTest, PointsGiftOnceUnderItsRequestId) {
    service.signUp("bob");
    FakeAccount* bob = state().accountByUsername("bob");
    const qint64 aliceBefore = alice->pointsBalance;
    const qint64 bobBefore = bob->pointsBalance;
    auto give = [&] {
        return run<CommunityAPI::GiftEnvelope>([&](QObject* c, auto d) {
            api->sendGift(token, "bob", CommunityGiftType::points, 300, std::nullopt, "gift-req", c, d);
        });
    };
    const auto first = give();
    const auto again = give();
    ASSERT_OK(first);
    ASSERT_OK(again);
    EXPECT_EQ(first.value().gift, again.value().gift);
    EXPECT_EQ(first.value().gift.giftType, CommunityGiftType::points);
    EXPECT_EQ(first.value().gift.pointsAmount, 300);
    EXPECT_EQ(first.value().gift.pointsBalance, aliceBefore - 300);
    // A points gift returns no card collection.
    EXPECT_FALSE(first.value().cards.has_value());
    EXPECT_EQ(bob->pointsBalance, bobBefore + 300);

    // Both sends are logged; the first is checked for the key ("brannock-gift-" plus the request
    // id) and for a body with points but no cardId.
    const FakeHttpRequest r = server().requestsTo("POST", "points/gifts").first();
    EXPECT_EQ(r.header("Idempotency-Key"), "brannock-gift-gift-req");
    EXPECT_EQ(bodyOf(r), (QJsonObject{{"recipientNickname", "bob"}, {"giftType", "points"}, {"points", 300}}));

    // An unknown nickname gives the server's recipient_not_found code.
    const auto missing = run<CommunityAPI::GiftEnvelope>([&](QObject* c, auto d) {
        api->sendGift(token, "nobody", CommunityGiftType::points, 1, std::nullopt, "gift-req-2", c, d);
    });
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code(), "recipient_not_found");
}

TEST_F(CommunityAPIEndpointsTest, CardGiftCarriesTheCardAndReturnsTheCollection) {
    service.signUp("bob");
    // alice draws card 36 once, so she owns a single copy before gifting it.
    state().scriptedShuihuCards() = {36};
    ASSERT_OK(run<ShuihuDrawReceipt>([&](QObject* c, auto d) { api->drawShuihuCard(token, "d", c, d); }));
    const auto gift = run<CommunityAPI::GiftEnvelope>([&](QObject* c, auto d) {
        api->sendGift(token, "bob", CommunityGiftType::card, std::nullopt, 36, "card-req", c, d);
    });
    ASSERT_OK(gift);
    EXPECT_EQ(gift.value().gift.cardId, 36);
    // After gifting her only copy she has 0 left, and the returned collection no longer lists card
    // 36.
    EXPECT_EQ(gift.value().gift.senderCopies, 0);
    ASSERT_TRUE(gift.value().cards.has_value());
    EXPECT_FALSE(gift.value().cards->owns(36));
    const FakeHttpRequest r = onlyRequest("POST", "points/gifts");
    // A card gift sends the cardId and no points field.
    EXPECT_EQ(bodyOf(r), (QJsonObject{{"recipientNickname", "bob"}, {"giftType", "card"}, {"cardId", 36}}));

    // The receiver sees it in the gift history.
    const QString bobToken = state().openSession(state().accountByUsername("bob")->id);
    const auto history = run<QList<CommunityLedgerEntry>>(
        [&](QObject* c, auto d) { api->fetchGiftHistory(bobToken, 20, 5, c, d); });
    ASSERT_OK(history);
    ASSERT_EQ(history.value().size(), 1);
    EXPECT_EQ(history.value()[0].kind, "gift_card_received");
    EXPECT_EQ(history.value()[0].cardId, 36);
    // The receiver's entry has the card-received kind, the card id and the sender's nickname.
    EXPECT_EQ(history.value()[0].peerNickname, "alice");
}

// With two signed-up accounts the board has 2 entries; the anonymous call carries no Authorization
// header and gets no "me" entry.
TEST_F(CommunityAPIEndpointsTest, LeaderboardSendsTheTokenOnlyWhenGiven) {
    service.signUp("bob");
    const auto anonymous = run<CommunityAPI::LeaderboardEnvelope>(
        [&](QObject* c, auto d) { api->fetchLeaderboard(std::nullopt, c, d); });
    ASSERT_OK(anonymous);
    EXPECT_EQ(anonymous.value().entries.size(), 2);
    EXPECT_FALSE(anonymous.value().me.has_value());
    EXPECT_FALSE(server().requests().last().hasHeader("Authorization"));

    const auto mine = run<CommunityAPI::LeaderboardEnvelope>(
        [&](QObject* c, auto d) { api->fetchLeaderboard(token, c, d); });
    ASSERT_OK(mine);
    ASSERT_TRUE(mine.value().me.has_value());
    // With the token the reply marks alice's own row as the current user.
    EXPECT_EQ(mine.value().me->publicId, alice->publicId);
    EXPECT_TRUE(mine.value().me->isCurrentUser);
    EXPECT_EQ(server().requests().last().header("Authorization"), "Bearer " + token.toUtf8());
}

TEST_F(CommunityAPIEndpointsTest, MessagesOfTheRoomOnly) {
    // Seeds a message in room "lobby" that must not show up in the room the client posts to.
    FakeMessage other{"m0", "lobby", std::nullopt, "elsewhere", state().now(), state().now().addSecs(60), "k", {}};
    state().messages().append(other);
    const auto posted = run<CommunityAPI::PostedMessage>(
        [&](QObject* c, auto d) { api->postMessage(token, "替天行道", CommunityAPI::newLowercasedUUID(), c, d); });
    ASSERT_OK(posted);
    EXPECT_EQ(posted.value().message.text, "替天行道");
    // The room id comes from the client, not from postMessage's arguments.
    EXPECT_EQ(posted.value().message.roomId, "brannock");
    EXPECT_EQ(posted.value().pointsBalance, alice->pointsBalance);

    const auto messages = run<QList<CommunityMessage>>(
        [&](QObject* c, auto d) { api->fetchMessages("brannock", c, d); });
    ASSERT_OK(messages);
    ASSERT_EQ(messages.value().size(), 1);
    EXPECT_EQ(messages.value()[0], posted.value().message);
    // Reading messages is anonymous and names the room in the query.
    const FakeHttpRequest get = onlyRequest("GET", "messages");
    EXPECT_EQ(get.query, (QList<std::pair<QString, QString>>{{"room", "brannock"}}));
    EXPECT_FALSE(get.hasHeader("Authorization"));

    // Messages of other rooms that the service sends anyway are dropped.
    const QByteArray mixed = QJsonDocument(QJsonObject{{"messages", QJsonArray{other.toJson(),
                                                                               posted.value().message.toJson()}}})
                                 .toJson();
    // The scripted reply carries the lobby message as well; the client filters by room.
    server().scriptFault("GET", "messages", FakeFault::reply(200, mixed));
    const auto filtered = run<QList<CommunityMessage>>(
        [&](QObject* c, auto d) { api->fetchMessages("brannock", c, d); });
    ASSERT_OK(filtered);
    EXPECT_EQ(filtered.value(), QList<CommunityMessage>{posted.value().message});
}

// Each post passes a new UUID as its idempotency key; unlike the heartbeat, it has no prefix.
TEST_F(CommunityAPIEndpointsTest, PostingUsesANewKeyAndTurnsAMissingMessageIntoAServerError) {
    ASSERT_OK(run<CommunityAPI::PostedMessage>([&](QObject* c, auto d) { api->postMessage(token, "one", CommunityAPI::newLowercasedUUID(), c, d); }));
    ASSERT_OK(run<CommunityAPI::PostedMessage>([&](QObject* c, auto d) { api->postMessage(token, "two", CommunityAPI::newLowercasedUUID(), c, d); }));
    const QList<FakeHttpRequest> posts = server().requestsTo("POST", "messages");
    ASSERT_EQ(posts.size(), 2);
    EXPECT_TRUE(lowercasedUUID.match(QString::fromLatin1(posts[0].header("Idempotency-Key"))).hasMatch());
    EXPECT_NE(posts[0].header("Idempotency-Key"), posts[1].header("Idempotency-Key"));
    EXPECT_EQ(bodyOf(posts[1]), (QJsonObject{{"roomId", "brannock"}, {"text", "two"}}));

    // A 60-second cooldown makes the third post, right after the second, fail with the fake's
    // cooldown error.
    state().rules.messageCooldownSeconds = 60;
    const auto cooling = run<CommunityAPI::PostedMessage>(
        [&](QObject* c, auto d) { api->postMessage(token, "three", CommunityAPI::newLowercasedUUID(), c, d); });
    ASSERT_FALSE(cooling.ok());
    EXPECT_EQ(cooling.error(), CommunityServiceError::server(500, "cooldown"));

    // A 200 reply whose message is null is turned into server(500, "send_failed"), not a decoding
    // error.
    server().scriptFault("POST", "messages", FakeFault::reply(200, R"({"message":null})"));
    const auto empty = run<CommunityAPI::PostedMessage>(
        [&](QObject* c, auto d) { api->postMessage(token, "four", CommunityAPI::newLowercasedUUID(), c, d); });
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error(), CommunityServiceError::server(500, "send_failed"));
}

// A report carries no session token and no key; the caller names the reporter in the body.
TEST_F(CommunityAPIEndpointsTest, ReportsGoWithoutTokenOrKey) {
    const auto posted = run<CommunityAPI::PostedMessage>(
        [&](QObject* c, auto d) { api->postMessage(token, "spam spam", CommunityAPI::newLowercasedUUID(), c, d); });
    ASSERT_OK(posted);
    const auto reported = run<void>([&](QObject* c, auto d) {
        api->reportMessage(posted.value().message.id, CommunityReportReason::personalInformation, "client-9", c, d);
    });
    ASSERT_OK(reported);
    const QString path = "messages/" + posted.value().message.id + "/reports";
    const FakeHttpRequest r = onlyRequest("POST", path);
    EXPECT_FALSE(r.hasHeader("Authorization"));
    EXPECT_FALSE(r.hasHeader("Idempotency-Key"));
    // personalInformation goes out as "personal_information", and the reporter id is the caller's
    // string.
    EXPECT_EQ(bodyOf(r), (QJsonObject{{"reporterId", "client-9"}, {"reason", "personal_information"}}));
    EXPECT_EQ(state().messages().last().reports.size(), 1);

    const auto unknown = run<void>(
        [&](QObject* c, auto d) { api->reportMessage("nope", CommunityReportReason::spam, "client-9", c, d); });
    ASSERT_FALSE(unknown.ok());
    // Reporting an unknown message id yields the server's 404 message_not_found.
    EXPECT_EQ(unknown.error(), CommunityServiceError::server(404, "message_not_found"));
}

}  // namespace
