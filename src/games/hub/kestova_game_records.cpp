/*
 * Decodes the points service's spider replies into records and turns a service game into the rule
 * engine's local game. Decoding nests: a response reads its status, a status its optional game, a
 * game its columns, and a column its cards. Each decoder makes every read before its one `ok()`
 * check, then applies range bounds, so one bad member anywhere yields no record.
 * `spiderGameFromServer` builds each column through `serverColumn` and derives card ids from the
 * game's id, position and version.
 */
#include "games/hub/kestova_game_records.h"

#include "platform/strict_json.h"

#include <algorithm>

namespace {

// The range of dates JavaScript can hold; the service's times lie far inside.
constexpr qint64 kMaxAbsoluteTimeMs = 8'640'000'000'000'000;

// Both ends are inclusive (±8,640,000,000,000,000 ms). The same bound is applied again as a clamp
// in `spiderGameFromServer`.
bool isTimeInRange(qint64 ms) { return ms >= -kMaxAbsoluteTimeMs && ms <= kMaxAbsoluteTimeMs; }

// A non-string value and a string other than the four raw suit names both give no suit. Cards and
// the list of completed runs share this decoder.
std::optional<SpiderSuit> suitFromJson(const QJsonValue& value) {
    return value.isString() ? spiderSuitFromRawValue(value.toString()) : std::nullopt;
}

// A column is a list of cards, each read by `KestovaSpiderCard::fromJson`.
std::optional<QList<KestovaSpiderCard>> columnFromJson(const QJsonValue& value) {
    return strictJsonList(value, KestovaSpiderCard::fromJson);
}

} // namespace

// Suit and rank are optional so that hidden cards can omit them, but `faceUp` is required.
std::optional<KestovaSpiderCard> KestovaSpiderCard::fromJson(const QJsonValue& value) {
    StrictJsonReader json(value);
    KestovaSpiderCard card;
    card.suit = json.optionalRecord("suit", suitFromJson);
    const std::optional<qint64> rank = json.optionalInteger("rank");
    // An out-of-range rank such as 0 or 14 is recorded as a failure rather than dropped, so the
    // whole card is rejected. A missing rank leaves `card.rank` absent.
    if (rank && (*rank < 1 || *rank > 13))
        json.fail(QStringLiteral("rank"), QStringLiteral("is not between 1 and 13"));
    else if (rank)
        card.rank = int(*rank);
    card.faceUp = json.flag("faceUp");
    if (!json.ok())
        return std::nullopt;
    return card;
}

std::optional<KestovaSpiderGame> KestovaSpiderGame::fromJson(const QJsonValue& value) {
    StrictJsonReader json(value);
    KestovaSpiderGame game;
    game.id = json.string("id");
    game.status = json.string("status");
    game.version = json.integer("version");
    game.stake = json.optionalInteger("stake");
    game.winReward = json.optionalInteger("winReward");
    game.moves = json.integer("moves");
    game.undos = json.integer("undos");
    game.completedRuns = json.list("completedRuns", suitFromJson);
    game.stockCount = json.integer("stockCount");
    game.tableau = json.list("tableau", columnFromJson);
    game.startedAt = json.integer("startedAt");
    if (!json.ok())
        return std::nullopt;

    // For example, 10 columns of 11 cards make 110 cards, which is above 104, so the game is
    // rejected.
    qsizetype tableauCards = 0;
    for (const QList<KestovaSpiderCard>& column : game.tableau)
        tableauCards += column.size();
    // These bounds run only after every member has decoded. The column count is bounded separately
    // from the card total.
    if (game.stockCount < 0 || game.stockCount > kMaxCards || game.tableau.size() > kMaxCards ||
        tableauCards > kMaxCards || !isTimeInRange(game.startedAt))
        return std::nullopt;
    return game;
}

