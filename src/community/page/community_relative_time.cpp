/*
 * Formats the elapsed seconds between two moments in the largest unit reached plus the next
 * smaller one, dropping that second part when it is zero.
 */
#include "community/page/community_relative_time.h"

#include <algorithm>

namespace {

QString count(qint64 value, const char* unit, const char* units) {
    // Only days have a distinct plural; the other units pass the same text twice.
    return QString::number(value) + QLatin1Char(' ') + QLatin1String(value == 1 ? unit : units);
}

}  // namespace

QString communityElapsedText(const QDateTime& moment, const QDateTime& now) {
    // secsTo is negative for a future moment, and clamping makes that read "0 sec".
    const qint64 seconds = std::max<qint64>(0, moment.secsTo(now));
    constexpr qint64 minute = 60, hour = 3600, day = 86400;
    if (seconds < minute) return count(seconds, "sec", "sec");
    if (seconds < hour) {
        const qint64 rest = seconds % minute;
        return count(seconds / minute, "min", "min") + (rest ? QStringLiteral(", ") + count(rest, "sec", "sec") : QString());
    }
    if (seconds < day) {
        // Remainder within the hour, in whole minutes: 7500 s gives 2 hr and 7500 % 3600 = 300, /
        // 60 = 5, so "2 hr, 5 min", while 7200 s gives just "2 hr".
        const qint64 rest = seconds % hour / minute;
        return count(seconds / hour, "hr", "hr") + (rest ? QStringLiteral(", ") + count(rest, "min", "min") : QString());
    }
    const qint64 rest = seconds % day / hour;
    return count(seconds / day, "day", "days") + (rest ? QStringLiteral(", ") + count(rest, "hr", "hr") : QString());
}
