/*
 * Checks the community record types as CommunityJson decodes and writes them: exact 64-bit
 * integers, refusal of missing, null or mistyped required keys, optional keys read as absent,
 * millisecond times, error text naming the failing nested key, raw values of enumerations, and the
 * username and password rules. Most tests decode a raw JSON literal through the local decode
 * helper and read the result's ok, value or error. Round-trip tests compact a record's toJson and
 * decode it again to compare.
 */
#include "community/service/community_api.h"
#include "community/service/community_json.h"
#include "community/service/community_records.h"
#include "community/service/shuihu_records.h"

#include <gtest/gtest.h>

namespace {

// Wraps the literal in a QByteArray so tests can pass raw strings straight to decode.
template <typename T>
CommunityResult<T> decode(const char* json) {
    return CommunityJson::decode<T>(QByteArray(json));
}

TEST(CommunityRecords, AccountKeepsSixtyFourBitIntegersExact) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, and the earned total is
    // the least 64-bit value; the unknown "extra" key is ignored.
    const auto r = decode<CommunityAccount>(
        R"({"id":"a","nickname":"n","pointsBalance":9007199254740993,"pointsEarnedTotal":-9223372036854775808,
            "leaderboardVisible":true,"extra":[1,2]})");
    ASSERT_TRUE(r.ok()) << r.error().text().toStdString();
    EXPECT_EQ(r.value().pointsBalance, 9007199254740993LL);
    EXPECT_EQ(r.value().pointsEarnedTotal, std::numeric_limits<qint64>::min());
    // Written back exactly too.
    EXPECT_TRUE(CommunityJson::compact(r.value().toJson()).contains("9007199254740993"));
}

TEST(CommunityRecords, RequiredFieldsRejectMissingNullWrongTypeAndInexactNumbers) {
    // In order: id missing, id null, balance as a string, a fraction, a number beyond 64 bits, a
    // number where a bool is wanted, an array, text that is not JSON, and an empty body.
    const char* bad[] = {
        R"({"nickname":"n","pointsBalance":1,"pointsEarnedTotal":1,"leaderboardVisible":true})",
        R"({"id":null,"nickname":"n","pointsBalance":1,"pointsEarnedTotal":1,"leaderboardVisible":true})",
        R"({"id":"a","nickname":"n","pointsBalance":"1","pointsEarnedTotal":1,"leaderboardVisible":true})",
        R"({"id":"a","nickname":"n","pointsBalance":1.5,"pointsEarnedTotal":1,"leaderboardVisible":true})",
        R"({"id":"a","nickname":"n","pointsBalance":1e30,"pointsEarnedTotal":1,"leaderboardVisible":true})",
        R"({"id":"a","nickname":"n","pointsBalance":1,"pointsEarnedTotal":1,"leaderboardVisible":1})",
        R"([])",
        R"(not json)",
        "",
    };
    for (const char* json : bad) {
        const auto r = decode<CommunityAccount>(json);
        ASSERT_FALSE(r.ok()) << json;
        EXPECT_EQ(r.error().kind(), CommunityServiceError::Kind::decoding) << json;
        // Every failure is of kind decoding and carries a description.
        EXPECT_FALSE(r.error().text().isEmpty());
    }
}

TEST(CommunityRecords, OptionalFieldsReadAbsentWhenMissingOrNullAndAreLeftOutWhenWritten) {
    // Both entries leave out peerNickname and cardId, one by omission and one by null, and they
    // decode equal.
    const auto missing = decode<CommunityLedgerEntry>(
        R"({"id":"e","kind":"gift_points_received","amount":5,"balanceAfter":10,"createdAt":1700000000000})");
    const auto null = decode<CommunityLedgerEntry>(
        R"({"id":"e","kind":"gift_points_received","amount":5,"balanceAfter":10,"createdAt":1700000000000,
            "peerNickname":null,"cardId":null})");
    ASSERT_TRUE(missing.ok());
    ASSERT_TRUE(null.ok());
    EXPECT_EQ(missing.value(), null.value());
    EXPECT_FALSE(missing.value().peerNickname.has_value());
    EXPECT_FALSE(missing.value().toJson().contains("cardId"));
    // Whether a gift was received is read from kind.
    EXPECT_TRUE(missing.value().isReceivedGift());

    // An optional key present with the wrong type still fails.
    EXPECT_FALSE(decode<CommunityLedgerEntry>(
                     R"({"id":"e","kind":"k","amount":5,"balanceAfter":10,"createdAt":1,"cardId":"7"})")
                     .ok());
}

