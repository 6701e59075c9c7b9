/*
 * Packs up to six entries of 0 to 15 into 4-bit fields of one key, the first entry in bits 20 to
 * 23, and reads them back.
 */
#include "games/poker/poker_hand_score.h"

HandScore HandScore::fromEntries(std::initializer_list<qint64> entries) {
    Q_ASSERT(entries.size() >= 1 && entries.size() <= 6);
    quint32 key = 0;
    int shift = 20;
    for (qint64 entry : entries) {
        Q_ASSERT(entry >= 0 && entry <= 15);
        // Entries {3, 12, 5} give the key 0x3C5000; entries() reads back 12 and 5 and stops at the
        // zero below them.
        key |= quint32(entry & 0xF) << shift;
        shift -= 4;
        if (shift < 0) break;
    }
    return HandScore(key);
}

std::vector<qint64> HandScore::entries() const {
    std::vector<qint64> list{category()};
    // Values are never 0, so the first zero nibble ends the list.
    for (int shift = 16; shift >= 0; shift -= 4) {
        const qint64 value = (m_key >> shift) & 0xF;
        if (value == 0) break;
        list.push_back(value);
    }
    return list;
}
