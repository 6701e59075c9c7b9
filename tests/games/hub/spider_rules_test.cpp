/*
 * Exercises the local spider solitaire rules: suit names, rank labels, which runs may be picked
 * up, detection of a finished king-to-ace run, and SpiderGame's move, replay and board comparison.
 * Helpers build face-up and face-down cards and whole runs, and gameWith wraps columns in a game
 * with a fixed id, two stock cards and a start time. Refusal tests compare the whole game before
 * and after, so a rejected move must change nothing, not even the move count.
 */
#include "games/hub/spider_rules.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Card ids come from the rank alone ("c9", "d2"), so they repeat; column comparisons rely on equal
// helper calls giving equal ids.
SpiderCard up(int rank, SpiderSuit suit = SpiderSuit::spades) {
    return {QStringLiteral("c%1").arg(rank), suit, rank, true};
}
SpiderCard down(int rank, SpiderSuit suit = SpiderSuit::spades) {
    return {QStringLiteral("d%1").arg(rank), suit, rank, false};
}

// Face-up cards of one suit from rank `high` down to rank `low`.
SpiderColumn run(int high, int low, SpiderSuit suit = SpiderSuit::spades) {
    SpiderColumn cards;
    for (int rank = high; rank >= low; --rank)
        cards.append(up(rank, suit));
    return cards;
}

// The fixed id "g1" matters for replay, whose entries must name the game being replayed.
SpiderGame gameWith(QList<SpiderColumn> columns) {
    SpiderGame game;
    game.id = QStringLiteral("g1");
    game.columns = std::move(columns);
    game.stock = {down(1), down(1)};
    game.startedAt = QDateTime::fromMSecsSinceEpoch(1'000'000, Qt::UTC);
    return game;
}

TEST(SpiderSuitTest, RawValuesAndColours) {
    EXPECT_EQ(spiderSuitFromRawValue("hearts"), SpiderSuit::hearts);
    // Raw values are case-sensitive lowercase names; the loop checks that every suit round-trips.
    EXPECT_EQ(spiderSuitFromRawValue("Hearts"), std::nullopt);
    EXPECT_EQ(spiderSuitFromRawValue(""), std::nullopt);
    for (SpiderSuit suit : kAllSpiderSuits)
        EXPECT_EQ(spiderSuitFromRawValue(spiderSuitRawValue(suit)), suit);
    EXPECT_TRUE(isRed(SpiderSuit::hearts));
    EXPECT_TRUE(isRed(SpiderSuit::diamonds));
    EXPECT_FALSE(isRed(SpiderSuit::spades));
    EXPECT_FALSE(isRed(SpiderSuit::clubs));
}

TEST(SpiderRulesTest, RankLabels) {
    // Ranks outside 1..13 are not rejected; 0, 14 and -3 are printed as plain numbers.
    const std::pair<qint64, const char*> cases[] = {
        {1, "A"}, {2, "2"}, {10, "10"}, {11, "J"}, {12, "Q"}, {13, "K"}, {0, "0"}, {14, "14"}, {-3, "-3"}};
    for (auto [rank, label] : cases)
        EXPECT_EQ(rankLabel(rank), QString::fromLatin1(label)) << rank;
}

