#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The card collections and the records the points service keeps of them.
// Records decode strictly (platform/strict_json.h): a required member that is
// missing, null or of the wrong type, or an optional one of the wrong type,
// fails the whole value.

enum class CardCollectionKind { shuihu, anime, drama };

inline constexpr CardCollectionKind kAllCardCollectionKinds[] = {
    CardCollectionKind::shuihu, CardCollectionKind::anime, CardCollectionKind::drama};

// The kind's only text: it forms service paths, idempotency keys, settings
// keys, resource names and cache keys.
QString cardCollectionKindRawValue(CardCollectionKind kind);
// Exact, case-sensitive match of a raw value.
std::optional<CardCollectionKind> cardCollectionKindFromRawValue(const QString& raw);
std::optional<CardCollectionKind> cardCollectionKindFromJson(const QJsonValue& value);
size_t qHash(CardCollectionKind kind, size_t seed = 0);

struct CardOwnership {
    qint64 cardId = 0;
    qint64 copies = 0;

    friend bool operator==(const CardOwnership&, const CardOwnership&) = default;

    static std::optional<CardOwnership> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
};

// One collection of the signed-in account as the service reports it.
struct CardCollectionStatus {
    // What a draw costs when the service does not say.
    static constexpr qint64 kDefaultDrawCost = 1000;

    qint64 pointsBalance = 0;
    qint64 drawsUsed = 0;
    qint64 dailyLimit = 0;
    qint64 drawsRemaining = 0;
    QString dayKey;
    qint64 resetsAt = 0;  // as the service sends it; never interpreted
    qint64 uniqueCount = 0;
    qint64 totalCopies = 0;
    QList<CardOwnership> collection;
    std::optional<qint64> drawCost;
    std::optional<qint64> totalCards;
    std::optional<QList<qint64>> rewardedYears;
    std::optional<bool> rewardClaimed;

    friend bool operator==(const CardCollectionStatus&, const CardCollectionStatus&) = default;

    static std::optional<CardCollectionStatus> fromJson(const QJsonValue& value);
    // Optional fields are written only when present.
    QJsonObject toJson() const;
};

// The service's answer to one draw. The thirteen status members of the reply
// (the collection after the draw) are kept together as `status`.
struct CardDrawResult {
    qint64 cardId = 0;
    bool isNew = false;
    qint64 copies = 0;
    qint64 cost = 0;
    CardCollectionStatus status;
    bool rewardGranted = false;
    qint64 rewardAmount = 0;

    friend bool operator==(const CardDrawResult&, const CardDrawResult&) = default;

    static std::optional<CardDrawResult> fromJson(const QJsonValue& value);
};
