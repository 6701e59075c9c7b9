/*
 * Tests the Kestova game API client against a fake points service served over a real local HTTP
 * server. They cover the headers, idempotency keys and JSON bodies it sends, how it decodes spider
 * and card-collection replies, and how HTTP statuses, bad bodies and dropped connections become
 * KestovaGameAPIError values. SetUp signs up one player, and the wait helper runs each
 * asynchronous call in a local event loop until its callback fires or the deadline passes. Tests
 * reach the fake state through account(), games() and serverGame() to seed balances, boards,
 * scripted cards and daily counters before a call.
 */
#include "games/hub/kestova_game_api_client.h"
#include "support/fake_service/fake_points_service.h"
#include "support/fake_service/games_state.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/eventually.h"

// Lets gtest show QString values as UTF-8 text in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

namespace {

using Kind = KestovaGameAPIError::Kind;

class GameClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(service.start());
        token = service.signUp("player1");
        // The account id comes from the session that signUp created; the token is what requests
        // send as the bearer.
        accountId = service.state().session(token)->accountId;
        client = std::make_unique<KestovaGameAPIClient>(service.baseURL());
    }

    // These return references into the fake state. serverGame dereferences the stored game, so it
    // is only usable after a game has been started.
    FakeAccount& account() { return *service.state().accountById(accountId); }
    FakeGamesState& games() { return service.state().extension<FakeGamesState>(); }
    FakeSpiderGame& serverGame() { return *games().spider[accountId].game; }

    // Runs one call and waits for its completion.
    template <typename T, typename Call>
    KestovaGameResult<T> wait(Call call) {
        // Kept as an optional so a missing completion can be told apart from any result.
        std::optional<KestovaGameResult<T>> result;
        QEventLoop loop;
        // The loop doubles as the call's context object, and the callback stores the result and
        // ends the loop.
        call(&loop, [&](KestovaGameResult<T> r) {
            result = std::move(r);
            loop.quit();
        });
        // The deadline ends the loop if no callback comes, so a lost completion fails the test
        // instead of hanging it.
        QTimer::singleShot(kTestDeadlineMs, &loop, &QEventLoop::quit);
        loop.exec();
        if (!result) {
            ADD_FAILURE() << "no completion";
            // An error value is returned so the caller can continue after the failure is recorded.
            return KestovaGameAPIError::invalidResponse();
        }
        return std::move(*result);
    }

    KestovaGameResult<KestovaSpiderResponse> status() {
        return wait<KestovaSpiderResponse>([&](QObject* ctx, auto done) { client->spiderStatus(token, ctx, done); });
    }
    KestovaGameResult<KestovaSpiderResponse> start(qint64 stake) {
        // Each call takes a fresh request id, and the header test shows it becomes the
        // Idempotency-Key.
        return wait<KestovaSpiderResponse>([&](QObject* ctx, auto done) { client->startSpider(stake, token, KestovaGameAPIClient::newRequestID(), ctx, done); });
    }
    KestovaGameResult<KestovaSpiderResponse> action(const QString& path, const QJsonObject& body, const QString& gameID) {
        return wait<KestovaSpiderResponse>(
            [&](QObject* ctx, auto done) { client->spiderAction(path, body, gameID, token, KestovaGameAPIClient::newRequestID(), ctx, done); });
    }
    KestovaGameResult<KestovaSpiderResponse> move(const QString& gameID, int from, int index, int to) {
        return action("points/spider/move", {{"fromColumn", from}, {"cardIndex", index}, {"toColumn", to}}, gameID);
    }
    KestovaGameResult<CardDrawResult> draw(CardCollectionKind kind) {
        return wait<CardDrawResult>([&](QObject* ctx, auto done) { client->drawCard(kind, token, KestovaGameAPIClient::newRequestID(), ctx, done); });
    }

    // Starts a game and replaces its board with the given one.
    QString startWithBoard(FakeSpiderBoard board, qint64 stake = 100) {
        // The start must succeed so that serverGame() has a game whose board can be replaced.
        const auto started = start(stake);
        EXPECT_TRUE(std::holds_alternative<KestovaSpiderResponse>(started));
        serverGame().board = std::move(board);
        return serverGame().id;
    }

    static const KestovaSpiderResponse& reply(const KestovaGameResult<KestovaSpiderResponse>& result) {
        // On failure a static empty response is returned, so later field reads in the test still
        // run after the failure is recorded.
        static const KestovaSpiderResponse empty;
        if (const auto* value = std::get_if<KestovaSpiderResponse>(&result))
            return *value;
        ADD_FAILURE() << "failed: " << std::get<KestovaGameAPIError>(result).errorDescription().toStdString();
        return empty;
    }

    template <typename T>
    static KestovaGameAPIError error(const KestovaGameResult<T>& result) {
        // A default error is returned when the call succeeded, so comparisons fail instead of
        // crashing.
        if (const auto* error = std::get_if<KestovaGameAPIError>(&result))
            return *error;
        ADD_FAILURE() << "the call succeeded";
        return {};
    }

    FakePointsService service;
    QString token;
    QString accountId;
    std::unique_ptr<KestovaGameAPIClient> client;
};

