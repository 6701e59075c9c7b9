/*
 * Ranks poker hands as a category (0 high card to 8 straight flush) followed by tie-break values.
 * scoreFiveCards ranks one hand by grouping its values, and bestScore and bestFiveCards take the
 * best over every five-card subset. bestScoreOfCodes reaches the ranking for 5 to 7 deck codes
 * from per-suit 13-bit rank masks and tables built at compile time, packing the category at bit 20
 * and up to five values in 4-bit slots from bit 16 down; bestScore uses it for up to seven
 * distinct valid cards.
 */
#include "games/poker/poker_evaluator.h"

#include <algorithm>
#include <bit>

namespace {

// Rank bit i stands for value i + 2; masks have 13 bits.
struct RankTables {
    std::array<quint8, 8192> straightHigh{}; // high value of the best straight, 0 when none
    std::array<quint32, 8192> topFive{};      // up to five values, highest in bits 16-19
};

constexpr RankTables makeRankTables() {
    RankTables t;
    for (unsigned mask = 0; mask < 8192; ++mask) {
        // Ace also plays low: a wheel A-2-3-4-5 is high 5.
        const unsigned withLowAce = (mask << 1) | ((mask >> 12) & 1u); // bit 0 = ace as 1
        // Trying highs from 14 down keeps the highest straight when a mask holds several.
        for (int high = 14; high >= 5; --high) {
            const unsigned run = 0x1Fu << (high - 5); // values high-4..high, in the shifted mask
            if ((withLowAce & run) == run) {
                t.straightHigh[mask] = quint8(high);
                break;
            }
        }
        quint32 packed = 0;
        int shift = 16;
        // Stops after five values; e.g. K, 9, 7 packs to 13 << 16 | 9 << 12 | 7 << 8. Values up to
        // 14 fit in four bits.
        for (int bit = 12; bit >= 0 && shift >= 0; --bit) {
            if (mask & (1u << bit)) {
                packed |= quint32(bit + 2) << shift;
                shift -= 4;
            }
        }
        t.topFive[mask] = packed;
    }
    return t;
}

constexpr RankTables kRankTables = makeRankTables();

// Deck code -> suit (high bits) and rank bit, so scoring needs no division.
struct CodeBits {
    quint8 suit;
    quint16 rankBit;
};
constexpr std::array<CodeBits, 52> makeCodeBits() {
    std::array<CodeBits, 52> bits{};
    // Bit i of rankBit stands for value i + 2, matching PokerCard::code().
    for (int code = 0; code < 52; ++code) bits[size_t(code)] = {quint8(code / 13), quint16(1u << (code % 13))};
    return bits;
}
constexpr std::array<CodeBits, 52> kCodeBits = makeCodeBits();

constexpr quint32 highestValue(unsigned mask) {
    // E.g. an ace alone (bit 12) has bit width 13, giving 14.
    return quint32(std::bit_width(mask) + 1); // bit index + 2
}

constexpr quint32 topValues(unsigned mask, int count) {
    // Keeps the top `count` values in the low slots: for two, the shift of 12 leaves them in bits
    // 4-7 and 0-3.
    return kRankTables.topFive[mask] >> (4 * (5 - count));
}

HandScore scoreOfEntries(std::vector<qint64> entries) {
    // Callers pass two to six entries; the switch forwards them to HandScore::fromEntries as a
    // braced list.
    switch (entries.size()) {
    case 1: return HandScore::fromEntries({entries[0]});
    case 2: return HandScore::fromEntries({entries[0], entries[1]});
    case 3: return HandScore::fromEntries({entries[0], entries[1], entries[2]});
    case 4: return HandScore::fromEntries({entries[0], entries[1], entries[2], entries[3]});
    case 5: return HandScore::fromEntries({entries[0], entries[1], entries[2], entries[3], entries[4]});
    default:
        return HandScore::fromEntries({entries[0], entries[1], entries[2], entries[3], entries[4], entries[5]});
    }
}

bool hasDistinctDeckCards(const std::vector<PokerCard>& cards) {
    quint64 seen = 0;
    for (const PokerCard& card : cards) {
        // A value outside 2..14 would give a code in another suit's range or outside 0..63, so
        // such lists take the subset path instead.
        if (card.value < 2 || card.value > 14) return false;
        const quint64 bit = quint64(1) << card.code();
        if (seen & bit) return false;
        seen |= bit;
    }
    return true;
}

} // namespace

