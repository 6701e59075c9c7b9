/*
 * Converts collection kinds to and from their raw text, and decodes and encodes the records of the
 * points service. Each fromJson wraps the value in a StrictJsonReader, reads every member into the
 * struct, and checks ok() once at the end, returning nullopt if any read failed. readStatus is
 * shared, so a draw reply is read with the same thirteen status members as a status reply. toJson
 * writes a status back and adds optional members only when they are set.
 */
#include "games/hub/card_collection.h"

#include "platform/strict_json.h"

#include <QJsonArray>

QString cardCollectionKindRawValue(CardCollectionKind kind) {
    switch (kind) {
    case CardCollectionKind::shuihu: return QStringLiteral("shuihu");
    case CardCollectionKind::anime: return QStringLiteral("anime");
    case CardCollectionKind::drama: return QStringLiteral("drama");
    }
    // Reached only by a value outside the three enumerators, which gives an empty string.
    return {};
}

std::optional<CardCollectionKind> cardCollectionKindFromRawValue(const QString& raw) {
    // Linear scan over the three kinds: "anime" matches, while "Anime" or "" give nullopt.
    for (CardCollectionKind kind : kAllCardCollectionKinds)
        if (cardCollectionKindRawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

std::optional<CardCollectionKind> cardCollectionKindFromJson(const QJsonValue& value) {
    // A number, null or other non-string value gives nullopt instead of being converted to text.
    if (!value.isString())
        return std::nullopt;
    return cardCollectionKindFromRawValue(value.toString());
}

size_t qHash(CardCollectionKind kind, size_t seed) {
    // Hashes the raw text, so a kind hashes the same as its raw string under the same seed.
    return qHash(cardCollectionKindRawValue(kind), seed);
}

std::optional<CardOwnership> CardOwnership::fromJson(const QJsonValue& value) {
    StrictJsonReader json(value);
    // Both members are read before the single ok check; any values read from a failing object are
    // thrown away.
    CardOwnership ownership{json.integer("cardId"), json.integer("copies")};
    if (!json.ok())
        return std::nullopt;
    return ownership;
}

QJsonObject CardOwnership::toJson() const {
    return {{"cardId", cardId}, {"copies", copies}};
}

namespace {

// The status members, shared by a status reply and a draw reply.
CardCollectionStatus readStatus(StrictJsonReader& json) {
    CardCollectionStatus status;
    status.pointsBalance = json.integer("pointsBalance");
    status.drawsUsed = json.integer("drawsUsed");
    status.dailyLimit = json.integer("dailyLimit");
    status.drawsRemaining = json.integer("drawsRemaining");
    status.dayKey = json.string("dayKey");
    status.resetsAt = json.integer("resetsAt");
    status.uniqueCount = json.integer("uniqueCount");
    status.totalCopies = json.integer("totalCopies");
    // Each element of the list is decoded by CardOwnership::fromJson.
    status.collection = json.list("collection", CardOwnership::fromJson);
    status.drawCost = json.optionalInteger("drawCost");
    status.totalCards = json.optionalInteger("totalCards");
    // Each year is read by strictJsonInteger.
    status.rewardedYears = json.optionalList("rewardedYears", strictJsonInteger);
    status.rewardClaimed = json.optionalFlag("rewardClaimed");
    return status;
}

} // namespace

std::optional<CardCollectionStatus> CardCollectionStatus::fromJson(const QJsonValue& value) {
    StrictJsonReader json(value);
    CardCollectionStatus status = readStatus(json);
    if (!json.ok())
        return std::nullopt;
    return status;
}

QJsonObject CardCollectionStatus::toJson() const {
    QJsonArray owned;
    for (const CardOwnership& ownership : collection)
        owned.append(ownership.toJson());
    // The nine required members are always written, the collection as an array of ownership
    // objects.
    QJsonObject json{{"pointsBalance", pointsBalance}, {"drawsUsed", drawsUsed},
                     {"dailyLimit", dailyLimit},       {"drawsRemaining", drawsRemaining},
                     {"dayKey", dayKey},               {"resetsAt", resetsAt},
                     {"uniqueCount", uniqueCount},     {"totalCopies", totalCopies},
                     {"collection", owned}};
    // An unset optional leaves its member out rather than writing null.
    if (drawCost)
        json["drawCost"] = *drawCost;
    if (totalCards)
        json["totalCards"] = *totalCards;
    if (rewardedYears) {
        QJsonArray years;
        for (qint64 year : *rewardedYears)
            years.append(year);
        json["rewardedYears"] = years;
    }
    if (rewardClaimed)
        json["rewardClaimed"] = *rewardClaimed;
    return json;
}

std::optional<CardDrawResult> CardDrawResult::fromJson(const QJsonValue& value) {
    StrictJsonReader json(value);
    CardDrawResult draw;
    draw.cardId = json.integer("cardId");
    draw.isNew = json.flag("isNew");
    draw.copies = json.integer("copies");
    draw.cost = json.integer("cost");
    // The status members are read from the same flat object as the draw's own members, not from a
    // nested object.
    draw.status = readStatus(json);
    draw.rewardGranted = json.flag("rewardGranted");
    draw.rewardAmount = json.integer("rewardAmount");
    // One check covers the draw's members and the embedded status together.
    if (!json.ok())
        return std::nullopt;
    return draw;
}
