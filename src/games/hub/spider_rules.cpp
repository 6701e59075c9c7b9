/*
 * Holds the spider rule engine: suit names and hashing, checks for a movable run and a completed
 * run, moves, replays and board comparison. `move` validates the request, transfers the run,
 * reveals the source top, removes any finished runs and then updates the count and win flag.
 * `replay` applies commands to a copy without revealing cards. `sameBoard` compares two games by
 * card values, ignoring card ids.
 */
#include "games/hub/spider_rules.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include <limits>

namespace {

constexpr int kRunLength = 13;

bool columnInRange(const SpiderGame& game, int column) {
    return column >= 0 && column < game.columns.size();
}

// Ranks compared in 64 bits so that no rank value can overflow.
bool isOneAbove(int higher, int lower) { return qint64(higher) == qint64(lower) + 1; }

} // namespace

// This default is reached only for a value outside the four enumerators.
QString spiderSuitRawValue(SpiderSuit suit) {
    switch (suit) {
    case SpiderSuit::spades: return QStringLiteral("spades");
    case SpiderSuit::hearts: return QStringLiteral("hearts");
    case SpiderSuit::diamonds: return QStringLiteral("diamonds");
    case SpiderSuit::clubs: return QStringLiteral("clubs");
    }
    return {};
}

// Matching is exact and case-sensitive, so "Spades" is no suit.
std::optional<SpiderSuit> spiderSuitFromRawValue(const QString& raw) {
    for (SpiderSuit suit : kAllSpiderSuits)
        if (spiderSuitRawValue(suit) == raw)
            return suit;
    return std::nullopt;
}

bool isRed(SpiderSuit suit) { return suit == SpiderSuit::hearts || suit == SpiderSuit::diamonds; }

// Hashing goes through the raw name, so equal suits always hash alike.
size_t qHash(SpiderSuit suit, size_t seed) { return qHash(spiderSuitRawValue(suit), seed); }

size_t qHash(const SpiderCard& card, size_t seed) {
    return qHashMulti(seed, card.id, card.suit, card.rank, card.isFaceUp);
}

size_t qHash(SpiderRuleError error, size_t seed) { return ::qHash(int(error), seed); }

// Any other value, including ranks 2 to 10 and out-of-range numbers such as 0, is printed as a
// plain number.
QString rankLabel(qint64 rank) {
    switch (rank) {
    case 1: return QStringLiteral("A");
    case 11: return QStringLiteral("J");
    case 12: return QStringLiteral("Q");
    case 13: return QStringLiteral("K");
    default: return QString::number(rank);
    }
}

// The card at `index` must be face up even when it is the last card. For example, 9♥ 8♥ 7♥ can be
// picked up but 9♥ 8♠ cannot.
bool canPickUp(const SpiderColumn& column, qsizetype index) {
    if (index < 0 || index >= column.size())
        return false;
    if (!column[index].isFaceUp)
        return false;
    for (qsizetype i = index + 1; i < column.size(); ++i) {
        const SpiderCard& below = column[i - 1];
        const SpiderCard& card = column[i];
        if (!card.isFaceUp || card.suit != below.suit || !isOneAbove(below.rank, card.rank))
            return false;
    }
    return true;
}

// Only the last 13 cards are checked, for king down to ace in one suit, all face up.
std::optional<SpiderSuit> completedRunSuit(const SpiderColumn& column) {
    if (column.size() < kRunLength)
        return std::nullopt;
    const qsizetype start = column.size() - kRunLength;
    const SpiderCard& king = column[start];
    if (!king.isFaceUp || king.rank != 13)
        return std::nullopt;
    for (qsizetype i = 0; i < kRunLength; ++i) {
        const SpiderCard& card = column[start + i];
        if (!card.isFaceUp || card.suit != king.suit || card.rank != 13 - i)
            return std::nullopt;
    }
    return king.suit;
}