TEST(SpiderRulesTest, CanPickUp) {
    SpiderColumn mixed = {down(9), up(8), up(7, SpiderSuit::hearts)};
    SpiderColumn gap = {up(9), up(7)};
    SpiderColumn good = {down(2), up(9), up(8), up(7)};
    SpiderColumn faceDownInside = {up(9), down(8), up(7)};
    struct Case { const char* name; SpiderColumn column; qsizetype index; bool expected; };
    // A pick-up from index i takes every card from i to the top. It is allowed only when all of
    // them are face up, of one suit, and each one rank below the card under it. "single top card"
    // passes in the mixed column because the top card alone counts as a run.
    const Case cases[] = {
        {"whole run", good, 1, true},
        {"single top card", mixed, 2, true},
        {"face-down card", good, 0, false},
        {"mixed suits", mixed, 1, false},
        {"rank gap", gap, 0, false},
        {"face-down card inside the run", faceDownInside, 0, false},
        {"negative index", good, -1, false},
        {"index past the top", good, 4, false},
        {"empty column", {}, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canPickUp(c.column, c.index), c.expected) << c.name;
}

TEST(SpiderRulesTest, CompletedRunSuit) {
    // A face-down card below a complete king-to-ace run does not stop the run from being found;
    // only the top thirteen cards count.
    SpiderColumn full = run(13, 1, SpiderSuit::clubs);
    full.prepend(down(5));
    EXPECT_EQ(completedRunSuit(full), SpiderSuit::clubs);
    EXPECT_EQ(completedRunSuit(run(12, 1)), std::nullopt);

    SpiderColumn hiddenKing = run(13, 1);
    hiddenKing[0].isFaceUp = false;
    EXPECT_EQ(completedRunSuit(hiddenKing), std::nullopt);

    SpiderColumn mixed = run(13, 1);
    mixed[6].suit = SpiderSuit::hearts;
    EXPECT_EQ(completedRunSuit(mixed), std::nullopt);

    // An extra ace on top makes the top thirteen queen..ace, ace, so no run is found.
    SpiderColumn aceOnAce = run(13, 1);
    aceOnAce.append(up(1));
    EXPECT_EQ(completedRunSuit(aceOnAce), std::nullopt);
}

TEST(SpiderRulesTest, RefusedMovesLeaveTheGameUnchanged) {
    SpiderGame base = gameWith({
        {down(4), up(9), up(8), up(7, SpiderSuit::hearts)},  // 0: mixed on top
        {down(3), down(8)},                                   // 1: face-down top
        {up(6, SpiderSuit::diamonds)},                        // 2
        {up(12)},                                             // 3
    });
    SpiderGame won = base;
    won.isWon = true;
    struct Case { const char* name; SpiderGame game; int source, cardIndex, destination; SpiderRuleError expected; };
    // These cases fix the order of the checks. A won game is refused before anything else. Column
    // range comes before same column, so source 4 with destination 4 gives invalidColumn. Then the
    // picked run is checked, then the destination. In "onto a face-down card of the right rank"
    // the 7 of hearts goes onto a hidden 8: the destination card must also be face up.
    const Case cases[] = {
        {"won game", won, 2, 0, 0, SpiderRuleError::gameAlreadyWon},
        {"both columns out of range", base, 4, 0, 4, SpiderRuleError::invalidColumn},
        {"negative source", base, -1, 0, 2, SpiderRuleError::invalidColumn},
        {"destination out of range", base, 2, 0, 9, SpiderRuleError::invalidColumn},
        {"same column", base, 2, 0, 2, SpiderRuleError::sameColumn},
        {"mixed suits", base, 0, 1, 3, SpiderRuleError::invalidSelection},
        {"face-down card", base, 1, 0, 2, SpiderRuleError::invalidSelection},
        {"index past the top", base, 2, 1, 0, SpiderRuleError::invalidSelection},
        {"onto a face-down card of the right rank", base, 0, 3, 1, SpiderRuleError::invalidDestination},
        {"onto a card of the wrong rank", base, 2, 0, 3, SpiderRuleError::invalidDestination},
    };
    for (const Case& c : cases) {
        SpiderGame game = c.game;
        EXPECT_EQ(game.move(c.source, c.cardIndex, c.destination, true), c.expected) << c.name;
        EXPECT_EQ(game, c.game) << c.name;
    }
}

TEST(SpiderRulesTest, MoveCarriesTheRunAndIgnoresTheDestinationSuit) {
    // The 9 and 8 of spades go onto the 10 of hearts: at the destination only the rank, one
    // higher, is checked.
    SpiderGame game = gameWith({{down(2), up(9), up(8)}, {up(10, SpiderSuit::hearts)}});
    ASSERT_EQ(game.move(0, 1, 1, false), std::nullopt);
    EXPECT_EQ(game.columns[1], (SpiderColumn{up(10, SpiderSuit::hearts), up(9), up(8)}));
    EXPECT_EQ(game.columns[0], (SpiderColumn{down(2)}));  // stays hidden with reveal off
    EXPECT_EQ(game.moveCount, 1);
    EXPECT_FALSE(game.isWon);
}

TEST(SpiderRulesTest, RevealSwitchTurnsTheExposedCard) {
    SpiderGame game = gameWith({{down(2), up(9)}, {up(10)}});
    ASSERT_EQ(game.move(0, 1, 1, true), std::nullopt);
    EXPECT_TRUE(game.columns[0].last().isFaceUp);
}

TEST(SpiderRulesTest, AnyRunMayGoOntoAnEmptyColumn) {
    SpiderGame game = gameWith({{up(5), up(4)}, {}});
    ASSERT_EQ(game.move(0, 0, 1, false), std::nullopt);
    EXPECT_TRUE(game.columns[0].isEmpty());
    EXPECT_EQ(game.columns[1].size(), 2);
}

TEST(SpiderRulesTest, CompletingARunRemovesItInTheSameMove) {
    // The destination holds hearts 13 down to 6 over a hidden 3. Moving hearts 5 down to 1 from
    // column 0 makes a full run, and the same move removes it, appending hearts after the existing
    // spades in completedSuits.
    SpiderColumn destination = run(13, 6, SpiderSuit::hearts);
    destination.prepend(down(3));
    SpiderColumn source = {down(7)};
    source.append(run(5, 1, SpiderSuit::hearts));
    SpiderGame game = gameWith({source, destination});
    game.completedSuits = {SpiderSuit::spades};

    ASSERT_EQ(game.move(0, 1, 1, false), std::nullopt);
    EXPECT_EQ(game.columns[1], (SpiderColumn{down(3)}));  // reveal off: stays face down
    EXPECT_EQ(game.completedSuits, (QList<SpiderSuit>{SpiderSuit::spades, SpiderSuit::hearts}));
    EXPECT_EQ(game.moveCount, 1);
    EXPECT_FALSE(game.isWon);
}

TEST(SpiderRulesTest, EighthRunWinsAndEndsTheGame) {
    // Seven runs are already complete; the ace of clubs finishes the eighth on clubs king..2,
    // which wins the game.
    SpiderGame game = gameWith({{up(1, SpiderSuit::clubs)}, run(13, 2, SpiderSuit::clubs), {up(4)}, {up(5)}});
    game.completedSuits = QList<SpiderSuit>(7, SpiderSuit::spades);
    ASSERT_EQ(game.move(0, 0, 1, true), std::nullopt);
    EXPECT_TRUE(game.isWon);
    EXPECT_EQ(game.completedSuits.size(), 8);

    const SpiderGame before = game;
    EXPECT_EQ(game.move(2, 0, 3, true), SpiderRuleError::gameAlreadyWon);
    EXPECT_EQ(game, before);
}

TEST(SpiderRulesTest, MoveCountSaturates) {
    SpiderGame game = gameWith({{up(4)}, {up(5)}});
    // At the largest qint64 the count stays put instead of wrapping to a negative value.
    game.moveCount = std::numeric_limits<qint64>::max();
    ASSERT_EQ(game.move(0, 0, 1, false), std::nullopt);
    EXPECT_EQ(game.moveCount, std::numeric_limits<qint64>::max());
}

TEST(SpiderRulesTest, Replay) {
    const SpiderGame base = gameWith({{up(4)}, {up(5)}, {up(6)}});
    EXPECT_EQ(std::get<SpiderGame>(base.replay({})), base);

    // Each entry names the game id, then source column, card index and destination. The first
    // moves the 4 onto the 5, and the second moves the 5-4 run onto the 6.
    auto result = base.replay({{"g1", 0, 0, 1}, {"g1", 1, 0, 2}});
    ASSERT_TRUE(std::holds_alternative<SpiderGame>(result));
    const SpiderGame& replayed = std::get<SpiderGame>(result);
    EXPECT_EQ(replayed.columns[2], (SpiderColumn{up(6), up(5), up(4)}));
    EXPECT_EQ(replayed.moveCount, 2);

    // An entry for another game id fails with invalidColumn. In "refused", the first move empties
    // column 0, so the second finds no card at index 0 and stops with invalidSelection.
    auto otherGame = base.replay({{"g1", 0, 0, 1}, {"g2", 1, 0, 2}});
    EXPECT_EQ(std::get<SpiderRuleError>(otherGame), SpiderRuleError::invalidColumn);
    auto refused = base.replay({{"g1", 0, 0, 1}, {"g1", 0, 0, 2}});
    EXPECT_EQ(std::get<SpiderRuleError>(refused), SpiderRuleError::invalidSelection);
}

TEST(SpiderRulesTest, SameBoard) {
    const SpiderGame base = gameWith({{down(3), up(4)}, {up(5)}});

    // sameBoard ignores card ids, the start time and which cards are in the stock, but it does
    // count how many stock cards remain.
    SpiderGame cosmetic = base;
    cosmetic.columns[0][1].id = "other";
    cosmetic.startedAt = QDateTime::fromMSecsSinceEpoch(5, Qt::UTC);
    cosmetic.stock = {up(13, SpiderSuit::hearts), up(2)};
    EXPECT_TRUE(sameBoard(base, cosmetic));

    SpiderGame turned = base;
    turned.columns[0][0].isFaceUp = true;
    SpiderGame fewerStock = base;
    fewerStock.stock.removeLast();
    SpiderGame moved = base;
    moved.moveCount = 3;
    SpiderGame otherId = base;
    otherId.id = "g2";
    SpiderGame otherRuns = base;
    otherRuns.completedSuits = {SpiderSuit::hearts};
    SpiderGame extraColumn = base;
    extraColumn.columns.append(SpiderColumn{});
    SpiderGame otherSuit = base;
    otherSuit.columns[1][0].suit = SpiderSuit::clubs;
    // Each of these differs from base in one way that counts: a face-up flag, stock size, move
    // count, game id, completed runs, number of columns, or a suit.
    for (const SpiderGame& other : {turned, fewerStock, moved, otherId, otherRuns, extraColumn, otherSuit})
        EXPECT_FALSE(sameBoard(base, other));
}

} // namespace
