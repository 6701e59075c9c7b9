#include "community_test_support.h"

#include "community/service/community_json.h"
#include "community/service/service_transport.h"

#include <QJsonDocument>
#include <QTest>
#include "support/eventually.h"

namespace {

// The fake service refuses requests that break the wire contract, so that a
// client fault fails the tests instead of passing unnoticed.
class FakePointsServiceTest : public FakeServiceFixture {
protected:
    void SetUp() override {
        FakeServiceFixture::SetUp();
        token = service.signUp("alice").toUtf8();
        transport = std::make_unique<ServiceTransport>(service.baseURL(), std::chrono::milliseconds(kTestDeadlineMs));
    }

    ServiceOutcome send(ServiceRequest request) {
        QObject context;
        std::optional<ServiceOutcome> outcome;
        transport->send(request, &context, [&](const ServiceOutcome& o) { outcome = o; });
        [&] { EXPECT_EVENTUALLY(outcome.has_value()); }();
        return outcome.value_or(ServiceOutcome{});
    }

    QList<std::pair<QByteArray, QByteArray>> headers(bool json, bool key) const {
        QList<std::pair<QByteArray, QByteArray>> h{{"Accept", "application/json"}, {"Authorization", "Bearer " + token}};
        if (json) h.append({QByteArray("Content-Type"), QByteArray("application/json")});
        if (key) h.append({QByteArray("Idempotency-Key"), QByteArray("k-1")});
        return h;
    }

    QByteArray token;
    std::unique_ptr<ServiceTransport> transport;
};

TEST_F(FakePointsServiceTest, RefusesRequestsThatBreakTheContract) {
    struct Case {
        const char* name;
        ServiceRequest request;
        int status;
        QByteArray body;
    };
    const QStringList settle{"points", "poker", "settle"};
    const QByteArray settleBody = R"({"handId":"h","delta":5})";
    const Case cases[] = {
        {"no idempotency key", {"POST", settle, {}, headers(true, false), settleBody}, 400,
         R"({"error":"idempotency_key_required"})"},
        {"wrong content type",
         {"POST", settle, {}, {{"Accept", "application/json"}, {"Content-Type", "text/plain"}}, settleBody}, 415,
         R"({"error":"unsupported_media_type"})"},
        {"field of the wrong type", {"POST", settle, {}, headers(true, true), R"({"handId":"h","delta":"5"})"}, 400,
         R"({"error":"invalid_body"})"},
        {"fractional integer", {"POST", settle, {}, headers(true, true), R"({"handId":"h","delta":5.5})"}, 400,
         R"({"error":"invalid_body"})"},
        {"unknown field", {"POST", settle, {}, headers(true, true), R"({"handId":"h","delta":5,"handID":"h"})"},
         400, R"({"error":"invalid_body"})"},
        {"missing field", {"POST", settle, {}, headers(true, true), R"({"handId":"h"})"}, 400,
         R"({"error":"invalid_body"})"},
        {"not json", {"POST", settle, {}, headers(true, true), "handId=h"}, 400, R"({"error":"invalid_body"})"},
        {"body on a GET", {"GET", {"account"}, {}, headers(true, false), "{}"}, 400, R"({"error":"unexpected_body"})"},
        {"key where none belongs", {"GET", {"account"}, {}, headers(false, true), std::nullopt}, 400,
         R"({"error":"unexpected_idempotency_key"})"},
        {"token where none belongs",
         {"GET", {"messages"}, {{"room", "brannock"}}, headers(false, false), std::nullopt}, 400,
         R"({"error":"unexpected_authorization"})"},
        {"no Accept", {"GET", {"account"}, {}, {{"Authorization", "Bearer " + token}}, std::nullopt}, 406,
         R"({"error":"not_acceptable"})"},
        {"no token", {"GET", {"account"}, {}, {{"Accept", "application/json"}}, std::nullopt}, 401,
         R"({"error":"login_required"})"},
        {"wrong method", {"DELETE", {"account"}, {}, headers(false, false), std::nullopt}, 405,
         R"({"error":"method_not_allowed"})"},
        {"unknown path", {"GET", {"accounts"}, {}, headers(false, false), std::nullopt}, 404,
         R"({"error":"not_found"})"},
    };
    const qint64 before = state().accountByUsername("alice")->pointsBalance;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ServiceOutcome outcome = send(c.request);
        ASSERT_EQ(outcome.kind, ServiceOutcome::Kind::reply);
        EXPECT_EQ(outcome.statusCode, c.status);
        EXPECT_EQ(outcome.body, c.body);
    }
    EXPECT_EQ(state().accountByUsername("alice")->pointsBalance, before);
}

