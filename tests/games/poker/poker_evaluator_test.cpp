#include "games/poker/poker_evaluator.h"
#include "games/poker/poker_hand_text.h"

#include "poker_card_fixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Entries = std::vector<qint64>;

TEST(PokerDeck, OrderedBySuitThenRank) {
    const auto deck = makeDeck();
    ASSERT_EQ(deck.size(), 52u);
    EXPECT_EQ(deck.front().id(), "2♠");
    EXPECT_EQ(deck[13].id(), "2♥");
    EXPECT_EQ(deck.back().id(), "A♣");
    EXPECT_EQ(deck[8].id(), "10♠");
    EXPECT_EQ(deck[8].value, 10);
    for (int code = 0; code < 52; ++code) EXPECT_EQ(deck[size_t(code)].code(), code);
    EXPECT_EQ(pokerSuitFromRawValue("♦"), PokerSuit::diamond);
    EXPECT_FALSE(pokerSuitFromRawValue("D").has_value());
}

TEST(PokerEvaluator, ScoresFiveCardsAsTheTableRanksThem) {
    const std::vector<std::pair<QString, Entries>> table{
        {"A♠ 2♦ 3♣ 4♥ 5♠", {4, 5}},
        {"10♠ J♠ Q♠ K♠ A♠", {8, 14}},
        {"A♥ 2♥ 3♥ 4♥ 5♥", {8, 5}},
        {"K♠ A♦ 2♣ 3♥ 4♠", {0, 14, 13, 4, 3, 2}},
        {"K♠ K♦ K♣ 5♥ 5♠", {6, 13, 5}},
        {"5♠ 5♦ 5♣ K♥ K♠", {6, 5, 13}},
        {"J♠ J♦ 4♣ 4♥ A♠", {2, 11, 4, 14}},
        {"9♠ 9♦ 9♣ 9♥ 2♠", {7, 9, 2}},
        {"2♦ 9♦ J♦ 4♦ K♦", {5, 13, 11, 9, 4, 2}},
        {"7♠ 7♦ 7♣ A♥ 2♠", {3, 7, 14, 2}},
        {"Q♠ Q♦ 3♣ 8♥ 5♠", {1, 12, 8, 5, 3}},
        {"10♠ J♦ Q♣ K♥ A♠", {4, 14}},
        {"2♠ 4♦ 6♣ 8♥ 10♠", {0, 10, 8, 6, 4, 2}},
    };
    for (const auto& [hand, expected] : table) {
        EXPECT_EQ(scoreFiveCards(cards(hand)).entries(), expected) << qPrintable(hand);
        EXPECT_EQ(bestScore(cards(hand)).entries(), expected) << qPrintable(hand);
    }
}

TEST(PokerEvaluator, OtherCountsScoreZero) {
    EXPECT_EQ(scoreFiveCards(cards("A♠ A♦ A♣ A♥")).entries(), Entries{0});
    EXPECT_EQ(scoreFiveCards(cards("A♠ A♦ A♣ A♥ K♠ K♦")).entries(), Entries{0});
    EXPECT_EQ(scoreFiveCards({}).entries(), Entries{0});
    EXPECT_EQ(bestScore(cards("A♠ A♦ A♣ A♥")).entries(), Entries{0});
    EXPECT_EQ(bestFiveCards(cards("A♠ A♦ A♣ A♥")), cards("A♠ A♦ A♣ A♥"));
    EXPECT_TRUE(fiveCardCombinations(cards("A♠ A♦ A♣ A♥")).empty());
}

TEST(PokerEvaluator, ComparesEntryByEntryWithMissingAsZero) {
    EXPECT_GT(HandScore::fromEntries({4, 9}), HandScore::fromEntries({3, 14, 13, 12}));
    EXPECT_GT(HandScore::fromEntries({1, 10, 9, 5, 2}), HandScore::fromEntries({1, 10, 9, 5}));
    EXPECT_EQ(HandScore::fromEntries({1, 10, 9, 5}), HandScore::fromEntries({1, 10, 9, 5}));
    EXPECT_EQ(HandScore().entries(), Entries{0});
}