std::optional<KestovaSpiderStatus> KestovaSpiderStatus::fromJson(const QJsonValue& value) {
    StrictJsonReader json(value);
    KestovaSpiderStatus status;
    status.pointsBalance = json.integer("pointsBalance");
    status.gameCost = json.integer("gameCost");
    status.undoCost = json.integer("undoCost");
    status.stakeOptions = json.optionalList("stakeOptions", strictJsonInteger);
    status.defaultStake = json.optionalInteger("defaultStake");
    status.winMultiplier = json.optionalInteger("winMultiplier");
    status.winReward = json.integer("winReward");
    status.welcomePoints = json.optionalInteger("welcomePoints");
    status.gamesPlayed = json.integer("gamesPlayed");
    status.gamesWon = json.integer("gamesWon");
    status.dailyWins = json.optionalInteger("dailyWins");
    status.dailyWinLimit = json.optionalInteger("dailyWinLimit");
    status.dailyWinsRemaining = json.optionalInteger("dailyWinsRemaining");
    status.dayKey = json.optionalString("dayKey");
    status.dailyResetsAt = json.optionalInteger("dailyResetsAt");
    status.game = json.optionalRecord("game", KestovaSpiderGame::fromJson);
    // `dailyResetsAt` is optional, so its range is checked only when it is present.
    if (!json.ok() || (status.dailyResetsAt && !isTimeInRange(*status.dailyResetsAt)))
        return std::nullopt;
    return status;
}

std::optional<KestovaSpiderAction> KestovaSpiderAction::fromJson(const QJsonValue& value) {
    StrictJsonReader json(value);
    KestovaSpiderAction action{json.string("type"), json.integer("cost"), json.integer("reward"),
                               json.optionalFlag("won")};
    if (!json.ok())
        return std::nullopt;
    return action;
}

std::optional<KestovaSpiderWelcome> KestovaSpiderWelcome::fromJson(const QJsonValue& value) {
    StrictJsonReader json(value);
    KestovaSpiderWelcome welcome{json.flag("granted"), json.integer("points")};
    if (!json.ok())
        return std::nullopt;
    return welcome;
}

std::optional<KestovaSpiderResponse> KestovaSpiderResponse::fromJson(const QJsonValue& value) {
    StrictJsonReader json(value);
    KestovaSpiderResponse response;
    // The dereference on the move below relies on `ok()` being false whenever the required
    // "spider" record was missing or did not decode.
    std::optional<KestovaSpiderStatus> spider = json.record("spider", KestovaSpiderStatus::fromJson);
    response.action = json.optionalRecord("action", KestovaSpiderAction::fromJson);
    response.welcome = json.optionalRecord("welcome", KestovaSpiderWelcome::fromJson);
    if (!json.ok())
        return std::nullopt;
    response.spider = std::move(*spider);
    return response;
}

// `index` is not checked and must lie within the tableau. For game "g1", column 2, card 0 and
// version 7, the id is "g1-2-0-7". A hidden card becomes an ace of spades, keeping its `faceUp`
// flag.
SpiderColumn serverColumn(const KestovaSpiderGame& server, qsizetype index) {
    const QList<KestovaSpiderCard>& cards = server.tableau[index];
    SpiderColumn column;
    column.reserve(cards.size());
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const KestovaSpiderCard& card = cards[i];
        column.append({QStringLiteral("%1-%2-%3-%4").arg(server.id).arg(index).arg(i).arg(server.version),
                       card.suit.value_or(SpiderSuit::spades), card.rank.value_or(1), card.faceUp});
    }
    return column;
}

SpiderGame spiderGameFromServer(const KestovaSpiderGame& server) {
    SpiderGame game;
    game.id = server.id;
    for (qsizetype k = 0; k < server.tableau.size(); ++k)
        game.columns.append(serverColumn(server, k));
    // Decoding keeps the count within 0 to 104; clamp anyway for hand-made values.
    const qint64 stockCount = std::clamp<qint64>(server.stockCount, 0, KestovaSpiderGame::kMaxCards);
    // The stock cards are face-down placeholders whose ids look like "g1-stock-0-7". Only their
    // number carries the service's data.
    for (qint64 i = 0; i < stockCount; ++i)
        game.stock.append({QStringLiteral("%1-stock-%2-%3").arg(server.id).arg(i).arg(server.version),
                           SpiderSuit::spades, 1, false});
    game.completedSuits = server.completedRuns;
    game.moveCount = server.moves;
    // Any status other than exactly "won" counts as not won.
    game.isWon = server.status == QLatin1String("won");
    game.startedAt = QDateTime::fromMSecsSinceEpoch(
        std::clamp<qint64>(server.startedAt, -kMaxAbsoluteTimeMs, kMaxAbsoluteTimeMs), Qt::UTC);
    return game;
}
