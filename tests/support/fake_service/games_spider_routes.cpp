/*
 * Plays spider solitaire for accounts of the fake points service through its points/spider routes.
 * One SpiderRoutes object is shared by every route handler and holds references into the state and
 * its games extension. A welcome grant pays once per account. A start charges the stake, then
 * deals a scripted or shuffled double deck. Moves and deals save the board to the game's history
 * before changing it, and an undo restores that board for the stake's price. Every successful
 * move, deal or undo ends in afterAction, which counts it and pays the win once eight suited runs
 * are cleared.
 */
#include "support/fake_service/fake_points_service.h"
#include "support/fake_service/games_routes.h"
#include "support/fake_service/games_state.h"

#include <QJsonArray>
#include <QRandomGenerator>

#include <algorithm>

namespace {

using Auth = FakeRouteContract::Auth;
using Field = FakeBodyField;
using Type = FakeBodyField::Type;

// Four suits of 13 ranks, dealt into 10 columns; a completed run is 13 cards of one suit.
const QStringList kSuits{"spades", "hearts", "diamonds", "clubs"};
constexpr int kColumns = 10;
constexpr int kRunLength = 13;

FakeHttpResponse refuse(int status, const char* code) {
    return FakeHttpResponse::error(status, QString::fromLatin1(code));
}

// Two copies of 4 suits times 13 ranks gives 104 face-down cards, shuffled with the global
// generator.
QList<FakeSpiderCard> shuffledDoubleDeck() {
    QList<FakeSpiderCard> deck;
    for (int copy = 0; copy < 2; ++copy)
        for (const QString& suit : kSuits)
            for (int rank = 1; rank <= 13; ++rank)
                deck.append({suit, rank, false});
    std::shuffle(deck.begin(), deck.end(), *QRandomGenerator::global());
    return deck;
}

// Ten columns of 6, 6, 6, 6, 5, 5, 5, 5, 5, 5 cards with the top one turned;
// the other 50 cards form the stock.
FakeSpiderBoard dealBoard(QList<FakeSpiderCard> deck) {
    // With a full deck this deals 4 × 6 + 6 × 5 = 54 cards and leaves 50 in the stock. A shorter
    // scripted deck leaves the later columns short or empty, because the inner loop stops when the
    // deck runs out.
    FakeSpiderBoard board;
    board.tableau.resize(kColumns);
    qsizetype next = 0;
    for (int column = 0; column < kColumns; ++column) {
        const int height = column < 4 ? 6 : 5;
        for (int i = 0; i < height && next < deck.size(); ++i)
            board.tableau[column].append(deck[next++]);
        if (!board.tableau[column].isEmpty())
            board.tableau[column].last().faceUp = true;
    }
    board.stock = deck.mid(next);
    return board;
}

void turnTop(QList<FakeSpiderCard>& column) {
    if (!column.isEmpty())
        column.last().faceUp = true;
}

// Takes every king-to-ace run of one suit off the top of the column.
void collectRuns(FakeSpiderBoard& board, int column) {
    QList<FakeSpiderCard>& cards = board.tableau[column];
    // Examines the last 13 cards: start is size − 13, and the card at start + i must be face up,
    // of the first card's suit and of rank 13 − i. So i = 0 needs a king and i = 12 an ace. The
    // loop repeats after a removal and stops at the first incomplete tail.
    while (cards.size() >= kRunLength) {
        const qsizetype start = cards.size() - kRunLength;
        bool complete = true;
        for (int i = 0; i < kRunLength && complete; ++i) {
            const FakeSpiderCard& card = cards[start + i];
            complete = card.faceUp && card.suit == cards[start].suit && card.rank == 13 - i;
        }
        if (!complete)
            return;
        board.completedRuns.append(cards[start].suit);
        cards.resize(start);
        turnTop(cards);
    }
}

// The refusal code of picking up the cards from `index`, or empty.
const char* pickUpProblem(const QList<FakeSpiderCard>& cards, qint64 index) {
    // A pick-up must start at a face-up card. Every card after it must be face up and one rank
    // below its predecessor. The rank test runs before the suit test, so a broken sequence reports
    // invalid_spider_move even when the suits also differ.
    if (index < 0 || index >= cards.size() || !cards[index].faceUp)
        return "invalid_spider_move";
    for (qsizetype i = index + 1; i < cards.size(); ++i) {
        if (!cards[i].faceUp || cards[i].rank + 1 != cards[i - 1].rank)
            return "invalid_spider_move";
        if (cards[i].suit != cards[i - 1].suit)
            return "mixed_suit_sequence";
    }
    return nullptr;
}

QJsonObject cardJson(const FakeSpiderCard& card) {
    if (!card.faceUp)
        return {{"faceUp", false}};  // the service never shows a hidden card
    return {{"suit", card.suit}, {"rank", card.rank}, {"faceUp", true}};
}

// Hidden cards keep their place in each column but reveal only that they are face down.
QJsonObject gameJson(const FakeSpiderGame& game) {
    QJsonArray tableau;
    for (const auto& column : game.board.tableau) {
        QJsonArray cards;
        for (const FakeSpiderCard& card : column)
            cards.append(cardJson(card));
        tableau.append(cards);
    }
    return {{"id", game.id},
            {"status", game.status},
            {"version", game.version},
            {"stake", game.stake},
            {"winReward", game.winReward},
            {"moves", game.moves},
            {"undos", game.undos},
            {"completedRuns", QJsonArray::fromStringList(game.board.completedRuns)},
            {"stockCount", game.board.stock.size()},
            {"tableau", tableau},
            {"startedAt", game.startedAt.toMSecsSinceEpoch()}};
}

class SpiderRoutes {
public:
    explicit SpiderRoutes(FakePointsState& state) : m_state(state), m_games(state.extension<FakeGamesState>()) {}

