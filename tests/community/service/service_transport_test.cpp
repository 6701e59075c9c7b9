#include "community_test_support.h"

#include "community/service/service_base_address.h"
#include "community/service/service_transport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include "support/eventually.h"

namespace {

TEST(ServiceBaseAddress, HttpsAnywhereHttpOnlyOnLoopback) {
    struct Case {
        const char* text;
        bool allowed;
    };
    const Case cases[] = {
        {"https://points.kestova.net/markets", true},
        {"https://points.kestova.net:8443/markets", true},
        {"http://127.0.0.1:8080/markets", true},
        {"http://[::1]:8080/markets", true},
        {"http://localhost/markets", true},
        {"http://LOCALHOST:9/markets", true},
        {"http://points.kestova.net/markets", false},
        {"http://127.0.0.2/markets", false},
        {"http://127.0.0.1.example.com/markets", false},
        {"http://10.0.0.1/markets", false},
        {"ftp://127.0.0.1/markets", false},
        {"file:///markets", false},
        {"https://user:secret@points.kestova.net/markets", false},
        {"https://points.kestova.net/markets?x=1", false},
        {"https://points.kestova.net/markets#top", false},
        {"https:///markets", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServiceBaseAddress::validated(QString::fromLatin1(c.text)).has_value(), c.allowed) << c.text;
}

TEST(ServiceBaseAddress, BuiltInIsHttpsMarketsAndTheOverrideMustPass) {
    const QUrl builtIn = ServiceBaseAddress::builtIn();
    EXPECT_EQ(builtIn.scheme(), "https");
    EXPECT_TRUE(builtIn.path().endsWith("/markets"));

    const QByteArray saved = qgetenv(ServiceBaseAddress::environmentVariable);
    qunsetenv(ServiceBaseAddress::environmentVariable);
    EXPECT_EQ(ServiceBaseAddress::configured(), builtIn);
    qputenv(ServiceBaseAddress::environmentVariable, "http://127.0.0.1:4000/markets");
    EXPECT_EQ(ServiceBaseAddress::configured(), QUrl("http://127.0.0.1:4000/markets"));
    // A refused override is not replaced by the production address.
    qputenv(ServiceBaseAddress::environmentVariable, "http://points.example.com/markets");
    EXPECT_FALSE(ServiceBaseAddress::configured().has_value());
    if (saved.isEmpty())
        qunsetenv(ServiceBaseAddress::environmentVariable);
    else
        qputenv(ServiceBaseAddress::environmentVariable, saved);
}

class ServiceTransportTest : public FakeServiceFixture {
protected:
    CommunityResult<void> report(const QString& id) {
        return awaitResult<void>([&](QObject* c, CommunityCompletion<void> done) {
            api->reportMessage(id, CommunityReportReason::spam, "reporter", c, done);
        });
    }
};

TEST_F(ServiceTransportTest, PathSegmentsArriveWholeAndUnchanged) {
    service.route("POST", "messages/{id}/reports", {FakeRouteContract::Auth::none, false,
                                                    QList<FakeBodyField>{{"reporterId"}, {"reason"}}},
                  [](FakeServiceCall&) { return FakePointsService::ok({}); });
    for (const QString& id : {QStringLiteral("../account"), QStringLiteral("a/b?c"), QStringLiteral("100% é #x&y=z"),
                              QStringLiteral("%2e%2e"), QStringLiteral("...")}) {
        server().clearLog();
        ASSERT_OK(report(id));
        ASSERT_EQ(server().requests().size(), 1);
        const FakeHttpRequest& r = server().requests().first();
        EXPECT_EQ(r.segments, (QStringList{"markets", "messages", id, "reports"})) << id.toStdString();
        EXPECT_TRUE(r.rawQuery.isEmpty()) << r.target.constData();
    }
}

TEST_F(ServiceTransportTest, DotSegmentsAreRefusedBeforeSending) {
    for (const QString& id : {QStringLiteral(".."), QStringLiteral("."), QString()}) {
        const auto r = report(id);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind(), CommunityServiceError::Kind::transport);
    }
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(ServiceTransportTest, QueryValuesArriveUnchanged) {
    const QString token = service.signUp("alice");
    const QString cursor = QStringLiteral("page=1&of=x y+z/é?#%");
    awaitResult<CommunityAPI::LedgerEnvelope>([&](QObject* c, CommunityCompletion<CommunityAPI::LedgerEnvelope> d) {
        api->fetchLedger(token, 100, cursor, c, d);
    });
    const FakeHttpRequest r = onlyRequest("GET", "points/ledger");
    EXPECT_EQ(r.query, (QList<std::pair<QString, QString>>{{"limit", "100"}, {"cursor", cursor}}));
}

TEST_F(ServiceTransportTest, RedirectsAreNotFollowed) {
    FakeHttpServer other;
    ASSERT_TRUE(other.listen());
    const QByteArray elsewhere = other.baseURL().toEncoded() + "/account";
    server().scriptFault("GET", "account", FakeFault::redirect(302, elsewhere));
    server().scriptFault("POST", "points/heartbeat", FakeFault::redirect(307, elsewhere));

    const auto get = awaitResult<CommunityAccount>(
        [&](QObject* c, CommunityCompletion<CommunityAccount> d) { api->fetchAccount("secret-token", c, d); });
    const auto post = awaitResult<CommunityAPI::HeartbeatEnvelope>(
        [&](QObject* c, CommunityCompletion<CommunityAPI::HeartbeatEnvelope> d) { api->heartbeat("secret-token", 0, c, d); });
    ASSERT_FALSE(get.ok());
    EXPECT_EQ(get.error(), CommunityServiceError::server(302, "http_302"));
    ASSERT_FALSE(post.ok());
    EXPECT_EQ(post.error().statusCode(), 307);
    // A followed redirect would have ended only after the other server
    // answered, so it would have logged the request by now.
    EXPECT_TRUE(other.requests().isEmpty());
}

// The reply is due well after the deadline; both clocks run on this thread,
// whose timers fire in the order they fall due however busy the machine is,
// so the deadline always ends the request first.
TEST_F(ServiceTransportTest, TimeOutIsItsOwnErrorAndBoundsTheRequest) {
    CommunityAPI quick(service.baseURL(), std::chrono::milliseconds(300));
    server().scriptFault("GET", "account", FakeFault::delay(3000));
    const auto r = awaitResult<CommunityAccount>(
        [&](QObject* c, CommunityCompletion<CommunityAccount> d) { quick.fetchAccount("t", c, d); });
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), CommunityServiceError::Kind::requestTimedOut);
}