TEST(CommunityRecords, TimesAreMillisecondsSince1970WithFractions) {
    const auto r = decode<PokerPointsStatus>(
        R"({"pointsBalance":1,"dailyWon":0,"dailyLimit":7500,"dailyRemaining":7500,"dayKey":"d",
            "resetsAt":1700000000123.75})");
    ASSERT_TRUE(r.ok());
    // The fraction .75 of 1700000000123.75 is dropped, giving 1700000000123 milliseconds.
    EXPECT_EQ(r.value().resetsAt.toMSecsSinceEpoch(), 1700000000123LL);
    // A time given as a date string is refused.
    EXPECT_FALSE(decode<PokerPointsStatus>(
                     R"({"pointsBalance":1,"dailyWon":0,"dailyLimit":7500,"dailyRemaining":7500,"dayKey":"d",
                         "resetsAt":"2024-01-01"})")
                     .ok());
}

TEST(CommunityRecords, GiftReceiptNeedsAKnownGiftTypeAndItsBalance) {
    // A card gift with cardId 7 decodes, and an absent pointsAmount stays absent.
    const char* ok = R"({"id":"g","giftType":"card","recipientNickname":"r","cardId":7,"pointsBalance":3,
                         "senderCopies":0,"recipientRewardGranted":false,"createdAt":1})";
    const auto r = decode<CommunityGiftReceipt>(ok);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().giftType, CommunityGiftType::card);
    EXPECT_EQ(r.value().senderCopies, 0);
    EXPECT_FALSE(r.value().pointsAmount.has_value());

    // "Card" fails because raw values must match case exactly.
    EXPECT_FALSE(decode<CommunityGiftReceipt>(
                     R"({"id":"g","giftType":"Card","recipientNickname":"r","pointsBalance":3,
                         "recipientRewardGranted":false,"createdAt":1})")
                     .ok());
    // A points gift without pointsBalance fails.
    EXPECT_FALSE(decode<CommunityGiftReceipt>(
                     R"({"id":"g","giftType":"points","recipientNickname":"r","pointsAmount":5,
                         "recipientRewardGranted":false,"createdAt":1})")
                     .ok());
}

TEST(CommunityRecords, NestedFailuresFailTheWholeEnvelopeAndNameTheKey) {
    // Only the second entry lacks balanceAfter.
    const auto r = decode<CommunityAPI::LedgerEnvelope>(
        R"({"entries":[{"id":"a","kind":"k","amount":1,"balanceAfter":1,"createdAt":1},
                       {"id":"b","kind":"k","amount":1,"createdAt":1}],"nextCursor":"c"})");
    ASSERT_FALSE(r.ok());
    // The error text names the whole path down to the failing key, array index included.
    EXPECT_TRUE(r.error().text().contains("entries[1].balanceAfter")) << r.error().text().toStdString();
}

TEST(CommunityRecords, ShuihuStatusCopiesAndEqualityFollowCollectionOrder) {
    // Card 7 appears twice, with 2 and 5 copies, and card 9 appears with none.
    const auto r = decode<ShuihuCollectionStatus>(
        R"({"pointsBalance":1,"drawsUsed":0,"dailyLimit":10,"drawsRemaining":10,"dayKey":"d","resetsAt":5,
            "uniqueCount":2,"totalCopies":3,"rewardClaimed":false,
            "collection":[{"cardId":7,"copies":2},{"cardId":9,"copies":0},{"cardId":7,"copies":5}]})");
    ASSERT_TRUE(r.ok());
    const ShuihuCollectionStatus& s = r.value();
    EXPECT_EQ(s.copies(7), 2);  // the first entry counts
    // A card listed with 0 copies is not owned.
    EXPECT_FALSE(s.owns(9));
    // A card missing from the collection has 0 copies.
    EXPECT_EQ(s.copies(1), 0);
    ShuihuCollectionStatus reordered = s;
    std::swap(reordered.collection[0], reordered.collection[1]);
    // Equality compares the collection in order, so swapping two entries makes the statuses
    // unequal.
    EXPECT_NE(reordered, s);
    // Writing and reading back gives an equal status, duplicates included.
    EXPECT_EQ(CommunityJson::decode<ShuihuCollectionStatus>(CommunityJson::compact(s.toJson())).value(), s);

    // Without "collection" the status fails to decode.
    EXPECT_FALSE(decode<ShuihuCollectionStatus>(
                     R"({"pointsBalance":1,"drawsUsed":0,"dailyLimit":10,"drawsRemaining":10,"dayKey":"d",
                         "resetsAt":5,"uniqueCount":2,"totalCopies":3,"rewardClaimed":false})")
                     .ok());
}

TEST(CommunityRecords, DrawReceiptRoundTripsAndGivesItsStatus) {
    ShuihuDrawReceipt d;
    d.cardId = 14;
    d.isNew = true;
    d.copies = 1;
    d.cost = 1000;
    d.pointsBalance = 4000;
    d.drawsUsed = 1;
    d.dailyLimit = 10;
    d.drawsRemaining = 9;
    d.dayKey = "2024-05-01";
    d.resetsAt = QDateTime::fromMSecsSinceEpoch(1714608000000, Qt::UTC);
    d.uniqueCount = 1;
    d.totalCopies = 1;
    d.collection = {{14, 1}};
    // A receipt written by toJson and compacted decodes equal to the original.
    const auto back = CommunityJson::decode<ShuihuDrawReceipt>(CommunityJson::compact(d.toJson()));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), d);
    // status() carries the receipt's collection and draw counts.
    EXPECT_EQ(d.status().collection, d.collection);
    EXPECT_EQ(d.status().drawsRemaining, 9);
}

