#pragma once

#include <QColor>
#include <QtGlobal>

// The five colours of a hero card. Six palettes take turns by rank; paper
// and ink are the same on every card.
struct ShuihuCardPalette {
    QColor primary;
    QColor secondary;
    QColor accent;
    QColor paper;
    QColor ink;

    friend bool operator==(const ShuihuCardPalette&, const ShuihuCardPalette&) = default;
};

// The palette of a card rank (1 or more): ranks 1, 7, 13, ... share the first.
ShuihuCardPalette cardPalette(qint64 rank);

// An opaque sRGB colour from components in 0...1, at `opacity`.
QColor shuihuColor(double red, double green, double blue, double opacity = 1.0);
// A colour at `opacity` times its own alpha.
QColor shuihuFaded(QColor color, double opacity);
