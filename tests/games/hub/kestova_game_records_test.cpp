/*
 * Checks how the Kestova spider service's JSON replies decode into records, and how a decoded game
 * converts into a local SpiderGame. Small helpers build a well-formed game and status from JSON
 * text. withMember copies one of them with a single member replaced, so each rejection case
 * differs from a valid reply in exactly one place. Every bad game is tried both alone and nested
 * in a full reply, which shows that one unreadable game makes the whole reply fail instead of
 * being dropped.
 */
#include "games/hub/kestova_game_records.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// A parse error fails the current test and prints the offending text; a top-level value that is
// not an object comes back as an empty object.
QJsonObject parse(const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.constData();
    return document.object();
}

// A valid game that also carries edge cases: a hidden card with no suit or rank members, one with
// explicit nulls, an empty column, and an unknown "extra" member that decoding must tolerate.
QJsonObject serverGame() {
    return parse(R"({"id":"g1","status":"active","version":7,"stake":100,"moves":3,"undos":1,
        "completedRuns":["hearts"],"stockCount":2,"startedAt":1000000,"extra":"ignored",
        "tableau":[[{"faceUp":false},{"suit":"clubs","rank":12,"faceUp":true}],[],
                   [{"suit":null,"rank":null,"faceUp":false}]]})");
}

// The game is attached only when non-empty, so statusWith({}) yields a status with no "game"
// member at all, which must decode to an empty optional rather than fail.
QJsonObject statusWith(const QJsonObject& game) {
    QJsonObject status = parse(R"({"pointsBalance":900,"gameCost":50,"undoCost":50,"winReward":500,
        "gamesPlayed":4,"gamesWon":1,"stakeOptions":[50,100,200,500,1000],"dailyResetsAt":1714608000000})");
    if (!game.isEmpty())
        status["game"] = game;
    return status;
}

// The object is taken by value, so the shared fixture stays untouched and each case gets its own
// copy.
QJsonObject withMember(QJsonObject object, const char* key, const QJsonValue& value) {
    object[key] = value;
    return object;
}

TEST(KestovaGameRecordsTest, DecodesAReplyWithAndWithoutAGame) {
    const auto reply = KestovaSpiderResponse::fromJson(QJsonObject{
        {"spider", statusWith(serverGame())},
        {"action", parse(R"({"type":"move","cost":0,"reward":1000,"won":true})")},
        {"welcome", QJsonValue()}});
    ASSERT_TRUE(reply);
    ASSERT_TRUE(reply->spider.game);
    const KestovaSpiderGame& game = *reply->spider.game;
    // Hidden cards decode the same whether suit and rank are missing (column 0) or null (column
    // 2).
    EXPECT_EQ(game.tableau[0][0], (KestovaSpiderCard{std::nullopt, std::nullopt, false}));
    EXPECT_EQ(game.tableau[0][1], (KestovaSpiderCard{SpiderSuit::clubs, 12, true}));
    EXPECT_EQ(game.tableau[2][0], (KestovaSpiderCard{std::nullopt, std::nullopt, false}));
    EXPECT_EQ(game.completedRuns, QList<SpiderSuit>{SpiderSuit::hearts});
    // Members absent from the JSON, such as winReward and winMultiplier, decode as empty
    // optionals, and a null "welcome" does the same.
    EXPECT_EQ(game.winReward, std::nullopt);
    EXPECT_EQ(reply->spider.stakeOptions, (QList<qint64>{50, 100, 200, 500, 1000}));
    EXPECT_EQ(reply->spider.winMultiplier, std::nullopt);
    EXPECT_EQ(reply->action, (KestovaSpiderAction{"move", 0, 1000, true}));
    EXPECT_EQ(reply->welcome, std::nullopt);

    const auto noGame = KestovaSpiderResponse::fromJson(QJsonObject{{"spider", statusWith({})}});
    ASSERT_TRUE(noGame);
    EXPECT_EQ(noGame->spider.game, std::nullopt);
}