FakeSpiderCard up(const char* suit, int rank) { return {suit, rank, true}; }
FakeSpiderCard down(const char* suit, int rank) { return {suit, rank, false}; }

// Checks the suffix of idempotency keys: a UUID with lowercase hex digits only.
const QRegularExpression kLowercaseUuid("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");

TEST_F(GameClientTest, RequestsCarryTheirHeadersAndKeys) {
    status();
    const QString gameID = reply(start(50)).spider.game->id;
    move(gameID, 0, 0, 1);  // the service may refuse it; the request is what counts here
    draw(CardCollectionKind::anime);
    draw(CardCollectionKind::anime);
    wait<CardCollectionStatus>([&](QObject* ctx, auto done) { client->collectionStatus(CardCollectionKind::drama, token, ctx, done); });

    const FakeHttpServer& server = service.server();
    // A GET carries Accept and the bearer token but no content type, no idempotency key and no
    // body.
    const FakeHttpRequest get = server.requestsTo("GET", "points/spider").first();
    EXPECT_EQ(get.header("Accept"), "application/json");
    EXPECT_EQ(get.header("Authorization"), "Bearer " + token.toUtf8());
    EXPECT_FALSE(get.hasHeader("Content-Type"));
    EXPECT_FALSE(get.hasHeader("Idempotency-Key"));
    EXPECT_EQ(get.body, "");

    // The 22 characters cut by mid(22) are exactly the "kestova-spider-action-" prefix, which
    // leaves only the UUID. The body joins the game id with the move fields.
    const FakeHttpRequest moved = server.requestsTo("POST", "points/spider/move").first();
    EXPECT_EQ(moved.header("Content-Type"), "application/json");
    EXPECT_EQ(moved.header("Authorization"), "Bearer " + token.toUtf8());
    const QString moveKey = QString::fromUtf8(moved.header("Idempotency-Key"));
    ASSERT_TRUE(moveKey.startsWith("kestova-spider-action-"));
    EXPECT_TRUE(kLowercaseUuid.match(moveKey.mid(22)).hasMatch()) << moveKey.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(moved.body).object(),
              (QJsonObject{{"gameId", gameID}, {"fromColumn", 0}, {"cardIndex", 0}, {"toColumn", 1}}));

    // The start body is compact JSON holding only the stake.
    const FakeHttpRequest started = server.requestsTo("POST", "points/spider/start").first();
    EXPECT_TRUE(started.header("Idempotency-Key").startsWith("kestova-spider-start-"));
    EXPECT_EQ(started.body, R"({"stake":50})");

    // Each draw has its own key, and the draw POST is sent without a content type.
    const QList<FakeHttpRequest> draws = server.requestsTo("POST", "points/anime/draw");
    ASSERT_EQ(draws.size(), 2);
    EXPECT_TRUE(draws[0].header("Idempotency-Key").startsWith("kestova-anime-draw-"));
    EXPECT_NE(draws[0].header("Idempotency-Key"), draws[1].header("Idempotency-Key"));
    EXPECT_FALSE(draws[0].hasHeader("Content-Type"));
    EXPECT_EQ(server.requestsTo("GET", "points/drama").size(), 1);
}

