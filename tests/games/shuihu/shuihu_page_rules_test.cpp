#include "games/shuihu/shuihu_page_rules.h"

#include "shuihu_test_records.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Expected status lines reused across the cases below.
const QString kSyncing = u"正在同步卡册 / Syncing collection"_s;
const QString kSignIn = u"登录后可使用账户积分抽卡 / Sign in to draw"_s;
const QString kNotEnough = u"积分不足 1,000 / Not enough points"_s;
const QString kLimit = u"今日 10 次已用完，中国时区 00:00 重置 / Daily limit reached"_s;

// Builds facts for a signed-in account with the given balance and an optional status, with the
// restoring, syncing and drawing flags left false.
ShuihuPageFacts signedIn(qint64 points, std::optional<ShuihuCollectionStatus> status) {
    ShuihuPageFacts facts;
    facts.isSignedIn = true;
    facts.account = accountWith(points);
    facts.status = std::move(status);
    return facts;
}

TEST(ShuihuPageRulesTest, DrawGateAndStatusLine) {
    const ShuihuCollectionStatus drawsLeft = shuihuStatusWith({}, 3);
    const ShuihuCollectionStatus noDraws = shuihuStatusWith({}, 0);
    ShuihuPageFacts restoring = signedIn(5000, drawsLeft);
    restoring.isRestoring = true;
    ShuihuPageFacts syncing = signedIn(5000, drawsLeft);
    syncing.isShuihuSyncing = true;
    ShuihuPageFacts drawing = signedIn(5000, drawsLeft);
    drawing.isDrawing = true;
    ShuihuPageFacts signedOut;
    signedOut.status = drawsLeft;  // a status alone is no sign-in
    ShuihuPageFacts restoringSignedOut;
    restoringSignedOut.isRestoring = true;

    // The cases trace the order of the rules. Restoring shows the syncing line even when signed
    // out, yet it still allows a draw when everything else holds. Signed out otherwise asks for
    // sign-in. A missing status blocks a draw. The daily limit outranks too few points. The
    // 1,000-point price is inclusive. A store sync or a draw in progress blocks drawing while the
    // remaining-draws line stays.
    const struct {
        const char* name;
        ShuihuPageFacts facts;
        bool canDraw;
        QString statusLine;
    } cases[] = {
        {"signed out", ShuihuPageFacts{}, false, kSignIn},
        {"signed out with a status", signedOut, false, kSignIn},
        {"restoring, signed out", restoringSignedOut, false, kSyncing},
        {"restoring with everything to draw", restoring, true, kSyncing},
        {"no status yet", signedIn(5000, std::nullopt), false, kSyncing},
        {"1,000 points", signedIn(1000, drawsLeft), true, u"今日剩余 3 次 · 每位武将概率 1/108"_s},
        {"999 points", signedIn(999, drawsLeft), false, kNotEnough},
        {"no draws left", signedIn(50000, noDraws), false, kLimit},
        {"no draws and no points", signedIn(0, noDraws), false, kLimit},
        {"store syncing", syncing, false, u"今日剩余 3 次 · 每位武将概率 1/108"_s},
        {"page drawing", drawing, false, u"今日剩余 3 次 · 每位武将概率 1/108"_s},
    };
    // Each case checks both the gate and the line, since they can disagree, as in the
    // store-syncing case.
    for (const auto& c : cases) {
        EXPECT_EQ(canDraw(c.facts), c.canDraw) << c.name;
        EXPECT_EQ(drawStatusText(c.facts), c.statusLine) << c.name;
    }
}

TEST(ShuihuPageRulesTest, DrawMessages) {
    ShuihuDrawReceipt receipt;
    receipt.isNew = true;
    receipt.uniqueCount = 37;
    receipt.copies = 1;
    // A new card reports the unique count out of 108.
    EXPECT_EQ(drawSuccessText(receipt), u"新武将入册！第 37 / 108 张"_s);
    receipt.rewardGranted = true;  // the reward wins over a new card
    EXPECT_EQ(drawSuccessText(receipt), u"聚义圆满！已获得 1,000,000 积分 / Collection complete!"_s);
    receipt.rewardGranted = false;
    receipt.isNew = false;
    receipt.copies = 3;
    // A duplicate reports the copies now held.
    EXPECT_EQ(drawSuccessText(receipt), u"重复卡 · 当前共 3 张 / Duplicate"_s);

    const QString failed = u"抽卡暂时失败，请重试 / Draw failed"_s;
    const struct {
        CommunityOperationError error;
        QString text;
    } failures[] = {
        {CommunityServiceError::server(402, u"insufficient_points"_s), kNotEnough},
        {CommunityServiceError::server(429, u"daily_draw_limit"_s), u"今日 10 次已用完 / Daily draw limit reached"_s},
        {CommunityServiceError::server(401, u"login_required"_s), u"登录已失效，请重新登录 / Session expired"_s},
        {CommunityServiceError::server(200, u"daily_draw_limit"_s), u"今日 10 次已用完 / Daily draw limit reached"_s},
        {CommunityServiceError::server(429, u"daily_draw_limit_x"_s), failed},
        {CommunityServiceError::server(500, u"internal"_s), failed},
        {CommunityServiceError::requestTimedOut(), failed},
        {CommunityServiceError::transport(u"refused"_s), failed},
        {CommunityServiceError::decoding(u"bad"_s), failed},
        {CommunityOperationError::cancellation(), u"网络连接失败，请重试 / Network error"_s},
    };
    for (const auto& f : failures) EXPECT_EQ(drawFailureMessage(f.error), f.text) << f.text.toStdString();
}