    // Creates the record on first use and clears dailyWins when the state's day key has moved on.
    FakeSpiderAccount& player(const FakeAccount& account) {
        FakeSpiderAccount& player = m_games.spider[account.id];
        if (player.winsDayKey != m_state.dayKey()) {
            player.winsDayKey = m_state.dayKey();
            player.dailyWins = 0;
        }
        return player;
    }

    QJsonObject status(const FakeAccount& account) {
        const FakeGamesState::Rules& rules = m_games.rules;
        FakeSpiderAccount& p = player(account);
        // The advertised winReward is defaultStake × winMultiplier, 50 × 10 = 500 with the default
        // rules.
        QJsonObject status{{"pointsBalance", account.pointsBalance},
                           {"gameCost", rules.defaultStake},
                           {"undoCost", rules.defaultStake},
                           {"stakeOptions", QJsonArray::fromVariantList(toVariants(rules.stakeOptions))},
                           {"defaultStake", rules.defaultStake},
                           {"winMultiplier", rules.winMultiplier},
                           {"winReward", rules.defaultStake * rules.winMultiplier},
                           {"welcomePoints", rules.welcomePoints},
                           {"gamesPlayed", p.gamesPlayed},
                           {"gamesWon", p.gamesWon},
                           {"dailyWins", p.dailyWins},
                           {"dailyWinLimit", rules.dailyWinLimit},
                           {"dailyWinsRemaining", std::max<qint64>(0, rules.dailyWinLimit - p.dailyWins)},
                           {"dayKey", p.winsDayKey},
                           {"dailyResetsAt", m_state.dayResetsAt().toMSecsSinceEpoch()}};
        // A won game is still reported until the next start replaces it.
        if (p.game)
            status.insert("game", gameJson(*p.game));
        return status;
    }

    FakeHttpResponse reply(const FakeAccount& account, std::optional<QJsonObject> action = std::nullopt,
                           std::optional<QJsonObject> welcome = std::nullopt) {
        QJsonObject body{{"spider", status(account)}};
        if (action)
            body.insert("action", *action);
        if (welcome)
            body.insert("welcome", *welcome);
        return FakePointsService::ok(body);
    }

    // Repeat calls still succeed, answering granted false without booking anything.
    FakeHttpResponse welcome(FakeServiceCall& c) {
        FakeSpiderAccount& p = player(*c.account);
        const bool granted = !p.welcomeClaimed;
        if (granted) {
            p.welcomeClaimed = true;
            m_state.book(*c.account, QStringLiteral("spider_welcome"), m_games.rules.welcomePoints);
        }
        return reply(*c.account, std::nullopt,
                     QJsonObject{{"granted", granted}, {"points", m_games.rules.welcomePoints}});
    }