TEST_F(GameClientTest, WelcomeIsGrantedOnce) {
    auto claim = [&] {
        return wait<KestovaSpiderResponse>([&](QObject* ctx, auto done) { client->claimSpiderWelcome(token, ctx, done); });
    };
    // The first claim grants 1000 points. The second reports no grant with the same amount and
    // leaves the balance alone. The claim carries no idempotency key.
    const qint64 before = account().pointsBalance;
    const auto first = claim();
    EXPECT_EQ(reply(first).welcome, (KestovaSpiderWelcome{true, 1000}));
    EXPECT_EQ(reply(first).spider.pointsBalance, before + 1000);
    EXPECT_EQ(reply(claim()).welcome, (KestovaSpiderWelcome{false, 1000}));
    EXPECT_FALSE(service.server().requestsTo("POST", "points/spider/welcome").first().hasHeader("Idempotency-Key"));
}

TEST_F(GameClientTest, StartDealAndUndoAGame) {
    const auto noGame = status();
    EXPECT_EQ(reply(noGame).spider.game, std::nullopt);
    EXPECT_EQ(reply(noGame).spider.stakeOptions, (QList<qint64>{50, 100, 200, 500, 1000}));

    const auto started = start(100);
    // A new deal has 10 columns and 50 cards in stock, with the bottom card of a column face down
    // and its top card face up.
    ASSERT_TRUE(reply(started).spider.game);
    EXPECT_EQ(reply(started).action, (KestovaSpiderAction{"start", 100, 0, false}));
    const SpiderGame game = spiderGameFromServer(*reply(started).spider.game);
    EXPECT_EQ(game.columns.size(), 10);
    EXPECT_EQ(game.stock.size(), 50);
    EXPECT_TRUE(game.columns[0].last().isFaceUp);
    EXPECT_FALSE(game.columns[0].first().isFaceUp);

    // A deal moves 10 stock cards, one per column, so column 9 ends with 6 cards. The deal body
    // holds just the game id.
    const auto dealt = action("points/spider/deal", {}, game.id);
    const SpiderGame afterDeal = spiderGameFromServer(*reply(dealt).spider.game);
    EXPECT_EQ(afterDeal.stock.size(), 40);
    EXPECT_EQ(afterDeal.columns[9].size(), 6);
    EXPECT_EQ(QJsonDocument::fromJson(service.server().requestsTo("POST", "points/spider/deal").first().body).object(),
              (QJsonObject{{"gameId", game.id}}));

    const qint64 balance = reply(dealt).spider.pointsBalance;
    // In this game an undo costs 100 points and restores the stock to 50. A second undo fails
    // because nothing is left to undo.
    const auto undone = action("points/spider/undo", {}, game.id);
    EXPECT_EQ(reply(undone).action->cost, 100);
    EXPECT_EQ(reply(undone).spider.pointsBalance, balance - 100);
    EXPECT_EQ(reply(undone).spider.game->stockCount, 50);
    EXPECT_EQ(error(action("points/spider/undo", {}, game.id)).errorDescription(), "当前没有可以撤销的操作");
}