TEST(CommunityRecords, LeaderboardRowsShareIdentityButDifferInValue) {
    // The rows differ only in their first field; identity() leaves it out, so identities match
    // while the rows compare unequal.
    const CommunityLeaderboardEntry a{1, "p1", "n", 10, false};
    const CommunityLeaderboardEntry b{2, "p1", "n", 10, false};
    EXPECT_NE(a, b);
    EXPECT_EQ(a.identity(), b.identity());
}

TEST(CommunityRecords, MessageDisplayName) {
    // An empty, whitespace-only or newline-only nickname shows the anonymous name.
    CommunityMessage m;
    EXPECT_EQ(m.displayName(), "匿名用户 / Anonymous");
    m.nickname = "   ";
    EXPECT_EQ(m.displayName(), "匿名用户 / Anonymous");
    m.nickname = "\n\n";
    EXPECT_EQ(m.displayName(), "匿名用户 / Anonymous");
    m.nickname = "  Li  Kui \n";
    // Only the ends are trimmed, so the double space inside stays.
    EXPECT_EQ(m.displayName(), "Li  Kui");

    const char* base = R"({"id":"m","roomId":"brannock","text":"t","createdAt":1,"expiresAt":2,"authorKey":"k")";
    // A null nickname decodes the same as a missing one.
    EXPECT_EQ(decode<CommunityMessage>((QByteArray(base) + "}").constData()).value(),
              decode<CommunityMessage>((QByteArray(base) + R"(,"nickname":null})").constData()).value());
}

TEST(CommunityRecords, EnumerationsRawValuesAndCaseOrder) {
    QStringList reasons;
    // The report reasons come in this order, each with its raw value; lookup by raw value is
    // case-sensitive, so "Spam" has no match.
    for (CommunityReportReason r : allCommunityReportReasons) reasons << rawValue(r);
    EXPECT_EQ(reasons, (QStringList{"spam", "harassment", "personal_information", "scam", "other"}));
    EXPECT_EQ(communityReportReasonFromRawValue("personal_information"), CommunityReportReason::personalInformation);
    EXPECT_FALSE(communityReportReasonFromRawValue("Spam").has_value());
    EXPECT_EQ(rawValue(allCommunityGiftTypes[0]), "points");
    EXPECT_EQ(rawValue(allCommunityGiftTypes[1]), "card");
}

TEST(CommunityRecords, UsernameCheck) {
    // Valid usernames are 4 to 32 characters after surrounding spaces are trimmed and start with
    // neither ".", "_" nor "-". The cases accept ASCII letters, digits and those three marks, and
    // refuse inner spaces, accented letters and Han characters.
    struct Case {
        const char* username;
        bool valid;
    };
    const Case cases[] = {
        {"abc", false},
        {"abcd", true},
        {"abcdefghijklmnopqrstuvwxyz012345", true},    // 32
        {"abcdefghijklmnopqrstuvwxyz0123456", false},  // 33
        {".abcd", false},
        {"_abcd", false},
        {"-abcd", false},
        {"a.b_c-d", true},
        {"  Song.Jiang  ", true},
        {"song jiang", false},
        {"sòngjiang", false},
        {"宋江宋江", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isValidUsername(QString::fromUtf8(c.username)), c.valid) << c.username;
}

TEST(CommunityRecords, PasswordCheck) {
    // Valid passwords run 8 to 128 characters, counted as user-perceived characters so that an
    // emoji or a letter with its combining mark is one. They need at least one digit and one
    // letter in A-Z or a-z, and spaces count toward the length.
    struct Case {
        QString password;
        bool valid;
    };
    const Case cases[] = {
        {"abcdefg1", true},
        {"abcdef1", false},
        {QString(127, 'a') + "1", true},
        {QString(128, 'a') + "1", false},
        {"abcdefgh", false},
        {"12345678", false},
        {"ßçøéüñåæ12", false},            // letters, but none in A-Z/a-z
        {" a 1    ", true},               // spaces count
        {"a1" + QString("👍").repeated(6), true},  // each emoji is one character
        {"a1" + QString("👍").repeated(5), false},
        {"a1" + QString("e\u0301").repeated(6), true},  // a letter with a combining mark is one
        {"a1" + QString("e\u0301").repeated(5), false},
    };
    for (const Case& c : cases) EXPECT_EQ(isValidPassword(c.password), c.valid) << c.password.toStdString();
}

}  // namespace