TEST_F(FakePointsServiceTest, SessionsEndAsScripted) {
    FakeSession* session = state().session(QString::fromUtf8(token));
    session->state = FakeSession::State::expired;
    ServiceOutcome outcome = send({"GET", {"account"}, {}, headers(false, false), std::nullopt});
    EXPECT_EQ(outcome.statusCode, 401);
    EXPECT_EQ(outcome.body, R"({"error":"session_expired"})");
    session->state = FakeSession::State::revoked;
    outcome = send({"GET", {"account"}, {}, headers(false, false), std::nullopt});
    EXPECT_EQ(outcome.body, R"({"error":"session_revoked"})");
}

TEST_F(FakePointsServiceTest, FaultsAreConsumedPerRouteAndCount) {
    server().scriptFault("GET", "account", FakeFault::status(503, "maintenance"), 2);
    const ServiceRequest request{"GET", {"account"}, {}, headers(false, false), std::nullopt};
    EXPECT_EQ(send(request).statusCode, 503);
    EXPECT_EQ(send({"GET", {"points", "poker"}, {}, headers(false, false), std::nullopt}).statusCode, 200);
    EXPECT_EQ(send(request).statusCode, 503);
    EXPECT_EQ(send(request).statusCode, 200);
    EXPECT_EQ(server().requests().size(), 4);
}

TEST_F(FakePointsServiceTest, DrawRulesLimitsAndTheCompletionReward) {
    FakeAccount* alice = state().accountByUsername("alice");
    const ServiceRequest draw{"POST", {"points", "shuihu", "draw"}, {}, headers(false, true), std::nullopt};
    auto drawWithKey = [&](const QByteArray& key) {
        ServiceRequest r = draw;
        r.headers.last().second = key;
        return send(r);
    };
    alice->pointsBalance = 500;
    EXPECT_EQ(drawWithKey("a").body, R"({"error":"insufficient_points"})");

    alice->pointsBalance = 1000000;
    state().rules.shuihuDailyLimit = 200;
    for (qint64 card = 1; card <= 107; ++card) alice->shuihuCards.append({card, 1});
    state().scriptedShuihuCards() = {108};
    const ServiceOutcome completing = drawWithKey("b");
    ASSERT_EQ(completing.statusCode, 200);
    const QJsonObject drawObject = QJsonDocument::fromJson(completing.body).object().value("draw").toObject();
    const auto decoded = CommunityJson::decode<ShuihuDrawReceipt>(CommunityJson::compact(drawObject));
    ASSERT_TRUE(decoded.ok()) << decoded.error().text().toStdString();
    EXPECT_TRUE(decoded.value().rewardGranted);
    EXPECT_EQ(decoded.value().rewardAmount, 1000000);
    EXPECT_EQ(decoded.value().uniqueCount, 108);
    EXPECT_EQ(decoded.value().pointsBalance, 1000000 - 1000 + 1000000);

    state().rules.shuihuDailyLimit = 1;
    EXPECT_EQ(drawWithKey("c").body, R"({"error":"daily_draw_limit"})");
}

TEST_F(FakePointsServiceTest, AKeyNamesOneRequestOfOneAccountAcrossSessions) {
    FakeAccount* alice = state().accountByUsername("alice");
    const QByteArray later = state().openSession(alice->id).toUtf8();  // signed in again
    const QByteArray bob = service.signUp("bobby").toUtf8();
    const qint64 before = alice->pointsBalance;
    auto settle = [&](const QByteArray& bearer) {
        ServiceRequest r{"POST", {"points", "poker", "settle"}, {}, headers(true, true), R"({"handId":"h","delta":-40})"};
        r.headers[1].second = "Bearer " + bearer;
        return send(r);
    };
    const ServiceOutcome first = settle(token);
    ASSERT_EQ(first.statusCode, 200);
    EXPECT_EQ(settle(later).body, first.body);
    EXPECT_EQ(alice->pointsBalance, before - 40);
    // The same key from another account is that account's own request.
    EXPECT_EQ(settle(bob).statusCode, 200);
    EXPECT_EQ(state().accountByUsername("bobby")->pointsBalance, before - 40);
    EXPECT_EQ(alice->pointsBalance, before - 40);
}

TEST_F(FakePointsServiceTest, GiftRefusalsAndThePostCostFollowTheContract) {
    auto gift = [&](const QByteArray& key, const QByteArray& body) {
        ServiceRequest r{"POST", {"points", "gifts"}, {}, headers(true, true), body};
        r.headers.last().second = key;
        return send(r).body;
    };
    EXPECT_EQ(gift("g1", R"({"recipientNickname":"alice","giftType":"points","points":5})"),
              R"({"error":"self_gift"})");
    service.signUp("bobby");
    EXPECT_EQ(gift("g2", R"({"recipientNickname":"bobby","giftType":"points","points":0})"),
              R"({"error":"invalid_gift_points"})");

    FakeAccount* alice = state().accountByUsername("alice");
    const qint64 before = alice->pointsBalance;
    const ServiceOutcome posted = send({"POST", {"messages"}, {}, headers(true, true), R"({"roomId":"brannock","text":"hi"})"});
    ASSERT_EQ(posted.statusCode, 200);
    EXPECT_EQ(alice->pointsBalance, before - 3);
}

}  // namespace
