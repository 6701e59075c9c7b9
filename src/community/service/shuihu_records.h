#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

class StrictJsonReader;

// The Shuihu hero card records that the points service exchanges. Every
// field is required; equality compares every field in order.

// One owned card.
struct ShuihuCollectionEntry {
    qint64 cardId = 0;
    qint64 copies = 0;

    static ShuihuCollectionEntry fromJson(StrictJsonReader& reader);
    QJsonObject toJson() const;
    friend bool operator==(const ShuihuCollectionEntry&, const ShuihuCollectionEntry&) = default;
};

// The account's collection and draw allowance for the current service day.
struct ShuihuCollectionStatus {
    qint64 pointsBalance = 0;
    qint64 drawsUsed = 0;
    qint64 dailyLimit = 0;
    qint64 drawsRemaining = 0;
    QString dayKey;
    QDateTime resetsAt;
    qint64 uniqueCount = 0;
    qint64 totalCopies = 0;
    bool rewardClaimed = false;
    QList<ShuihuCollectionEntry> collection;  // in the order the service sent it

    // Copies of the first entry for the card, 0 when none.
    qint64 copies(qint64 cardId) const;
    bool owns(qint64 cardId) const { return copies(cardId) > 0; }

    static ShuihuCollectionStatus fromJson(StrictJsonReader& reader);
    QJsonObject toJson() const;
    friend bool operator==(const ShuihuCollectionStatus&, const ShuihuCollectionStatus&) = default;
};

// The service's answer to one draw.
struct ShuihuDrawReceipt {
    qint64 cardId = 0;
    bool isNew = false;
    qint64 copies = 0;
    qint64 cost = 0;
    qint64 pointsBalance = 0;
    qint64 drawsUsed = 0;
    qint64 dailyLimit = 0;
    qint64 drawsRemaining = 0;
    QString dayKey;
    QDateTime resetsAt;
    qint64 uniqueCount = 0;
    qint64 totalCopies = 0;
    bool rewardGranted = false;
    qint64 rewardAmount = 0;
    bool rewardClaimed = false;
    QList<ShuihuCollectionEntry> collection;

    // The collection as it stands after the draw.
    ShuihuCollectionStatus status() const;

    static ShuihuDrawReceipt fromJson(StrictJsonReader& reader);
    QJsonObject toJson() const;
    friend bool operator==(const ShuihuDrawReceipt&, const ShuihuDrawReceipt&) = default;
};