HandScore scoreFiveCards(const std::vector<PokerCard>& cards) {
    if (cards.size() != 5) return HandScore();

    std::vector<qint64> values;
    for (const PokerCard& card : cards) values.push_back(card.value);
    std::sort(values.begin(), values.end(), std::greater<>());

    // (value, count), most cards first, then highest value first.
    std::vector<std::pair<qint64, int>> groups;
    // Values are sorted, so equal ones are adjacent and one pass counts them; e.g. K K 7 7 3 gives
    // (13, 2), (7, 2), (3, 1).
    for (qint64 v : values) {
        if (!groups.empty() && groups.back().first == v) ++groups.back().second;
        else groups.push_back({v, 1});
    }
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first > b.first;
    });

    const bool flush = std::all_of(cards.begin(), cards.end(),
                                   [&](const PokerCard& c) { return c.suit == cards.front().suit; });

    std::vector<qint64> distinct;
    for (qint64 v : values)
        if (distinct.empty() || distinct.back() != v) distinct.push_back(v);
    // Appending the ace as 1 lets the wheel count: 14, 5, 4, 3, 2, 1 finds 5 − 1 = 4 at i = 1, so
    // high is 5. Distinct values strictly fall, so a span of 4 over five entries means five in a
    // row.
    if (distinct.front() == 14) distinct.push_back(1);
    qint64 straightHigh = 0;
    for (size_t i = 0; i + 4 < distinct.size(); ++i) {
        if (distinct[i] - distinct[i + 4] == 4) {
            straightHigh = distinct[i];
            break;
        }
    }

    auto withValues = [](std::vector<qint64> head, const std::vector<qint64>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    auto groupValuesFrom = [&](size_t first) {
        std::vector<qint64> rest;
        for (size_t g = first; g < groups.size(); ++g) rest.push_back(groups[g].first);
        return rest;
    };

    // Checks go from the highest category down, so a hand that fits several, such as a straight
    // flush, takes the highest.
    if (straightHigh && flush) return scoreOfEntries({8, straightHigh});
    if (groups[0].second == 4) return scoreOfEntries({7, groups[0].first, groups[1].first});
    if (groups[0].second == 3 && groups[1].second == 2)
        return scoreOfEntries({6, groups[0].first, groups[1].first});
    if (flush) return scoreOfEntries(withValues({5}, values));
    if (straightHigh) return scoreOfEntries({4, straightHigh});
    if (groups[0].second == 3) return scoreOfEntries(withValues({3, groups[0].first}, groupValuesFrom(1)));
    if (groups[0].second == 2 && groups[1].second == 2)
        return scoreOfEntries({2, groups[0].first, groups[1].first, groups[2].first});
    if (groups[0].second == 2) return scoreOfEntries(withValues({1, groups[0].first}, groupValuesFrom(1)));
    return scoreOfEntries(withValues({0}, values));
}

std::vector<std::vector<PokerCard>> fiveCardCombinations(const std::vector<PokerCard>& cards) {
    std::vector<std::vector<PokerCard>> subsets;
    const size_t n = cards.size();
    if (n < 5) return subsets;
    // Seven cards give 21 subsets.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            for (size_t k = j + 1; k < n; ++k)
                for (size_t l = k + 1; l < n; ++l)
                    for (size_t m = l + 1; m < n; ++m)
                        subsets.push_back({cards[i], cards[j], cards[k], cards[l], cards[m]});
    return subsets;
}

HandScore bestScore(const std::vector<PokerCard>& cards) {
    if (cards.size() < 5) return HandScore();
    // More than seven cards, repeated cards or out-of-range values fall back to scoring every
    // subset.
    if (cards.size() <= 7 && hasDistinctDeckCards(cards)) {
        std::array<quint8, 7> codes{};
        for (size_t i = 0; i < cards.size(); ++i) codes[i] = quint8(cards[i].code());
        return bestScoreOfCodes(codes.data(), int(cards.size()));
    }
    HandScore best;
    bool first = true;
    for (const auto& subset : fiveCardCombinations(cards)) {
        const HandScore score = scoreFiveCards(subset);
        // The first subset is taken whatever the default score compares as.
        if (first || score > best) best = score;
        first = false;
    }
    return best;
}

std::vector<PokerCard> bestFiveCards(const std::vector<PokerCard>& cards) {
    if (cards.size() < 5) return cards;
    const HandScore best = bestScore(cards);
    // The walk keeps the first subset reaching the best score, which is the
    // first subset whose score equals it.
    for (auto& subset : fiveCardCombinations(cards))
        if (scoreFiveCards(subset) == best) return subset;
    // Reached only when no subset scores exactly `best`; the input then comes back whole.
    return cards;
}

