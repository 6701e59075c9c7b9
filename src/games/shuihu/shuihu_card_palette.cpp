/*
 * Builds hero card colours. The palette of a rank is one of six fixed rows chosen by cycling
 * through them, plus a paper and an ink colour that are shared.
 */
#include "games/shuihu/shuihu_card_palette.h"

#include <array>

// fromRgbF takes floats, so each component is narrowed from double.
QColor shuihuColor(double red, double green, double blue, double opacity) {
    return QColor::fromRgbF(float(red), float(green), float(blue), float(opacity));
}

// Scales the colour's existing alpha rather than replacing it: alpha 0.5 at opacity 0.4 gives 0.2.
QColor shuihuFaded(QColor color, double opacity) {
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

ShuihuCardPalette cardPalette(qint64 rank) {
    struct Row {
        std::array<double, 3> primary, secondary, accent;
    };
    static constexpr std::array<Row, 6> rows{{
        {{0.72, 0.07, 0.06}, {0.94, 0.62, 0.08}, {0.08, 0.34, 0.30}},
        {{0.05, 0.35, 0.33}, {0.90, 0.42, 0.07}, {0.74, 0.08, 0.15}},
        {{0.10, 0.28, 0.58}, {0.86, 0.68, 0.12}, {0.74, 0.12, 0.08}},
        {{0.48, 0.16, 0.42}, {0.10, 0.48, 0.46}, {0.94, 0.54, 0.07}},
        {{0.16, 0.38, 0.18}, {0.74, 0.14, 0.08}, {0.90, 0.68, 0.10}},
        {{0.09, 0.40, 0.55}, {0.78, 0.20, 0.10}, {0.96, 0.68, 0.08}},
    }};
    // Callers pass ranks of 1 and above; anything lower still lands on a row.
    const qint64 index = ((rank - 1) % 6 + 6) % 6;
    const Row& row = rows[size_t(index)];
    const auto colour = [](const std::array<double, 3>& c) { return shuihuColor(c[0], c[1], c[2]); };
    return {colour(row.primary), colour(row.secondary), colour(row.accent), shuihuColor(0.96, 0.88, 0.68),
            shuihuColor(0.10, 0.09, 0.08)};
}