TEST_F(ServiceTransportTest, AnEndlessReplyIsAbortedAtTheSizeLimit) {
    ServiceTransport transport(service.baseURL(), std::chrono::milliseconds(kTestDeadlineMs));
    for (const QByteArray& method : {QByteArray("GET"), QByteArray("POST")}) {
        SCOPED_TRACE(method.constData());
        server().scriptFault(method, "points/anything", FakeFault::endlessBody());
        const qint64 sentBefore = server().streamedBytes();
        std::optional<ServiceOutcome> outcome;
        QObject context;
        transport.send({method, {"points", "anything"}, {}, {{"Accept", "application/json"}}, std::nullopt},
                       &context, [&](const ServiceOutcome& o) { outcome = o; });
        EXPECT_EVENTUALLY(outcome.has_value());
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->kind, ServiceOutcome::Kind::failed);
        EXPECT_TRUE(outcome->body.isEmpty());
        EXPECT_TRUE(outcome->failure.contains("larger than 4 MiB")) << outcome->failure.toStdString();
        // The client hung up: the server's endless body stopped soon after the limit.
        EXPECT_EVENTUALLY_EQ(server().activeStreams(), 0);
        EXPECT_LT(server().streamedBytes() - sentBefore, 4 * ServiceTransport::maxReplyBytes);
    }
}

