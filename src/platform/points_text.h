#pragma once

#include <QString>

// A points amount as the games write it: a whole number in the user's
// current locale with its digit grouping (2,500 under an English locale).
// The game pages write their other grouped counts (moves, card copies) with
// it too, so every such number on them reads alike.
QString formattedPoints(qint64 amount);
