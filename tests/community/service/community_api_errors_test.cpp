/*
 * Checks how CommunityAPI turns replies it cannot use into CommunityServiceError values. Every
 * case goes through fetchAccount against a fake service whose replies are scripted one at a time.
 * Table-driven cases pin down the order of mapping: the status code first, then an error code in
 * the body, then strict JSON decoding of successful bodies. Further tests cover a malformed body,
 * an unreachable host, and which request headers are sent, in what order.
 */
#include "community_test_support.h"

namespace {

using Kind = CommunityServiceError::Kind;

class CommunityAPIErrorsTest : public FakeServiceFixture {
protected:
    // Wraps api->fetchAccount in awaitResult so each case below reads as a single call.
    CommunityResult<CommunityAccount> fetchAccount(const QString& token = QStringLiteral("t")) {
        return awaitResult<CommunityAccount>(
            [&](QObject* c, CommunityCompletion<CommunityAccount> d) { api->fetchAccount(token, c, d); });
    }
};

// A minimal account reply with every required key; success cases check its pointsEarnedTotal of 2.
constexpr const char* kAccount =
    R"({"account":{"id":"a","nickname":"n","pointsBalance":1,"pointsEarnedTotal":2,"leaderboardVisible":false}})";

// Only 200 to 299 decode; 300 fails with http_300 even with a valid body. A string "error" in the
// body becomes the code, and anything else falls back to "http_<status>". Any 401 or 403 ends the
// session, as do session_expired and login_required at any status.
TEST_F(CommunityAPIErrorsTest, RepliesMapOntoErrorsByStatusThenBody) {
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        std::optional<CommunityServiceError> expected;  // absent: success
        bool endsSession;
    };
    // Extra keys are ignored, but a missing required key, here pointsEarnedTotal, is a decoding
    // failure.
    const Case cases[] = {
        {"200 empty", 200, "", CommunityServiceError::decoding({}), false},
        {"200 extra keys", 200, R"({"account":{"id":"a","nickname":"n","pointsBalance":1,"pointsEarnedTotal":2,
                                    "leaderboardVisible":false,"avatar":"x"},"motd":"hi"})", std::nullopt, false},
        {"200 missing key", 200, R"({"account":{"id":"a","nickname":"n","pointsBalance":1}})",
         CommunityServiceError::decoding({}), false},
        {"299 success", 299, kAccount, std::nullopt, false},
        {"300 failure", 300, kAccount, CommunityServiceError::server(300, "http_300"), false},
        {"500 session_expired", 500, R"({"error":"session_expired"})",
         CommunityServiceError::server(500, "session_expired"), true},
        {"502 html", 502, "<html><body>Bad gateway</body></html>", CommunityServiceError::server(502, "http_502"),
         false},
        {"401 any code", 401, R"({"error":"whatever"})", CommunityServiceError::server(401, "whatever"), true},
        {"403 empty", 403, "", CommunityServiceError::server(403, "http_403"), true},
        {"404 login_required", 404, R"({"error":"login_required"})",
         CommunityServiceError::server(404, "login_required"), true},
        {"402 other code", 402, R"({"error":"insufficient_points"})",
         CommunityServiceError::server(402, "insufficient_points"), false},
        {"400 numeric error", 400, R"({"error":42})", CommunityServiceError::server(400, "http_400"), false},
        {"500 null error", 500, R"({"error":null})", CommunityServiceError::server(500, "http_500"), false},
        {"409 no error key", 409, R"({"message":"x"})", CommunityServiceError::server(409, "http_409"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().scriptFault("GET", "account", FakeFault::reply(c.status, c.body));
        const auto r = fetchAccount();
        if (!c.expected) {
            ASSERT_OK(r);
            EXPECT_EQ(r.value().pointsEarnedTotal, 2);
            continue;
        }
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind(), c.expected->kind());
        // Server errors are compared whole; decoding errors only by kind and non-empty text, since
        // that text is the decoder's own description.
        if (c.expected->kind() == Kind::server) {
            EXPECT_EQ(r.error(), *c.expected);
        } else {
            EXPECT_FALSE(r.error().text().isEmpty());  // the decoder's description
        }
        EXPECT_EQ(r.error().endsSession(), c.endsSession);
    }
}