// The caller must pass a column in range.
void revealTop(SpiderGame& game, int column) {
    SpiderColumn& cards = game.columns[column];
    if (!cards.isEmpty())
        cards.last().isFaceUp = true;
}

// `while` removes every run completed at the column's end. With `revealing`, each card uncovered
// by a removal is turned face up.
void removeCompletedRuns(SpiderGame& game, const QList<int>& columns, bool revealing) {
    // A column named twice is handled once. The visiting order only matters
    // when two columns finish a run in one move; ascending index is ours.
    QList<int> unique = QSet<int>(columns.begin(), columns.end()).values();
    std::sort(unique.begin(), unique.end());
    for (int index : unique) {
        SpiderColumn& cards = game.columns[index];
        while (std::optional<SpiderSuit> suit = completedRunSuit(cards)) {
            cards.resize(cards.size() - kRunLength);
            game.completedSuits.append(*suit);
            if (revealing && !cards.isEmpty())
                cards.last().isFaceUp = true;
        }
    }
}

// The checks run in a fixed order, so a won game reports `gameAlreadyWon` even for an invalid
// column.
std::optional<SpiderRuleError> SpiderGame::move(int source, int cardIndex, int destination,
                                                bool revealing) {
    if (isWon)
        return SpiderRuleError::gameAlreadyWon;
    if (!columnInRange(*this, source) || !columnInRange(*this, destination))
        return SpiderRuleError::invalidColumn;
    if (source == destination)
        return SpiderRuleError::sameColumn;
    SpiderColumn& from = columns[source];
    if (!canPickUp(from, cardIndex))
        return SpiderRuleError::invalidSelection;
    SpiderColumn& to = columns[destination];
    // An empty destination accepts any run. Otherwise its top card must be face up and exactly one
    // rank above the run's first card.
    if (!to.isEmpty() && (!to.last().isFaceUp || !isOneAbove(to.last().rank, from[cardIndex].rank)))
        return SpiderRuleError::invalidDestination;

    to.append(from.mid(cardIndex));
    from.resize(cardIndex);
    if (revealing)
        revealTop(*this, source);
    // Both columns are scanned, because the move can finish a run in either one.
    removeCompletedRuns(*this, {source, destination}, revealing);
    // The count may come from the service: it saturates rather than overflows.
    if (moveCount < std::numeric_limits<qint64>::max())
        ++moveCount;
    isWon = completedSuits.size() == kSuitsToWin;
    return std::nullopt;
}

// The original game is never changed. A command for another game is reported as `invalidColumn`,
// and the first refusal ends the replay.
std::variant<SpiderGame, SpiderRuleError> SpiderGame::replay(
    const QList<SpiderMoveCommand>& commands) const {
    SpiderGame copy = *this;
    for (const SpiderMoveCommand& command : commands) {
        if (command.gameID != copy.id)
            return SpiderRuleError::invalidColumn;
        if (std::optional<SpiderRuleError> refusal =
                copy.move(command.source, command.cardIndex, command.destination, false))
            return *refusal;
    }
    return copy;
}

// Card ids, start times and the stock's contents are ignored, and only the stock's size is
// compared. This lets a service game rebuilt under a new version, with new ids, match a local one.
bool sameBoard(const SpiderGame& a, const SpiderGame& b) {
    if (a.id != b.id || a.completedSuits != b.completedSuits ||
        a.stock.size() != b.stock.size() || a.moveCount != b.moveCount || a.isWon != b.isWon ||
        a.columns.size() != b.columns.size())
        return false;
    for (qsizetype c = 0; c < a.columns.size(); ++c) {
        const SpiderColumn& left = a.columns[c];
        const SpiderColumn& right = b.columns[c];
        if (left.size() != right.size())
            return false;
        for (qsizetype i = 0; i < left.size(); ++i) {
            if (left[i].suit != right[i].suit || left[i].rank != right[i].rank ||
                left[i].isFaceUp != right[i].isFaceUp)
                return false;
        }
    }
    return true;
}
