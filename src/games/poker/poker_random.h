#pragma once

#include <QtGlobal>

#include <utility>
#include <vector>

// The table's source of randomness: shuffles and the computer players' draws.
class PokerRandomSource {
public:
    virtual ~PokerRandomSource() = default;
    virtual quint64 next64() = 0;

    // Uniform in [0, 1), from 53 random bits.
    double nextUnit() { return double(next64() >> 11) * 0x1.0p-53; }

    // Uniform in [0, bound), bound > 0, without modulo bias.
    quint64 below(quint64 bound) {
        const quint64 limit = ~quint64(0) - (~quint64(0) % bound); // a multiple of bound
        quint64 x;
        do x = next64(); while (x >= limit);
        return x % bound;
    }

    // Fisher-Yates: every order equally likely.
    template <typename T> void shuffle(std::vector<T>& items) {
        for (size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[size_t(below(i))]);
    }
};

// The operating system's random source.
class SystemPokerRandom final : public PokerRandomSource {
public:
    static SystemPokerRandom& shared();
    quint64 next64() override;
};
