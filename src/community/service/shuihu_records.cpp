/*
 * Converts the Shuihu card records between the service's JSON and these structs. Each fromJson
 * reads every field by name through one StrictJsonReader, and each toJson writes the same names
 * back. A draw receipt is read as its six draw-only fields, then as a whole collection status
 * taken from the same reader object. It is written as that status's object with the draw fields
 * added. status() rebuilds the status from the fields the receipt copied.
 */
#include "community/service/shuihu_records.h"

#include "community/service/community_json.h"

namespace {

// Keeps list order, so a round trip keeps the order the service sent. The status member reaches it
// as ::toJson, because inside a member the unqualified name would find the member toJson instead.
QJsonArray toJson(const QList<ShuihuCollectionEntry>& entries) {
    QJsonArray array;
    for (const ShuihuCollectionEntry& e : entries) array.append(e.toJson());
    return array;
}

}  // namespace

ShuihuCollectionEntry ShuihuCollectionEntry::fromJson(StrictJsonReader& r) {
    ShuihuCollectionEntry e;
    e.cardId = r.integer("cardId");
    e.copies = r.integer("copies");
    return e;
}

QJsonObject ShuihuCollectionEntry::toJson() const {
    return {{"cardId", cardId}, {"copies", copies}};
}

// Linear scan that returns the first matching entry's copies. A later duplicate entry for the same
// card is ignored, and an absent card gives 0, so owns() is false for it.
qint64 ShuihuCollectionStatus::copies(qint64 cardId) const {
    for (const ShuihuCollectionEntry& e : collection)
        if (e.cardId == cardId) return e.copies;
    return 0;
}

ShuihuCollectionStatus ShuihuCollectionStatus::fromJson(StrictJsonReader& r) {
    ShuihuCollectionStatus s;
    s.pointsBalance = r.integer("pointsBalance");
    s.drawsUsed = r.integer("drawsUsed");
    s.dailyLimit = r.integer("dailyLimit");
    s.drawsRemaining = r.integer("drawsRemaining");
    s.dayKey = r.string("dayKey");
    s.resetsAt = r.time("resetsAt");
    s.uniqueCount = r.integer("uniqueCount");
    s.totalCopies = r.integer("totalCopies");
    s.rewardClaimed = r.flag("rewardClaimed");
    s.collection = r.list<ShuihuCollectionEntry>("collection");
    return s;
}

QJsonObject ShuihuCollectionStatus::toJson() const {
    return {{"pointsBalance", pointsBalance},
            {"drawsUsed", drawsUsed},
            {"dailyLimit", dailyLimit},
            {"drawsRemaining", drawsRemaining},
            {"dayKey", dayKey},
            {"resetsAt", CommunityJson::time(resetsAt)},
            {"uniqueCount", uniqueCount},
            {"totalCopies", totalCopies},
            {"rewardClaimed", rewardClaimed},
            {"collection", ::toJson(collection)}};
}

// Positional aggregate initialisation, so this list must follow the declaration order of
// ShuihuCollectionStatus's fields; adding or reordering a field there means changing it here too.
ShuihuCollectionStatus ShuihuDrawReceipt::status() const {
    return {pointsBalance, drawsUsed,   dailyLimit,    drawsRemaining, dayKey,
            resetsAt,      uniqueCount, totalCopies, rewardClaimed,  collection};
}

ShuihuDrawReceipt ShuihuDrawReceipt::fromJson(StrictJsonReader& r) {
    ShuihuDrawReceipt d;
    d.cardId = r.integer("cardId");
    d.isNew = r.flag("isNew");
    d.copies = r.integer("copies");
    d.cost = r.integer("cost");
    d.rewardGranted = r.flag("rewardGranted");
    d.rewardAmount = r.integer("rewardAmount");
    // The rest are the fields of the collection after the draw.
    const ShuihuCollectionStatus after = ShuihuCollectionStatus::fromJson(r);
    d.pointsBalance = after.pointsBalance;
    d.drawsUsed = after.drawsUsed;
    d.dailyLimit = after.dailyLimit;
    d.drawsRemaining = after.drawsRemaining;
    d.dayKey = after.dayKey;
    d.resetsAt = after.resetsAt;
    d.uniqueCount = after.uniqueCount;
    d.totalCopies = after.totalCopies;
    d.rewardClaimed = after.rewardClaimed;
    d.collection = after.collection;
    return d;
}

// Adds the draw-only keys to the status object, giving one flat object with exactly the keys
// fromJson reads back.
QJsonObject ShuihuDrawReceipt::toJson() const {
    QJsonObject o = status().toJson();
    o.insert("cardId", cardId);
    o.insert("isNew", isNew);
    o.insert("copies", copies);
    o.insert("cost", cost);
    o.insert("rewardGranted", rewardGranted);
    o.insert("rewardAmount", rewardAmount);
    return o;
}