TEST_F(ServiceTransportTest, ADeclaredLengthAboveTheLimitIsRefusedAtOnce) {
    server().route("GET", "huge", [](const FakeHttpRequest&, const QHash<QString, QString>&) {
        return FakeHttpResponse::json(200, QByteArray(ServiceTransport::maxReplyBytes + 1, ' '));
    });
    ServiceTransport transport(service.baseURL(), std::chrono::milliseconds(kTestDeadlineMs));
    std::optional<ServiceOutcome> outcome;
    transport.send({"GET", {"huge"}, {}, {{"Accept", "application/json"}}, std::nullopt}, &transport,
                   [&](const ServiceOutcome& o) { outcome = o; });
    EXPECT_EVENTUALLY(outcome.has_value());
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->kind, ServiceOutcome::Kind::failed);
    // Exactly at the limit is still a reply.
    server().route("GET", "huge", [](const FakeHttpRequest&, const QHash<QString, QString>&) {
        return FakeHttpResponse::json(200, QByteArray(ServiceTransport::maxReplyBytes, ' '));
    });
    outcome.reset();
    transport.send({"GET", {"huge"}, {}, {{"Accept", "application/json"}}, std::nullopt}, &transport,
                   [&](const ServiceOutcome& o) { outcome = o; });
    EXPECT_EVENTUALLY(outcome.has_value());
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->kind, ServiceOutcome::Kind::reply);
    EXPECT_EQ(outcome->body.size(), ServiceTransport::maxReplyBytes);
}

// A reply that keeps coming a byte at a time must not hold the caller past
// its deadline, which counts from the send.
TEST_F(ServiceTransportTest, ATricklingReplyEndsAtTheDeadline) {
    server().scriptFault("GET", "account", FakeFault::trickle(50));
    CommunityAPI quick(service.baseURL(), std::chrono::milliseconds(1500));
    const auto r = awaitResult<CommunityAccount>(
        [&](QObject* c, CommunityCompletion<CommunityAccount> d) { quick.fetchAccount("t", c, d); });
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), CommunityServiceError::Kind::requestTimedOut);
    EXPECT_GT(server().streamedBytes(), 0);  // bytes did arrive meanwhile
    EXPECT_EVENTUALLY_EQ(server().activeStreams(), 0);
}

TEST_F(ServiceTransportTest, ServerTextsAreOneShortLine) {
    EXPECT_EQ(serverTextForDisplay("login_required"), "login_required");
    EXPECT_EQ(serverTextForDisplay("  two\r\nlines\tand\x01more  "), "two lines and more");
    const QString long_ = serverTextForDisplay(QString(100000, u'x'));
    EXPECT_EQ(long_.size(), maxServerTextLength);
    EXPECT_TRUE(long_.endsWith(QChar(0x2026)));
    EXPECT_EQ(serverTextForDisplay(QString(maxServerTextLength, u'y')), QString(maxServerTextLength, u'y'));

    // A page of HTML as the error code reaches the caller as one short line.
    const QString page = "<html>\n<body>" + QString(1024 * 1024, u'e') + "</body></html>";
    server().scriptFault("GET", "account", FakeFault::reply(500, QJsonDocument(QJsonObject{{"error", page}}).toJson()));
    const auto r = awaitResult<CommunityAccount>(
        [&](QObject* c, CommunityCompletion<CommunityAccount> d) { api->fetchAccount("t", c, d); });
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code().size(), maxServerTextLength);
    EXPECT_TRUE(r.error().code().startsWith("<html> <body>eee"));
}

TEST_F(ServiceTransportTest, AContextDestroyedMidRequestGetsNoCompletion) {
    server().scriptFault("GET", "account", FakeFault::delay(800));
    int completions = 0;
    auto* context = new QObject;
    api->fetchAccount("t", context, [&](CommunityResult<CommunityAccount>) { ++completions; });
    EXPECT_EVENTUALLY_EQ(server().requests().size(), 1);
    delete context;
    // Past the moment the reply was due, and past its arrival: a request sent
    // after it has had its own reply.
    EXPECT_EVENTUALLY_EQ(server().answeredRequests(), 1);
    awaitResult<CommunityAccount>(
        [&](QObject* c, CommunityCompletion<CommunityAccount> d) { api->fetchAccount("t", c, d); });
    EXPECT_EQ(completions, 0);
}