// Bodies that a lenient JSON parser would take, each a decoding failure; an
// error reply built the same way names no code.
TEST_F(CommunityAPIErrorsTest, RepliesThatAreNotStrictJsonAreDecodingFailures) {
    const QByteArray account = R"({"id":"a","nickname":"n","pointsBalance":1,"pointsEarnedTotal":2,)"
                               R"("leaderboardVisible":false})";
    struct Case {
        const char* name;
        QByteArray body;
        const char* problem;
    };
    // Each body adds one flaw to an otherwise valid reply, and problem is a phrase the error text
    // must contain. The 64-bit case swaps pointsBalance 1 for -9223372036854775809, one below the
    // smallest qint64.
    const Case cases[] = {
        {"control character", R"({"motd":"a)" "\x01" R"(b","account":)" + account + "}", "control character"},
        {"invalid escape", R"({"motd":"\q","account":)" + account + "}", "invalid escape"},
        {"leading point", R"({"motd":.5,"account":)" + account + "}", "where a value belongs"},
        {"trailing point", R"({"motd":2.,"account":)" + account + "}", "after its point"},
        {"byte order mark", "\xEF\xBB\xBF" R"({"account":)" + account + "}", "byte order mark"},
        {"trailing garbage", R"({"account":)" + account + "}x", "data after the value"},
        {"integer beyond 64 bits",
         R"({"account":)" + QByteArray(account).replace(":1,", ":-9223372036854775809,") + "}", "beyond 64 bits"},
    };
    // The unspoiled body decodes, so each later failure is caused by its flaw alone.
    server().scriptFault("GET", "account", FakeFault::reply(200, R"({"account":)" + account + "}"));
    ASSERT_OK(fetchAccount());  // the body every case spoils
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().scriptFault("GET", "account", FakeFault::reply(200, c.body));
        const auto r = fetchAccount();
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind(), Kind::decoding);
        EXPECT_TRUE(r.error().text().contains(QLatin1String(c.problem))) << qPrintable(r.error().text());
    }

    // The trailing comma makes this error reply invalid strict JSON, so its code is ignored and
    // the status fallback http_400 is used.
    server().scriptFault("GET", "account", FakeFault::reply(400, R"({"error":"bad_request"},)"));
    const auto refused = fetchAccount();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), CommunityServiceError::server(400, "http_400"));
}

TEST_F(CommunityAPIErrorsTest, MalformedBodyIsADecodingFailureThatTellsNoBody) {
    server().scriptFault("GET", "account", FakeFault::malformedBody());
    const auto r = fetchAccount();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), Kind::decoding);
    // The error text must not echo the reply's content.
    EXPECT_FALSE(r.error().errorDescription().contains("a1"));  // no reply content in the text
}

TEST_F(CommunityAPIErrorsTest, UnreachableServiceIsATransportFailure) {
    QUrl closed;
    {
        FakeHttpServer briefly;
        ASSERT_TRUE(briefly.listen());
        closed = briefly.baseURL();
    }  // nothing listens on that port any more
    // A fresh client with the fixture's timeout; the connection failure is reported as a transport
    // error, not a timeout.
    CommunityAPI client(closed, timeout);
    const auto r = awaitResult<CommunityAccount>(
        [&](QObject* c, CommunityCompletion<CommunityAccount> d) { client.fetchAccount("t", c, d); });
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), Kind::transport);
    EXPECT_FALSE(r.error().text().isEmpty());
}

TEST_F(CommunityAPIErrorsTest, HeadersComeInOrderAndOnlyWhenTheirValueIsGiven) {
    const QString token = service.signUp("alice");
    awaitResult<PokerSettlementReceipt>([&](QObject* c, CommunityCompletion<PokerSettlementReceipt> d) {
        api->settlePokerHand(token, "hand-1", 5, c, d);
    });
    // Filtering to these six names ignores headers the transport adds itself, so the comparison
    // checks only their relative order.
    const QList<QByteArray> ours{"Accept", "Cache-Control", "Pragma", "Content-Type", "Authorization",
                                 "Idempotency-Key"};
    const FakeHttpRequest settle = onlyRequest("POST", "points/poker/settle");
    QList<QByteArray> seen;
    for (const QByteArray& name : settle.headerNames())
        if (ours.contains(name)) seen.append(name);
    EXPECT_EQ(seen, ours);
    EXPECT_EQ(settle.header("Accept"), "application/json");
    EXPECT_EQ(settle.header("Cache-Control"), "no-store");
    EXPECT_EQ(settle.header("Pragma"), "no-cache");
    EXPECT_EQ(settle.header("Content-Type"), "application/json");
    EXPECT_EQ(settle.header("Authorization"), "Bearer " + token.toUtf8());

    // No body, no token, no key: none of their fields.
    awaitResult<CommunityAPI::LeaderboardEnvelope>(
        [&](QObject* c, CommunityCompletion<CommunityAPI::LeaderboardEnvelope> d) {
            api->fetchLeaderboard(std::nullopt, c, d);
        });
    // No body, no token and no key: none of Content-Type, Authorization or Idempotency-Key is
    // sent.
    const FakeHttpRequest board = onlyRequest("GET", "leaderboard");
    EXPECT_FALSE(board.hasHeader("Content-Type"));
    EXPECT_FALSE(board.hasHeader("Authorization"));
    EXPECT_FALSE(board.hasHeader("Idempotency-Key"));
    EXPECT_TRUE(board.body.isEmpty());

    // An empty token still sends the field, with nothing after "Bearer".
    fetchAccount(QString());
    const FakeHttpRequest empty = onlyRequest("GET", "account");
    EXPECT_TRUE(empty.hasHeader("Authorization"));
    EXPECT_EQ(empty.header("Authorization"), "Bearer");  // the server trims the trailing space
}

}  // namespace