TEST(PokerEvaluator, SevenCardBestHands) {
    // Two triples make a full house of the higher over the lower.
    EXPECT_EQ(bestScore(cards("K♠ K♦ K♣ 7♥ 7♠ 7♦ 2♣")).entries(), (Entries{6, 13, 7}));
    // A flush and a separate straight: the flush counts.
    EXPECT_EQ(bestScore(cards("2♥ 7♥ 9♥ J♥ K♥ 10♠ Q♦")).entries(), (Entries{5, 13, 11, 9, 7, 2}));
    // Three pairs: the best two and the best remaining kicker.
    EXPECT_EQ(bestScore(cards("9♠ 9♦ 5♣ 5♥ 3♠ 3♦ 4♣")).entries(), (Entries{2, 9, 5, 4}));
    EXPECT_EQ(bestScore(cards("9♠ 9♦ 5♣ 5♥ 3♠ 3♦ 2♣")).entries(), (Entries{2, 9, 5, 3}));
    // Quads take the best kicker, even from a pair.
    EXPECT_EQ(bestScore(cards("4♠ 4♦ 4♣ 4♥ K♠ K♦ 2♣")).entries(), (Entries{7, 4, 13}));
    // Six to a straight, and the wheel beside a six-high straight.
    EXPECT_EQ(bestScore(cards("5♠ 6♦ 7♣ 8♥ 9♠ 10♦ 2♣")).entries(), (Entries{4, 10}));
    EXPECT_EQ(bestScore(cards("A♠ 2♦ 3♣ 4♥ 5♠ 6♦ K♣")).entries(), (Entries{4, 6}));
    // A straight flush inside a longer flush.
    EXPECT_EQ(bestScore(cards("A♣ 2♣ 3♣ 4♣ 5♣ 9♣ K♦")).entries(), (Entries{8, 5}));
}

TEST(PokerEvaluator, BestFiveCardsKeepsTheFirstSubsetInOrder) {
    // Both 8♠ and 8♦ complete the same pair of eights with the same kickers:
    // the subset walk meets the one holding A♠ K♦ Q♣ J♥ 8♠ first.
    const auto hand = cards("A♠ K♦ Q♣ J♥ 8♠ 8♦ 2♣");
    EXPECT_EQ(bestFiveCards(hand), cards("A♠ K♦ Q♣ 8♠ 8♦"));
    // Two equal straights: the first subset in walk order wins.
    const auto straights = cards("5♠ 6♦ 7♣ 8♥ 9♠ 9♦ 2♣");
    EXPECT_EQ(bestFiveCards(straights), cards("5♠ 6♦ 7♣ 8♥ 9♠"));
    EXPECT_EQ(fiveCardCombinations(hand).size(), 21u);
    EXPECT_EQ(fiveCardCombinations(hand).front(), cards("A♠ K♦ Q♣ J♥ 8♠"));
    EXPECT_EQ(fiveCardCombinations(hand).back(), cards("Q♣ J♥ 8♠ 8♦ 2♣"));
}

// The direct seven-card score must equal the walk over the 21 subsets.
TEST(PokerEvaluator, DirectScoreMatchesTheSubsetWalk) {
    std::mt19937_64 rng(20240611);
    auto deck = makeDeck();
    for (int round = 0; round < 4000; ++round) {
        std::shuffle(deck.begin(), deck.end(), rng);
        for (size_t count : {5u, 6u, 7u}) {
            const std::vector<PokerCard> hand(deck.begin(), deck.begin() + long(count));
            HandScore walked;
            bool first = true;
            for (const auto& subset : fiveCardCombinations(hand)) {
                const HandScore s = scoreFiveCards(subset);
                if (first || s > walked) walked = s;
                first = false;
            }
            ASSERT_EQ(bestScore(hand), walked) << round;
        }
    }
}

TEST(PokerHandText, StrengthLabel) {
    EXPECT_EQ(handStrengthLabel({}, {}, false), "尚未发牌 / No cards");
    EXPECT_EQ(handStrengthLabel(cards("A♠ A♦"), {}, true), "已弃牌 / Folded");
    EXPECT_EQ(handStrengthLabel(cards("A♠ A♦"), {}, false), "口袋对子 / Pocket Pair");
    EXPECT_EQ(handStrengthLabel(cards("Q♠ 10♦"), {}, false), "两张大牌 / Broadway");
    EXPECT_EQ(handStrengthLabel(cards("10♦ Q♠"), {}, false), "高牌 / High Card");
    EXPECT_EQ(handStrengthLabel(cards("9♣ 8♦"), {}, false), "连张 / Connectors");
    EXPECT_EQ(handStrengthLabel(cards("9♣ 8♦"), cards("9♠ 2♦ 3♣"), false), "一对 / Pair");
}

TEST(PokerHandText, InsightText) {
    EXPECT_EQ(handInsightText(cards("A♠"), {}, false), "—");
    EXPECT_EQ(handInsightText(cards("A♠ K♥"), {}, true), "等待下一手 / Waiting");
    EXPECT_EQ(handInsightText(cards("A♠ K♥"), {}, false), "A♠ · K♥");
    EXPECT_EQ(handInsightText(cards("A♠ K♠"), cards("Q♠ J♠ 10♠"), false), "当前已成牌 / Made hand");
    EXPECT_EQ(handInsightText(cards("A♠ K♠"), cards("2♠ 7♠ 9♦ 3♣ 4♥"), false), "最终牌型 / Final hand");
    // A pair of twos: only the 3s and 4s (eight cards) leave it as it is.
    EXPECT_EQ(handInsightText(cards("9♠ 8♦"), cards("7♣ 6♥ 2♠ 2♦"), false), "约 38 张提升牌 / 38 outs");
}

} // namespace