TEST_F(ServiceTransportTest, BrokenTransfersAreTransportFailures) {
    const QString token = service.signUp("alice");
    // Qt's HTTP stack resends a GET once when the connection closes before
    // any reply; POSTs it does not resend.
    server().scriptFault("GET", "account", FakeFault::drop(), 2);
    const auto dropped = awaitResult<CommunityAccount>(
        [&](QObject* c, CommunityCompletion<CommunityAccount> d) { api->fetchAccount(token, c, d); });
    ASSERT_FALSE(dropped.ok());
    EXPECT_EQ(dropped.error().kind(), CommunityServiceError::Kind::transport);
    EXPECT_FALSE(dropped.error().text().isEmpty());

    server().clearFaults();
    server().scriptFault("GET", "account", FakeFault::truncatedBody());
    const auto truncated = awaitResult<CommunityAccount>(
        [&](QObject* c, CommunityCompletion<CommunityAccount> d) { api->fetchAccount(token, c, d); });
    ASSERT_FALSE(truncated.ok());
    EXPECT_EQ(truncated.error().kind(), CommunityServiceError::Kind::transport);
}

TEST_F(ServiceTransportTest, NothingReachesANonLoopbackHttpAddress) {
    CommunityAPI refused(QUrl("http://points.example.com/markets"), std::chrono::milliseconds(300));
    EXPECT_FALSE(refused.baseURL().has_value());
    const auto r = awaitResult<CommunityAccount>(
        [&](QObject* c, CommunityCompletion<CommunityAccount> d) { refused.fetchAccount("t", c, d); });
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), CommunityServiceError::Kind::transport);
    EXPECT_TRUE(r.error().text().contains("address")) << r.error().text().toStdString();
}

TEST_F(ServiceTransportTest, CookiesAreNeitherKeptNorSent) {
    const QString token = service.signUp("alice");
    FakeFault withCookie = FakeFault::reply(
        200, R"({"account":{"id":"a","nickname":"n","pointsBalance":1,"pointsEarnedTotal":1,"leaderboardVisible":true}})");
    withCookie.response.headers.append({QByteArray("Set-Cookie"), QByteArray("sid=abc; Path=/")});
    server().scriptFault("GET", "account", withCookie);
    for (int i = 0; i < 2; ++i)
        ASSERT_OK(awaitResult<CommunityAccount>(
            [&](QObject* c, CommunityCompletion<CommunityAccount> d) { api->fetchAccount(token, c, d); }));
    for (const FakeHttpRequest& r : server().requests()) EXPECT_FALSE(r.hasHeader("Cookie"));
}

TEST_F(ServiceTransportTest, LineBreaksInHeaderValuesAreRefused) {
    const auto r = awaitResult<CommunityAccount>([&](QObject* c, CommunityCompletion<CommunityAccount> d) {
        api->fetchAccount("abc\r\nX-Injected: 1", c, d);
    });
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), CommunityServiceError::Kind::transport);
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(ServiceTransportTest, GamesStyleUseGivesRawOutcomes) {
    ServiceTransport transport(service.baseURL(), std::chrono::milliseconds(kTestDeadlineMs));
    ServiceRequest request{"GET", {"nowhere"}, {}, {{"Accept", "application/json"}}, std::nullopt};
    QObject context;
    std::optional<ServiceOutcome> outcome;
    transport.send(request, &context, [&](const ServiceOutcome& o) { outcome = o; });
    EXPECT_FALSE(outcome.has_value());  // never before the call returns
    EXPECT_EVENTUALLY(outcome.has_value());
    EXPECT_EQ(outcome->kind, ServiceOutcome::Kind::reply);
    EXPECT_EQ(outcome->statusCode, 404);
    EXPECT_EQ(outcome->body, R"({"error":"not_found"})");
}

}  // namespace
