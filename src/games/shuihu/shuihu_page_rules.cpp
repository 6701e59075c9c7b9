/*
 * Turns the page's facts (the sign-in, restore and sync flags, the draw in flight, the account and
 * the collection status) into the draw gate, the status and message strings, the header metrics
 * and the card shown on the stage. Each function reads only its arguments and keeps no state, so
 * the page state can call them on every redraw. A missing account or status reads as zero points,
 * zero owned cards and the fallback daily limit, so the header can be drawn before the first sync
 * arrives.
 */
#include "games/shuihu/shuihu_page_rules.h"

#include "games/shuihu/shuihu_collection_filter.h"
#include "platform/points_text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Shared by the status line while a restore or sync runs, so both cases show the same words.
QString syncingText() {
    return u"正在同步卡册 / Syncing collection"_s;
}
// Used both by the status line and by the server's insufficient_points failure.
QString notEnoughPointsText() {
    return u"积分不足 1,000 / Not enough points"_s;
}
// No status counts as zero owned cards, never as an error.
qint64 uniqueCount(const std::optional<ShuihuCollectionStatus>& status) {
    return status ? status->uniqueCount : 0;
}

} // namespace

// Every condition must hold. `status->drawsRemaining` is read only after `facts.status` has
// passed, because && stops at the first false. Example: signed in, 3 draws left and 999 points
// gives false.
bool canDraw(const ShuihuPageFacts& facts) {
    return facts.isSignedIn && facts.status && !facts.isShuihuSyncing && !facts.isDrawing &&
           facts.status->drawsRemaining >= 1 && facts.account && facts.account->pointsBalance >= shuihuDrawGatePoints;
}

// The order of the checks decides the text. A restore wins even when signed out, and a signed-in
// page with no status yet also shows the syncing text.
QString drawStatusText(const ShuihuPageFacts& facts) {
    if (facts.isRestoring) return syncingText();
    if (facts.isSignedIn && !facts.status) return syncingText();
    if (!facts.isSignedIn) return u"登录后可使用账户积分抽卡 / Sign in to draw"_s;
    // Signed in means an account; the check keeps the rule whole.
    const qint64 remaining = facts.status->drawsRemaining;
    // `> shuihuDrawGatePoints - 1` is the same as `>= 1000` for integers, which matches canDraw's
    // points rule. Example: 1000 > 999 passes and 999 fails.
    if (remaining > 0 && facts.account && facts.account->pointsBalance > shuihuDrawGatePoints - 1)
        return u"今日剩余 "_s + QString::number(remaining) + u" 次 · 每位武将概率 1/108"_s;
    // Draws are left, but there is no account or it has fewer than 1,000 points.
    if (remaining > 0) return notEnoughPointsText();
    // Reached when remaining is 0 or below.
    return u"今日 10 次已用完，中国时区 00:00 重置 / Daily limit reached"_s;
}

QString drawSuccessText(const ShuihuDrawReceipt& receipt) {
    // The reward takes priority over isNew. A draw that completes the set with a new card shows
    // the reward text, not the new-card text.
    if (receipt.rewardGranted) return u"聚义圆满！已获得 1,000,000 积分 / Collection complete!"_s;
    if (receipt.isNew) return u"新武将入册！第 "_s + QString::number(receipt.uniqueCount) + u" / 108 张"_s;
    return u"重复卡 · 当前共 "_s + QString::number(receipt.copies) + u" 张 / Duplicate"_s;
}

// Only server errors are matched by code. Other error kinds and unknown codes get the generic
// retry text.
QString drawFailureMessage(const CommunityServiceError& error) {
    if (error.kind() == CommunityServiceError::Kind::server) {
        if (error.code() == "insufficient_points"_L1) return notEnoughPointsText();
        if (error.code() == "daily_draw_limit"_L1) return u"今日 10 次已用完 / Daily draw limit reached"_s;
        if (error.code() == "login_required"_L1) return u"登录已失效，请重新登录 / Session expired"_s;
    }
    return u"抽卡暂时失败，请重试 / Draw failed"_s;
}

QString drawFailureMessage(const CommunityOperationError& error) {
    // An operation error that carries a service error uses the code mapping. Every other operation
    // error is reported as a network failure.
    if (const auto& service = error.serviceError()) return drawFailureMessage(*service);
    return u"网络连接失败，请重试 / Network error"_s;
}

QString pointsMetricValue(const std::optional<CommunityAccount>& account) {
    return formattedPoints(account ? account->pointsBalance : 0);
}

QString uniqueMetricValue(const std::optional<ShuihuCollectionStatus>& status) {
    return QString::number(uniqueCount(status)) + u" / "_s + QString::number(shuihuCardCount);
}

QString drawsTodayMetricValue(const std::optional<ShuihuCollectionStatus>& status) {
    const qint64 used = status ? status->drawsUsed : 0;
    // With no status this shows "0 / 10" from the fallback limit.
    const qint64 limit = status ? status->dailyLimit : shuihuFallbackDailyLimit;
    return QString::number(used) + u" / "_s + QString::number(limit);
}

qint64 setProgressPercent(const std::optional<ShuihuCollectionStatus>& status) {
    // The cast truncates. Example: 107 owned gives 107/108*100 = 99.07, shown as 99, and 54 owned
    // gives 50.
    return qint64(double(uniqueCount(status)) / double(shuihuCardCount) * 100.0);
}

double setProgressFillWidth(double trackWidth, const std::optional<ShuihuCollectionStatus>& status) {
    // The fill has a floor of 3 so the bar stays visible with nothing owned. Example: a 216-wide
    // track with 54 owned gives 108, and 0 owned gives 3.
    return std::max(trackWidth * double(uniqueCount(status)) / double(shuihuCardCount), 3.0);
}

QString rewardLineText(const std::optional<ShuihuCollectionStatus>& status) {
    if (status && status->rewardClaimed) return u"百万积分奖励已领取 / Reward claimed"_s;
    return u"集齐奖励 "_s + formattedPoints(shuihuCompletionReward) + u" 分 / Completion reward"_s;
}

QString drawPriceTagText() {
    return u"★ "_s + formattedPoints(shuihuDrawGatePoints) + u" 积分"_s;
}

std::optional<ShuihuCardDefinition> featuredCard(const std::optional<ShuihuDrawReceipt>& lastReceipt,
                                                 std::optional<qint64> selectedCardID) {
    // A receipt takes priority over the selection, so a finished draw keeps its card on the stage.
    const std::optional<qint64> number = lastReceipt ? std::optional(lastReceipt->cardId) : selectedCardID;
    if (!number) return std::nullopt;
    return ShuihuCardDefinition::forCardId(*number);
}

qint64 featuredCopies(const ShuihuCardDefinition& card, const std::optional<ShuihuCollectionStatus>& status,
                      const std::optional<ShuihuDrawReceipt>& lastReceipt) {
    // Whenever there is a status, its count for the card's rank is used even if the receipt says
    // otherwise.
    if (status) return collectionCopies(status, card.rank);
    // A receipt count of 1 falls through to the same result of 1.
    if (lastReceipt && lastReceipt->copies >= 2) return lastReceipt->copies;
    return 1;
}

std::optional<qint64> firstOwnedCardID(const std::optional<ShuihuCollectionStatus>& status) {
    if (!status) return std::nullopt;
    // Walks the collection in its stored order and returns the first entry with at least one copy.
    for (const ShuihuCollectionEntry& entry : status->collection)
        if (entry.copies > 0) return entry.cardId;
    return std::nullopt;
}