TEST_F(GameClientTest, MovesFollowTheServiceRules) {
    // Column 0 holds a face-down clubs 3 under spades 5 and hearts 4. Columns 1 and 2 hold hearts
    // 6 and diamonds 9, and columns 3 and 4 are empty. The board's other two fields are empty.
    const QString gameID = startWithBoard({{{down("clubs", 3), up("spades", 5), up("hearts", 4)},
                                            {up("hearts", 6)},
                                            {up("diamonds", 9)},
                                            {},
                                            {}},
                                           {},
                                           {}});
    // Taking from index 1 would move spades 5 with hearts 4, which mixes suits.
    EXPECT_EQ(error(move(gameID, 0, 1, 1)).code, "mixed_suit_sequence");
    EXPECT_EQ(error(move(gameID, 0, 0, 4)).code, "invalid_spider_move");  // a face-down card
    EXPECT_EQ(error(move(gameID, 0, 1, 1)).errorDescription(), "只能移动同花色、连续递减的牌组");
    // Hearts 4 onto diamonds 9 is refused because the target must be one rank higher.
    EXPECT_EQ(error(move(gameID, 0, 2, 2)).errorDescription(), "目标列顶牌必须比所选牌大一级");
    // An unknown game id is reported with the same text as a state change.
    EXPECT_EQ(error(move("other-game", 0, 2, 3)).errorDescription(), "牌局已在另一台设备更新，已为你同步");

    const auto moved = move(gameID, 0, 2, 3);  // onto the empty column
    const KestovaSpiderGame& game = *reply(moved).spider.game;
    EXPECT_EQ(game.tableau[3], (QList<KestovaSpiderCard>{{SpiderSuit::hearts, 4, true}}));
    EXPECT_EQ(game.moves, 1);
    // The deal is refused while column 4 is still empty.
    EXPECT_EQ(error(action("points/spider/deal", {}, gameID)).errorDescription(), "有空列时不能发下一排牌");
}

TEST_F(GameClientTest, TheEighthRunWinsAndDailyWinsRunOut) {
    FakeSpiderBoard board;
    QList<FakeSpiderCard> run;
    for (int rank = 13; rank >= 2; --rank)
        run.append(up("spades", rank));
    // Column 0 runs spades king down to 2. Column 1 has the spades ace on a face-down card, and
    // seven runs are already complete.
    board.tableau = {run, {down("hearts", 7), up("spades", 1)}};
    board.completedRuns = QList<QString>(7, "hearts");
    const QString gameID = startWithBoard(board, 200);

    // Moving the ace onto the 2 completes the eighth run, which wins the game; the reward of 2000
    // is the stake of 200 times 10.
    const auto won = move(gameID, 1, 1, 0);
    EXPECT_EQ(reply(won).action, (KestovaSpiderAction{"move", 0, 2000, true}));
    EXPECT_TRUE(spiderGameFromServer(*reply(won).spider.game).isWon);
    EXPECT_EQ(reply(won).spider.gamesWon, 1);
    // Further moves on a finished game are refused.
    EXPECT_EQ(error(move(gameID, 1, 0, 0)).errorDescription(), "当前牌局已结束，请同步后重试");

    // Setting 5 daily wins reaches the limit, so starting another game is refused.
    games().spider[accountId].dailyWins = 5;
    EXPECT_EQ(error(start(50)).errorDescription(), "今天已赢满 5 局，请明天再玩 / Daily win limit reached");
}

TEST_F(GameClientTest, StakeAndPointsRefusals) {
    // 70 is not an offered stake. A balance of 999 is one short of a 1000 stake.
    EXPECT_EQ(error(start(70)).errorDescription(), "请选择 50、100、200、500 或 1000 积分档位");
    account().pointsBalance = 999;
    EXPECT_EQ(error(start(1000)).errorDescription(), "Kestova 账号积分不足");

    // This board's other fields are empty, and the deal is refused with the spider_stock_empty
    // text.
    const QString gameID = startWithBoard({{{up("spades", 1)}}, {}, {}});
    EXPECT_EQ(error(action("points/spider/deal", {}, gameID)).errorDescription(), "待发牌库已经用完");
}