TEST(ShuihuPageRulesTest, HeaderMetrics) {
    const EnglishLocale english;
    const std::optional<ShuihuCollectionStatus> none;
    // No account shows 0, and balances are grouped with commas.
    EXPECT_EQ(pointsMetricValue(std::nullopt), u"0"_s);
    EXPECT_EQ(pointsMetricValue(accountWith(1234567)), u"1,234,567"_s);
    EXPECT_EQ(uniqueMetricValue(none), u"0 / 108"_s);
    // With no status, the daily limit shows as 10.
    EXPECT_EQ(drawsTodayMetricValue(none), u"0 / 10"_s);
    EXPECT_EQ(rewardLineText(none), u"集齐奖励 1,000,000 分 / Completion reward"_s);
    EXPECT_EQ(drawPriceTagText(), u"★ 1,000 积分"_s);

    ShuihuCollectionStatus status = shuihuStatusWith({}, 7);
    status.dailyLimit = 1200;  // counts are never grouped
    status.drawsUsed = 1003;
    EXPECT_EQ(drawsTodayMetricValue(status), u"1003 / 1200"_s);
    status.rewardClaimed = true;
    EXPECT_EQ(rewardLineText(status), u"百万积分奖励已领取 / Reward claimed"_s);

    const struct {
        qint64 unique;
        qint64 percent;
        double fill;  // of a 216-wide track
    } progress[] = {{0, 0, 3}, {1, 0, 3}, {2, 1, 4}, {54, 50, 108}, {107, 99, 214}, {108, 100, 216}};
    for (const auto& p : progress) {
        status.uniqueCount = p.unique;
        EXPECT_EQ(setProgressPercent(status), p.percent) << p.unique;
        EXPECT_DOUBLE_EQ(setProgressFillWidth(216, status), p.fill) << p.unique;
        EXPECT_EQ(uniqueMetricValue(status), QString::number(p.unique) + u" / 108"_s);
    }
    EXPECT_EQ(setProgressPercent(none), 0);
    // No status behaves like a unique count of zero.
    EXPECT_DOUBLE_EQ(setProgressFillWidth(216, none), 3);
}

TEST(ShuihuPageRulesTest, FeaturedCardAndItsCopies) {
    ShuihuDrawReceipt receipt;
    receipt.cardId = 12;
    receipt.copies = 3;
    // The receipt's card comes first, then the selected rank.
    EXPECT_FALSE(featuredCard(std::nullopt, std::nullopt).has_value());
    EXPECT_EQ(featuredCard(std::nullopt, 7)->rank, 7);
    EXPECT_EQ(featuredCard(receipt, 7)->rank, 12);  // the receipt wins
    // An out-of-range rank gives no card, even from a receipt with a valid selection of 7 beside
    // it: the bad receipt does not fall back.
    for (qint64 outside : {0, 109, -3}) {
        EXPECT_FALSE(featuredCard(std::nullopt, outside).has_value()) << outside;
        receipt.cardId = outside;
        EXPECT_FALSE(featuredCard(receipt, 7).has_value()) << outside;
    }

    const ShuihuCardDefinition& card = ShuihuCardDefinition::all().at(11);
    receipt.cardId = 12;
    // Without a status, the receipt's copies count. With neither a status nor a receipt, the count
    // is 1. With a status, the status wins over the receipt and gives 0 when it lacks the card.
    EXPECT_EQ(featuredCopies(card, std::nullopt, receipt), 3);
    receipt.copies = 1;
    EXPECT_EQ(featuredCopies(card, std::nullopt, receipt), 1);
    EXPECT_EQ(featuredCopies(card, std::nullopt, std::nullopt), 1);
    EXPECT_EQ(featuredCopies(card, shuihuStatusWith({{12, 5}}), receipt), 5);
    EXPECT_EQ(featuredCopies(card, shuihuStatusWith({{4, 5}}), receipt), 0);
}

TEST(ShuihuPageRulesTest, FirstOwnedCardSkipsEmptyEntries) {
    EXPECT_FALSE(firstOwnedCardID(std::nullopt).has_value());
    // An entry with zero copies does not count as owned.
    EXPECT_FALSE(firstOwnedCardID(shuihuStatusWith({{3, 0}})).has_value());
    // The first owned entry in status order wins, so 60 comes before 1 despite its higher rank.
    EXPECT_EQ(firstOwnedCardID(shuihuStatusWith({{3, 0}, {60, 2}, {1, 1}})), 60);
}

} // namespace
