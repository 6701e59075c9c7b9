#pragma once

#include "community/service/community_records.h"
#include "community/service/shuihu_records.h"

#include <QLocale>

#include <initializer_list>
#include <utility>

// A collection status holding `entries` (card id, copies) in that order.
inline ShuihuCollectionStatus shuihuStatusWith(std::initializer_list<std::pair<qint64, qint64>> entries,
                                               qint64 drawsRemaining = 10) {
    ShuihuCollectionStatus status;
    status.dailyLimit = 10;
    status.drawsRemaining = drawsRemaining;
    status.drawsUsed = 10 - drawsRemaining;
    for (const auto& [cardId, copies] : entries) {
        status.collection.append({cardId, copies});
        if (copies > 0) ++status.uniqueCount;
        status.totalCopies += copies;
    }
    return status;
}

inline CommunityAccount accountWith(qint64 points) {
    return {QStringLiteral("acct-1"), QStringLiteral("林冲迷"), points, points, true};
}

// Points texts are written in an English locale in these tests.
class EnglishLocale {
public:
    EnglishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};