TEST_F(GameClientTest, CardCollections) {
    account().pointsBalance = 10000;
    // The next two draws return card 4: the first is new at a cost of 1000, and the second is a
    // second copy.
    games().scriptedCards = {4, 4};
    const auto first = draw(CardCollectionKind::drama);
    ASSERT_TRUE(std::holds_alternative<CardDrawResult>(first));
    const CardDrawResult& drawn = std::get<CardDrawResult>(first);
    EXPECT_EQ(drawn.cardId, 4);
    EXPECT_TRUE(drawn.isNew);
    EXPECT_EQ(drawn.cost, 1000);
    EXPECT_EQ(drawn.status.collection, (QList<CardOwnership>{{4, 1}}));
    const auto second = draw(CardCollectionKind::drama);
    EXPECT_FALSE(std::get<CardDrawResult>(second).isNew);
    EXPECT_EQ(std::get<CardDrawResult>(second).copies, 2);

    const auto status = wait<CardCollectionStatus>(
        [&](QObject* ctx, auto done) { client->collectionStatus(CardCollectionKind::drama, token, ctx, done); });
    ASSERT_TRUE(std::holds_alternative<CardCollectionStatus>(status));
    EXPECT_EQ(std::get<CardCollectionStatus>(status), std::get<CardDrawResult>(second).status);
    // After two draws, 3 drama draws are left. Three more use them up, while anime draws are
    // counted on their own.
    EXPECT_EQ(std::get<CardCollectionStatus>(status).drawsRemaining, 3);

    for (int i = 0; i < 3; ++i)
        draw(CardCollectionKind::drama);
    EXPECT_EQ(error(draw(CardCollectionKind::drama)).errorDescription(), "今天的抽卡次数已用完");
    EXPECT_TRUE(std::holds_alternative<CardDrawResult>(draw(CardCollectionKind::anime)));

    // A scripted 503 with card_draw_unavailable gives the draw-specific text.
    service.server().scriptFault("POST", "points/anime/draw", FakeFault::status(503, "card_draw_unavailable"));
    EXPECT_EQ(error(draw(CardCollectionKind::anime)).errorDescription(), "本次抽卡未完成，请稍后重试");
}

TEST_F(GameClientTest, RepliesAndFailuresMapOntoErrors) {
    struct Case {
        const char* name;
        FakeFault fault;
        KestovaGameAPIError expected;
        const char* text;
    };
    // The error kind depends on both body and status. A 2xx body that can't be decoded, including
    // an invalid escape or a stock of a billion, is an invalid response. A 403 with unauthorized
    // means the session expired, but a 401 with no body does not. When no error code can be read,
    // the code becomes HTTP_ plus the status.
    const Case cases[] = {
        {"200 without the record", FakeFault::reply(200, R"({"cards":{}})"), KestovaGameAPIError::invalidResponse(),
         "Kestova 返回了无法识别的数据"},
        {"200 that is not JSON", FakeFault::malformedBody(), KestovaGameAPIError::invalidResponse(), nullptr},
        {"300", FakeFault::reply(300, ""), KestovaGameAPIError::server("HTTP_300"), nullptr},
        {"403 unauthorized", FakeFault::status(403, "unauthorized"), KestovaGameAPIError::sessionExpired(),
         "登录已过期，请重新登录"},
        {"401 with an empty body", FakeFault::reply(401, ""), KestovaGameAPIError::server("HTTP_401"),
         "Kestova 服务暂时不可用（HTTP_401）"},
        {"409 state changed", FakeFault::status(409, "spider_state_changed"),
         KestovaGameAPIError::server("spider_state_changed"), "牌局已在另一台设备更新，已为你同步"},
        {"500 with a null code", FakeFault::reply(500, R"({"error":null})"), KestovaGameAPIError::server("HTTP_500"),
         nullptr},
        {"502 with a text body", FakeFault::reply(502, "Bad Gateway", "text/plain"),
         KestovaGameAPIError::server("HTTP_502"), nullptr},
        {"200 that is not strict JSON", FakeFault::reply(200, R"({"spider":{"pointsBalance":7,"gameCost":50,)"
                                                              R"("undoCost":50,"winReward":500,"gamesPlayed":0,)"
                                                              R"("gamesWon":0},"note":"\q"})"),
         KestovaGameAPIError::invalidResponse(), nullptr},
        {"409 that is not strict JSON", FakeFault::reply(409, R"({"error":"spider_state_changed","note":"\q"})"),
         KestovaGameAPIError::server("HTTP_409"), nullptr},
        {"absurd stock", FakeFault::reply(200, R"({"spider":{"pointsBalance":1,"gameCost":50,"undoCost":50,)"
                                                R"("winReward":500,"gamesPlayed":0,"gamesWon":0,"game":{"id":"g",)"
                                                R"("status":"active","version":1,"moves":0,"undos":0,)"
                                                R"("completedRuns":[],"stockCount":1000000000,"tableau":[],)"
                                                R"("startedAt":0}}})"),
         KestovaGameAPIError::invalidResponse(), nullptr},
    };
    for (const Case& c : cases) {
        // Each case replaces the scripted fault for the status read before the call.
        service.server().scriptFault("GET", "points/spider", c.fault);
        const KestovaGameAPIError got = error(status());
        EXPECT_EQ(got, c.expected) << c.name;
        if (c.text) {
            EXPECT_EQ(got.errorDescription(), QString::fromUtf8(c.text)) << c.name;
        }
    }

    // Qt sends a request again once when a kept-alive connection closes.
    service.server().scriptFault("GET", "points/spider", FakeFault::drop(), 2);
    const KestovaGameAPIError dropped = error(status());
    EXPECT_EQ(dropped.kind, Kind::network);
    EXPECT_EQ(dropped.errorDescription(), "无法连接 Kestova，请检查网络后重试；离线卡图仍可浏览");
}

