#pragma once

#include <QDateTime>
#include <QString>

// The time passed since `moment`, as the page's live date texts show it:
// the two largest units ("45 sec", "3 min, 12 sec", "2 hr, 5 min",
// "4 days, 1 hr"). A moment in the future reads as no time passed.
QString communityElapsedText(const QDateTime& moment, const QDateTime& now);