TEST(KestovaGameRecordsTest, RejectsUnreadableAndAbsurdReplies) {
    // Two decks hold 104 cards, so 105 cards in one column, or 105 columns, is more than any real
    // deal could produce.
    QJsonObject hugeColumn = serverGame();
    QJsonArray cards;
    for (int i = 0; i < 105; ++i)
        cards.append(QJsonObject{{"faceUp", false}});
    hugeColumn["tableau"] = QJsonArray{cards};
    QJsonObject manyColumns = serverGame();
    QJsonArray columns;
    for (int i = 0; i < 105; ++i)
        columns.append(QJsonArray());
    manyColumns["tableau"] = columns;

    struct Case { const char* name; QJsonObject game; };
    const Case cases[] = {
        {"unknown suit in a completed run", withMember(serverGame(), "completedRuns", QJsonArray{"hearts", "stars"})},
        {"unknown card suit", withMember(serverGame(), "tableau", parse(R"({"t":[[{"suit":"Spades","rank":1,"faceUp":true}]]})")["t"])},
        {"rank 0", withMember(serverGame(), "tableau", parse(R"({"t":[[{"suit":"spades","rank":0,"faceUp":true}]]})")["t"])},
        {"rank 14", withMember(serverGame(), "tableau", parse(R"({"t":[[{"suit":"spades","rank":14,"faceUp":true}]]})")["t"])},
        {"card without faceUp", withMember(serverGame(), "tableau", parse(R"({"t":[[{"suit":"spades","rank":3}]]})")["t"])},
        {"negative stock", withMember(serverGame(), "stockCount", -1)},
        {"stock beyond two decks", withMember(serverGame(), "stockCount", 105)},
        {"stock in the billions", withMember(serverGame(), "stockCount", 4e9)},
        {"tableau beyond two decks", hugeColumn},
        {"absurd number of columns", manyColumns},
        {"start time out of range", withMember(serverGame(), "startedAt", 9.1e18)},
        {"missing version", [] { QJsonObject g = serverGame(); g.remove("version"); return g; }()},
        {"text where an integer belongs", withMember(serverGame(), "moves", "3")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KestovaSpiderGame::fromJson(c.game), std::nullopt) << c.name;
        EXPECT_EQ(KestovaSpiderResponse::fromJson(QJsonObject{{"spider", statusWith(c.game)}}), std::nullopt) << c.name;
    }
    // Beyond the game itself, a null status, a welcome whose "granted" flag is text, and a
    // fractional stake option each reject the whole record.
    EXPECT_EQ(KestovaSpiderResponse::fromJson(parse(R"({"spider":null})")), std::nullopt);
    EXPECT_EQ(KestovaSpiderResponse::fromJson(QJsonObject{
                  {"spider", statusWith({})}, {"welcome", parse(R"({"granted":"yes","points":1})")}}),
              std::nullopt);
    EXPECT_EQ(KestovaSpiderStatus::fromJson(withMember(statusWith({}), "stakeOptions", QJsonArray{50, 1.5})),
              std::nullopt);
}

TEST(KestovaGameRecordsTest, ConvertsTheServiceGame) {
    const auto server = KestovaSpiderGame::fromJson(serverGame());
    ASSERT_TRUE(server);
    // The service game has no suit or rank for hidden cards, so the conversion fills them in as
    // face-down spade aces.
    const SpiderGame game = spiderGameFromServer(*server);
    EXPECT_EQ(game.id, "g1");
    ASSERT_EQ(game.columns.size(), 3);
    // Card ids join the game id, column, position in the column and the version 7, so the second
    // card of column 0 becomes "g1-0-1-7".
    EXPECT_EQ(game.columns[0], (SpiderColumn{{"g1-0-0-7", SpiderSuit::spades, 1, false},
                                             {"g1-0-1-7", SpiderSuit::clubs, 12, true}}));
    EXPECT_TRUE(game.columns[1].isEmpty());
    // stockCount 2 becomes two placeholder cards whose ids use "stock" in place of a column
    // number.
    EXPECT_EQ(game.stock, (QList<SpiderCard>{{"g1-stock-0-7", SpiderSuit::spades, 1, false},
                                             {"g1-stock-1-7", SpiderSuit::spades, 1, false}}));
    EXPECT_EQ(game.completedSuits, QList<SpiderSuit>{SpiderSuit::hearts});
    EXPECT_EQ(game.moveCount, 3);
    EXPECT_FALSE(game.isWon);
    // startedAt is milliseconds since the epoch: 1,000,000 ms is 1,000 s, which is 00:16:40 UTC.
    EXPECT_EQ(game.startedAt, QDateTime(QDate(1970, 1, 1), QTime(0, 16, 40), Qt::UTC));

    KestovaSpiderGame won = *server;
    won.status = "won";
    EXPECT_TRUE(spiderGameFromServer(won).isWon);
    // Only the exact lowercase status "won" marks the game won.
    won.status = "Won";
    EXPECT_FALSE(spiderGameFromServer(won).isWon);
}

} // namespace
