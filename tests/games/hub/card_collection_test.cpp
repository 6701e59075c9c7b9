/*
 * Tests JSON decoding and encoding of card collection kinds, collection statuses and draw results.
 * Inputs splice extra members into a fixed status object or remove one member, so each case varies
 * a single member. A status decodes only when every required member is present with the right
 * type, and any bad member makes the whole decode return nullopt. A draw result is a status object
 * that also carries draw members.
 */
#include "games/hub/card_collection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

QJsonValue parse(const char* text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    // A parse error fails the current test but still returns a value, so the case goes on running.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    // Any document that is not an array is returned as an object, so a failed parse yields an
    // empty object.
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// A status with every required member; tests splice in or remove members.
const char* const kStatusMembers =
    R"("pointsBalance":1200,"drawsUsed":1,"dailyLimit":5,"drawsRemaining":4,)"
    R"("dayKey":"2024-05-01","resetsAt":1714608000000,"uniqueCount":2,"totalCopies":3,)"
    R"("collection":[{"cardId":7,"copies":2},{"cardId":9,"copies":1}])";

QJsonValue status(const QString& extra = {}) {
    // extra must start with a comma, because kStatusMembers ends without one.
    return parse(QStringLiteral("{%1%2}").arg(kStatusMembers, extra).toUtf8().constData());
}

QJsonValue withoutMember(QJsonValue value, const char* key) {
    QJsonObject object = value.toObject();
    object.remove(key);
    return object;
}

TEST(CardCollectionKindTest, RawValues) {
    EXPECT_EQ(cardCollectionKindFromRawValue("shuihu"), CardCollectionKind::shuihu);
    EXPECT_EQ(cardCollectionKindFromRawValue("anime"), CardCollectionKind::anime);
    EXPECT_EQ(cardCollectionKindFromRawValue("drama"), CardCollectionKind::drama);
    // Raw values must match exactly: wrong case, empty text or a non-string JSON value all give
    // nullopt.
    EXPECT_EQ(cardCollectionKindFromRawValue("Anime"), std::nullopt);
    EXPECT_EQ(cardCollectionKindFromRawValue(""), std::nullopt);
    EXPECT_EQ(cardCollectionKindFromJson(QJsonValue(3)), std::nullopt);
    QStringList order;
    // The expected order is shuihu, anime, drama.
    for (CardCollectionKind kind : kAllCardCollectionKinds)
        order.append(cardCollectionKindRawValue(kind));
    EXPECT_EQ(order, QStringList({"shuihu", "anime", "drama"}));
}

TEST(CardCollectionStatusTest, DecodesRequiredAndOptionalMembers) {
    const auto decoded = CardCollectionStatus::fromJson(
        status(R"(,"drawCost":500,"rewardedYears":[1999,2003],"rewardClaimed":null,"extra":{"x":1})"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pointsBalance, 1200);
    EXPECT_EQ(decoded->resetsAt, 1714608000000);
    EXPECT_EQ(decoded->collection, (QList<CardOwnership>{{7, 2}, {9, 1}}));
    EXPECT_EQ(decoded->drawCost, 500);
    EXPECT_EQ(decoded->totalCards, std::nullopt);
    EXPECT_EQ(decoded->rewardedYears, (QList<qint64>{1999, 2003}));
    EXPECT_EQ(decoded->rewardClaimed, std::nullopt);

    const auto minimal = CardCollectionStatus::fromJson(status());
    ASSERT_TRUE(minimal);
    EXPECT_EQ(minimal->drawCost, std::nullopt);
}

TEST(CardCollectionStatusTest, RejectsMalformedStatuses) {
    struct Case { const char* name; QJsonValue json; };
    // Each case breaks one rule: a missing or null required member, a wrong type, a fractional
    // number or one beyond 64-bit range, a bad array element, an ownership entry without copies,
    // or a top-level array.
    const Case cases[] = {
        {"missing dayKey", withoutMember(status(), "dayKey")},
        {"missing collection", withoutMember(status(), "collection")},
        {"null required member", parse(R"({"pointsBalance":null})")},
        {"dayKey of the wrong type", parse(
             R"({"pointsBalance":1,"drawsUsed":1,"dailyLimit":5,"drawsRemaining":4,"dayKey":20240501,)"
             R"("resetsAt":1,"uniqueCount":0,"totalCopies":0,"collection":[]})")},
        {"fractional integer", status(R"(,"drawCost":12.5)")},
        {"integer beyond 64 bits", status(R"(,"totalCards":1e30)")},
        {"optional member of the wrong type", status(R"(,"rewardClaimed":"yes")")},
        {"bad rewarded year", status(R"(,"rewardedYears":[1999,"2003"])")},
        {"ownership without copies", parse(
             R"({"pointsBalance":1,"drawsUsed":1,"dailyLimit":5,"drawsRemaining":4,"dayKey":"d",)"
             R"("resetsAt":1,"uniqueCount":0,"totalCopies":0,"collection":[{"cardId":1}]})")},
        {"not an object", parse("[1]")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardCollectionStatus::fromJson(c.json), std::nullopt) << c.name;
}

TEST(CardCollectionStatusTest, EncodesOnlyPresentOptionalMembersAndRoundTrips) {
    // An empty rewardedYears array counts as present rather than absent, so it must survive
    // encoding.
    auto original = CardCollectionStatus::fromJson(status(R"(,"totalCards":60,"rewardedYears":[])"));
    ASSERT_TRUE(original);
    const QJsonObject encoded = original->toJson();
    EXPECT_FALSE(encoded.contains("rewardClaimed"));
    EXPECT_FALSE(encoded.contains("drawCost"));
    EXPECT_TRUE(encoded.contains("rewardedYears"));
    const QByteArray bytes = QJsonDocument(encoded).toJson(QJsonDocument::Compact);
    // Encoding to compact bytes and decoding again must yield an equal status.
    EXPECT_EQ(CardCollectionStatus::fromJson(QJsonDocument::fromJson(bytes).object()), original);
}

TEST(CardDrawResultTest, DecodesTheDrawAndTheStatusAfterIt) {
    const auto draw = CardDrawResult::fromJson(status(
        R"(,"cardId":9,"isNew":true,"copies":1,"cost":1000,"rewardGranted":false,"rewardAmount":0)"));
    ASSERT_TRUE(draw);
    EXPECT_EQ(draw->cardId, 9);
    EXPECT_TRUE(draw->isNew);
    // The status part ignores the draw members and equals the plain status decoded alone.
    EXPECT_EQ(draw->status, *CardCollectionStatus::fromJson(status()));

    // Missing rewardGranted and rewardAmount make the draw invalid, and so does a missing status
    // member.
    EXPECT_EQ(CardDrawResult::fromJson(status(R"(,"cardId":9,"isNew":true,"copies":1,"cost":1000)")),
              std::nullopt);
    EXPECT_EQ(CardDrawResult::fromJson(withoutMember(
                  status(R"(,"cardId":9,"isNew":true,"copies":1,"cost":1000,"rewardGranted":false,"rewardAmount":0)"),
                  "uniqueCount")),
              std::nullopt);
}

} // namespace
