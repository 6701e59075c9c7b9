#pragma once

#include <QtGlobal>

#include <compare>
#include <initializer_list>
#include <vector>

// The score of a poker hand: the category (0 high card .. 8 straight flush)
// followed by the tie-break values in the order they are compared.
//
// Card values run 2..14, so the score packs into one integer: the category in
// bits 20-23 and up to five values in the nibbles below, highest first. A
// missing entry is a zero nibble, which makes comparing the integers the same
// as comparing the lists entry by entry with missing entries counted as 0.
class HandScore {
public:
    HandScore() = default; // [0]

    // At most six entries: the category (0..8) and values 1..15.
    static HandScore fromEntries(std::initializer_list<qint64> entries);
    static constexpr HandScore fromKey(quint32 key) { return HandScore(key); }

    int category() const { return int(m_key >> 20); }
    quint32 key() const { return m_key; }
    std::vector<qint64> entries() const;

    friend auto operator<=>(const HandScore&, const HandScore&) = default;

private:
    constexpr explicit HandScore(quint32 key) : m_key(key) {}
    quint32 m_key = 0;
};