    FakeHttpResponse start(FakeServiceCall& c) {
        // A missing stake reads as 0, which is not among the stake options and so is refused with
        // 400. The checks run in order: stake, then daily win limit, then balance.
        const qint64 stake = c.body.value("stake").toInteger();
        FakeSpiderAccount& p = player(*c.account);
        if (!m_games.rules.stakeOptions.contains(stake))
            return refuse(400, "invalid_spider_stake");
        if (p.dailyWins >= m_games.rules.dailyWinLimit)
            return refuse(429, "spider_daily_win_limit");
        if (c.account->pointsBalance < stake)
            return refuse(402, "insufficient_points");
        // The stake is booked before the game is built. Any earlier game, active or not, is
        // replaced without refund.
        m_state.book(*c.account, QStringLiteral("spider_start"), -stake);
        ++p.gamesPlayed;
        FakeSpiderGame game;
        game.id = m_state.newId("spider");
        game.stake = stake;
        game.winReward = stake * m_games.rules.winMultiplier;
        game.startedAt = m_state.now();
        // A scripted deck serves exactly one game and is cleared whether or not it was used.
        QList<FakeSpiderCard> deck = m_games.scriptedDeck.isEmpty() ? shuffledDoubleDeck() : m_games.scriptedDeck;
        m_games.scriptedDeck.clear();
        game.board = dealBoard(std::move(deck));
        p.game = std::move(game);
        return reply(*c.account, action("start", stake, 0, false));
    }

    // The active game named by the body, or the refusal.
    std::optional<FakeHttpResponse> checkGame(FakeServiceCall& c, FakeSpiderGame** game) {
        FakeSpiderAccount& p = player(*c.account);
        if (!p.game || p.game->id != c.body.value("gameId").toString())
            return refuse(409, "spider_state_changed");
        if (p.game->status != QLatin1String("active"))
            return refuse(409, "spider_game_not_active");
        *game = &*p.game;
        return std::nullopt;
    }

    FakeHttpResponse move(FakeServiceCall& c) {
        FakeSpiderGame* game = nullptr;
        if (auto refusal = checkGame(c, &game))
            return *refusal;
        const qint64 from = c.body.value("fromColumn").toInteger();
        const qint64 index = c.body.value("cardIndex").toInteger();
        const qint64 to = c.body.value("toColumn").toInteger();
        FakeSpiderBoard& board = game->board;
        const qint64 columns = board.tableau.size();
        // Columns must be distinct and in range; the card index is checked by pickUpProblem.
        if (from < 0 || from >= columns || to < 0 || to >= columns || from == to)
            return refuse(400, "invalid_spider_move");
        // Const access to the shared lists does not detach them, so these checks leave the board's
        // data untouched before the history copy is taken.
        const QList<FakeSpiderCard>& fromCards = std::as_const(board.tableau)[from];
        const QList<FakeSpiderCard>& toCards = std::as_const(board.tableau)[to];
        if (const char* problem = pickUpProblem(fromCards, index))
            return refuse(400, problem);
        // An empty column takes any run. Otherwise its top must be face up and one rank higher, of
        // any suit; for example, a 7 may go onto an 8 of either colour.
        if (!toCards.isEmpty() &&
            (!toCards.last().faceUp || toCards.last().rank != fromCards[index].rank + 1))
            return refuse(400, "invalid_spider_destination");

        // Kept before any column is changed: references into the board taken
        // earlier would point into data the kept copy still shares.
        game->history.append(board);
        // The mutable references are taken after the history append, so any detach happens now and
        // leaves the saved copy unchanged.
        QList<FakeSpiderCard>& source = board.tableau[from];
        QList<FakeSpiderCard>& destination = board.tableau[to];
        destination.append(source.mid(index));
        // Cuts the moved cards from the source and reveals its new top. Only the destination can
        // gain a run, so only it is collected.
        source.resize(index);
        turnTop(source);
        collectRuns(board, int(to));
        return afterAction(c, *game, "move", 0);
    }

