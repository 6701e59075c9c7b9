#pragma once

#include <QtGlobal>

#include <initializer_list>
#include <limits>

// Unsigned 64-bit sums and products that stop at the top of the range
// instead of wrapping, for counters added up from several sources.

inline quint64 saturatingSum(std::initializer_list<quint64> values) {
    quint64 sum = 0;
    for (const quint64 value : values) {
        if (__builtin_add_overflow(sum, value, &sum))
            return std::numeric_limits<quint64>::max();
    }
    return sum;
}

inline quint64 saturatingProduct(quint64 a, quint64 b) {
    quint64 product = 0;
    return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<quint64>::max() : product;
}