TEST_F(GameClientTest, A299IsSuccess) {
    const QByteArray body = R"({"spider":{"pointsBalance":7,"gameCost":50,"undoCost":50,"winReward":500,)"
                            R"("gamesPlayed":0,"gamesWon":0}})";
    // Any status up to 299 counts as success, so the body is decoded as usual.
    service.server().scriptFault("GET", "points/spider", FakeFault::reply(299, body));
    EXPECT_EQ(reply(status()).spider.pointsBalance, 7);
}

TEST_F(GameClientTest, AnExpiredSessionIsReported) {
    // Expiring the session in the fake state, with no scripted fault, yields the sessionExpired
    // error.
    service.state().session(token)->state = FakeSession::State::expired;
    EXPECT_EQ(error(status()), KestovaGameAPIError::sessionExpired());
}

TEST_F(GameClientTest, ADisallowedBaseAddressSendsNothing) {
    // A base address the client does not accept leaves baseURL empty, so calls fail as network
    // errors without sending a request.
    client = std::make_unique<KestovaGameAPIClient>(QUrl("http://example.com/markets"));
    EXPECT_EQ(client->baseURL(), std::nullopt);
    EXPECT_EQ(error(status()).kind, Kind::network);
    EXPECT_TRUE(service.server().requests().isEmpty());
}

TEST(KestovaGameAPIErrorTest, ServerMessages) {
    // Two move codes share one text. Codes are matched case-sensitively, so Insufficient_Points
    // gets the general service text with the code in parentheses.
    const std::pair<const char*, const char*> cases[] = {
        {"insufficient_points", "Kestova 账号积分不足"},
        {"daily_draw_limit", "今天的抽卡次数已用完"},
        {"card_draw_unavailable", "本次抽卡未完成，请稍后重试"},
        {"invalid_spider_move", "只能移动同花色、连续递减的牌组"},
        {"mixed_suit_sequence", "只能移动同花色、连续递减的牌组"},
        {"spider_stock_empty", "待发牌库已经用完"},
        {"Insufficient_Points", "Kestova 服务暂时不可用（Insufficient_Points）"},
        {"HTTP_502", "Kestova 服务暂时不可用（HTTP_502）"},
    };
    for (auto [code, message] : cases)
        EXPECT_EQ(KestovaGameAPIError::server(code).errorDescription(), QString::fromUtf8(message)) << code;
}

} // namespace