    FakeHttpResponse deal(FakeServiceCall& c) {
        FakeSpiderGame* game = nullptr;
        if (auto refusal = checkGame(c, &game))
            return *refusal;
        FakeSpiderBoard& board = game->board;
        // Dealing needs every column non-empty and at least one stock card per column, ten with
        // the standard board.
        if (std::any_of(board.tableau.begin(), board.tableau.end(), [](const auto& column) { return column.isEmpty(); }))
            return refuse(409, "spider_empty_column");
        if (board.stock.size() < board.tableau.size())
            return refuse(409, "spider_stock_empty");
        game->history.append(board);
        // Takes cards from the stock's end, turns each face up and collects runs column by column,
        // so one deal can clear several runs.
        for (int column = 0; column < board.tableau.size(); ++column) {
            FakeSpiderCard card = board.stock.takeLast();
            card.faceUp = true;
            board.tableau[column].append(card);
            collectRuns(board, column);
        }
        return afterAction(c, *game, "deal", 0);
    }

    FakeHttpResponse undo(FakeServiceCall& c) {
        FakeSpiderGame* game = nullptr;
        if (auto refusal = checkGame(c, &game))
            return *refusal;
        // Each undo costs the game's own stake; for example, 200 for a 200-point game. It also
        // restores completedRuns and the stock, since both live in the board.
        if (game->history.isEmpty())
            return refuse(409, "nothing_to_undo");
        if (c.account->pointsBalance < game->stake)
            return refuse(402, "insufficient_points");
        m_state.book(*c.account, QStringLiteral("spider_undo"), -game->stake);
        // Only the last history entry is popped, so repeated undos walk back one move or deal at a
        // time.
        game->board = game->history.takeLast();
        ++game->undos;
        return afterAction(c, *game, "undo", game->stake);
    }

private:
    static QVariantList toVariants(const QList<qint64>& values) {
        QVariantList list;
        for (qint64 value : values)
            list.append(value);
        return list;
    }

    static QJsonObject action(const char* type, qint64 cost, qint64 reward, bool won) {
        return {{"type", type}, {"cost", cost}, {"reward", reward}, {"won", won}};
    }

    // Counts the action, settles a win and answers with the new state.
    FakeHttpResponse afterAction(FakeServiceCall& c, FakeSpiderGame& game, const char* type, qint64 cost) {
        // Runs for undo too, so moves and version keep rising even though the board goes back. The
        // version changes on every successful action.
        ++game.moves;
        ++game.version;
        // Eight runs use all 104 cards. Marking the game won makes checkGame refuse any further
        // action, so the reward is booked only once. The daily win limit is checked only when a
        // game starts.
        const bool won = game.board.completedRuns.size() == 8;
        if (won) {
            game.status = QStringLiteral("won");
            FakeSpiderAccount& p = player(*c.account);
            ++p.gamesWon;
            ++p.dailyWins;
            m_state.book(*c.account, QStringLiteral("spider_win"), game.winReward);
        }
        return reply(*c.account, action(type, cost, won ? game.winReward : 0, won));
    }

    FakePointsState& m_state;
    FakeGamesState& m_games;
};

} // namespace

void installSpiderRoutes(FakePointsService& service) {
    // One shared object serves every handler, and the shared pointer keeps it alive as long as any
    // handler exists.
    auto routes = std::make_shared<SpiderRoutes>(service.state());
    // Body field lists for the routes that name a game; move also needs the source column, card
    // index and destination column.
    const QList<Field> game{{"gameId", Type::string}};
    const QList<Field> move{{"gameId", Type::string}, {"fromColumn", Type::integer},
                            {"cardIndex", Type::integer}, {"toColumn", Type::integer}};
    service.route("GET", "points/spider", {Auth::required, false, std::nullopt},
                  [routes](FakeServiceCall& c) { return routes->reply(*c.account); });
    service.route("POST", "points/spider/welcome", {Auth::required, false, std::nullopt},
                  [routes](FakeServiceCall& c) { return routes->welcome(c); });
    service.route("POST", "points/spider/start", {Auth::required, true, QList<Field>{{"stake", Type::integer}}},
                  [routes](FakeServiceCall& c) { return routes->start(c); });
    service.route("POST", "points/spider/move", {Auth::required, true, move},
                  [routes](FakeServiceCall& c) { return routes->move(c); });
    service.route("POST", "points/spider/deal", {Auth::required, true, game},
                  [routes](FakeServiceCall& c) { return routes->deal(c); });
    service.route("POST", "points/spider/undo", {Auth::required, true, game},
                  [routes](FakeServiceCall& c) { return routes->undo(c); });
}
