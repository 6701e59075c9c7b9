#pragma once

#include <QString>

// A points amount as the games write it: a whole number in the user's
// current locale with its digit grouping (2,500 under an English locale).
QString formattedPoints(qint64 amount);
