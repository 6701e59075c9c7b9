#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// The local copy of a spider solitaire game and the move rules that run on it.
// The points service owns every game; the client checks moves with these rules
// so that a move shows at once, and replays unconfirmed moves on the service's
// newest game. Plain values and pure functions only.

enum class SpiderSuit { spades, hearts, diamonds, clubs };

// All suits in declaration order.
inline constexpr SpiderSuit kAllSpiderSuits[] = {SpiderSuit::spades, SpiderSuit::hearts,
                                                 SpiderSuit::diamonds, SpiderSuit::clubs};

QString spiderSuitRawValue(SpiderSuit suit);
// Exact, case-sensitive; any other text gives no suit.
std::optional<SpiderSuit> spiderSuitFromRawValue(const QString& raw);
bool isRed(SpiderSuit suit);
size_t qHash(SpiderSuit suit, size_t seed = 0);

struct SpiderCard {
    QString id;  // identity within one version of the service's game
    SpiderSuit suit = SpiderSuit::spades;
    int rank = 1;  // 1 ace ... 13 king
    bool isFaceUp = false;

    friend bool operator==(const SpiderCard&, const SpiderCard&) = default;
};
size_t qHash(const SpiderCard& card, size_t seed = 0);

using SpiderColumn = QList<SpiderCard>;

// The rank text of a card: "A", "J", "Q", "K", otherwise the decimal digits.
QString rankLabel(qint64 rank);

enum class SpiderRuleError {
    invalidColumn,
    invalidSelection,
    invalidDestination,
    sameColumn,
    emptyColumnBeforeDeal,  // a deal refusal; decided by the service
    stockEmpty,             // a deal refusal; decided by the service
    gameAlreadyWon,
};
size_t qHash(SpiderRuleError error, size_t seed = 0);

struct SpiderMoveCommand {
    QString gameID;
    int source = 0;
    int cardIndex = 0;
    int destination = 0;

    friend bool operator==(const SpiderMoveCommand&, const SpiderMoveCommand&) = default;
};

struct SpiderGame {
    // Two full decks make eight finished runs.
    static constexpr int kSuitsToWin = 8;

    QString id;
    QList<SpiderColumn> columns;  // each from its bottom card to its exposed top card
    QList<SpiderCard> stock;      // placeholders; the service knows the real cards
    QList<SpiderSuit> completedSuits;
    qint64 moveCount = 0;
    bool isWon = false;
    QDateTime startedAt;

    friend bool operator==(const SpiderGame&, const SpiderGame&) = default;

    // Moves the run starting at `cardIndex` of column `source` onto column
    // `destination`. A refusal is returned and leaves the game untouched.
    [[nodiscard]] std::optional<SpiderRuleError> move(int source, int cardIndex, int destination,
                                                      bool revealing);

    // A copy of this game with the commands applied in order, or the first refusal.
    [[nodiscard]] std::variant<SpiderGame, SpiderRuleError> replay(
        const QList<SpiderMoveCommand>& commands) const;
};

struct SavedGame {
    SpiderGame game;
    QList<SpiderGame> undoHistory;

    friend bool operator==(const SavedGame&, const SavedGame&) = default;
};

struct PlayerProgress {
    qint64 points = 0;
    qint64 gamesPlayed = 0;
    qint64 gamesWon = 0;
    std::optional<SavedGame> savedGame;

    friend bool operator==(const PlayerProgress&, const PlayerProgress&) = default;
};

// Whether the cards from `index` to the top of the column form a movable run:
// all face up, one suit, ranks falling by one. Out-of-range indexes say no.
bool canPickUp(const SpiderColumn& column, qsizetype index);

// The suit of a finished king-to-ace run lying on top of the column, if any.
std::optional<SpiderSuit> completedRunSuit(const SpiderColumn& column);

// Turns the column's top card face up; the column index must be valid.
void revealTop(SpiderGame& game, int column);

// Removes every finished run on top of the given (valid) columns.
void removeCompletedRuns(SpiderGame& game, const QList<int>& columns, bool revealing);

// Whether both games show the same board. Card ids, the stock's cards and the
// start time are not compared.
bool sameBoard(const SpiderGame& a, const SpiderGame& b);