HandScore bestScoreOfCodes(const quint8* codes, int count) {
    // One 13-bit rank mask per suit; a repeated code sets the same bit once.
    unsigned suits[4] = {0, 0, 0, 0};
    for (int i = 0; i < count; ++i) {
        const CodeBits bits = kCodeBits[codes[i]];
        suits[bits.suit] |= bits.rankBit;
    }
    const unsigned s0 = suits[0], s1 = suits[1], s2 = suits[2], s3 = suits[3];
    const unsigned all = s0 | s1 | s2 | s3;

    // At most seven cards: at most one suit holds five.
    unsigned flushMask = 0;
    for (unsigned s : suits)
        if (std::popcount(s) >= 5) flushMask = s;

    // E.g. a pair of kings with A, 9, 5 gives 1 << 20 | 13 << 16 | 14 << 12 | 9 << 8 | 5 << 4.
    auto score = [](quint32 category, quint32 values) { return HandScore::fromKey(category << 20 | values); };

    // The straight must lie within the flush suit's own mask, not across suits.
    if (flushMask && kRankTables.straightHigh[flushMask])
        return score(8, quint32(kRankTables.straightHigh[flushMask]) << 16);

    const unsigned quads = s0 & s1 & s2 & s3;
    // A rank set in all four suits is four of a kind; its kicker is the highest other rank
    // present.
    if (quads) {
        const quint32 quad = highestValue(quads);
        const unsigned quadBit = 1u << (quad - 2);
        return score(7, quad << 16 | highestValue(all & ~quadBit) << 12);
    }

    const unsigned pairsOrMore = (s0 & s1) | (s0 & s2) | (s0 & s3) | (s1 & s2) | (s1 & s3) | (s2 & s3);
    const unsigned trips = (s0 & s1 & s2) | (s0 & s1 & s3) | (s0 & s2 & s3) | (s1 & s2 & s3);
    // Quads have returned already, so trips are ranks in exactly three suits and pairs ranks in
    // exactly two.
    const unsigned pairs = pairsOrMore & ~trips;

    if (trips) {
        const quint32 triple = highestValue(trips);
        const unsigned tripleBit = 1u << (triple - 2);
        // A second set of trips can serve as the pair: trips of 8 and 5 score 8 over 5.
        const unsigned pairCandidates = (trips & ~tripleBit) | pairs;
        if (pairCandidates) return score(6, triple << 16 | highestValue(pairCandidates) << 12);
    }
    if (flushMask) return score(5, kRankTables.topFive[flushMask]);
    // Straights across suits come from the union mask.
    if (kRankTables.straightHigh[all]) return score(4, quint32(kRankTables.straightHigh[all]) << 16);
    if (trips) {
        const quint32 triple = highestValue(trips);
        const unsigned tripleBit = 1u << (triple - 2);
        return score(3, triple << 16 | topValues(all & ~tripleBit, 2) << 8);
    }
    if (pairs) {
        const quint32 high = highestValue(pairs);
        const unsigned highBit = 1u << (high - 2);
        const unsigned lowerPairs = pairs & ~highBit;
        if (lowerPairs) {
            const quint32 low = highestValue(lowerPairs);
            const unsigned lowBit = 1u << (low - 2);
            // With three pairs the lowest one stays in the kicker mask: KK 99 44 A keeps A, while
            // KK 99 44 2 keeps 4.
            return score(2, high << 16 | low << 12 | highestValue(all & ~highBit & ~lowBit) << 8);
        }
        return score(1, high << 16 | topValues(all & ~highBit, 3) << 4);
    }
    // No pair, flush or straight: the five highest ranks.
    return score(0, kRankTables.topFive[all]);
}

const std::array<QString, 9>& handTypeNames() {
    // The order must match the category numbers scored above.
    static const std::array<QString, 9> names{
        QStringLiteral("高牌 / High Card"),       QStringLiteral("一对 / Pair"),
        QStringLiteral("两对 / Two Pair"),        QStringLiteral("三条 / Three of a Kind"),
        QStringLiteral("顺子 / Straight"),        QStringLiteral("同花 / Flush"),
        QStringLiteral("葫芦 / Full House"),      QStringLiteral("四条 / Four of a Kind"),
        QStringLiteral("同花顺 / Straight Flush")};
    return names;
}
