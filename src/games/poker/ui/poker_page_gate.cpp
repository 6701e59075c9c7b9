/*
 * Turns snapshots of the account store and table engine into the page's decisions: whether a hand
 * may be dealt, which gate card covers the table, and how full the daily gauge is. All functions
 * here are pure over those snapshots. PokerPageController builds the snapshots and calls these
 * functions when the page reads them.
 */
#include "games/poker/ui/poker_page_gate.h"

#include "community/service/community_account_store.h"
#include "games/poker/poker_game.h"

#include <algorithm>

PokerAccountView PokerAccountView::of(const CommunityAccountStore& store) {
    return {store.isSignedIn(), store.isRestoring(), store.account(), store.pokerStatus()};
}

PokerTableState PokerTableState::of(const PokerGame& game) {
    return {game.finished(), game.locked(), game.pendingSettlement().has_value()};
}

bool pokerCanDeal(const PokerAccountView& account, const PokerTableState& table) {
    // Every condition must hold. For example, a balance of 0, a daily remaining of 0, a hand still
    // running or a hand awaiting settlement each block the deal.
    return account.isSignedIn && account.pokerStatus && account.account && account.account->pointsBalance > 0 &&
           account.pokerStatus->dailyRemaining > 0 && table.finished && !table.locked && !table.hasPendingSettlement;
}

std::optional<PokerGateCard> pokerGateCard(const PokerAccountView& account) {
    PokerGateCard syncing{QStringLiteral("正在同步积分 / Syncing Points"),
                          QStringLiteral("正在读取账户余额与今日赢分记录。"),
                          QStringLiteral("arrow.triangle.2.circlepath"), PokerGateTint::cyan};
    // Restoring comes first. A signed-out user still gets the syncing card, with a sign-in button
    // on it.
    if (account.isRestoring) {
        if (!account.isSignedIn) syncing.action = PokerGateAction::signIn;
        return syncing;
    }
    // Signed in without a loaded allowance shows the syncing card until a load has failed, and
    // then the failure card with a refresh button.
    if (account.isSignedIn && !account.pokerStatus) {
        // Nothing asks again on its own: the card offers the page's refresh.
        if (account.statusLoadFailed)
            return PokerGateCard{QStringLiteral("牌桌积分暂时无法同步 / Poker points unavailable"),
                                 QStringLiteral("读取账户余额与今日赢分记录失败，请重试。"),
                                 QStringLiteral("exclamationmark.triangle.fill"), PokerGateTint::orange,
                                 PokerGateAction::refresh};
        return syncing;
    }
    if (!account.isSignedIn)
        return PokerGateCard{QStringLiteral("登录后进入积分牌桌 / Sign In to Play"),
                             QStringLiteral("牌桌直接使用Kestova Dunmere账户积分，输完后不能继续游戏。"),
                             QStringLiteral("person.crop.circle.badge.exclamationmark"), PokerGateTint::orange,
                             PokerGateAction::signIn};
    // Checked before the daily limit: with a balance below 1, the no-points card shows even when
    // today's allowance is also used up.
    if (!account.account || account.account->pointsBalance < 1)
        return PokerGateCard{QStringLiteral("积分已用完 / No Points Left"),
                             QStringLiteral("保持Kestova Dunmere运行可继续获得积分，余额大于 0 后即可再次发牌。"),
                             QStringLiteral("gauge.with.dots.needle.0percent"), PokerGateTint::red};
    // The title names the table's own limit whatever the service reports.
    if (!account.pokerStatus || account.pokerStatus->dailyRemaining < 1)
        return PokerGateCard{QStringLiteral("今日赢分已达 7,500 / Daily Limit Reached"),
                             QStringLiteral("为保持公平，今天不能再开始新牌局；额度将在中国时区次日 00:00 重置。"),
                             QStringLiteral("checkmark.seal.fill"), PokerGateTint::green};
    return std::nullopt;
}

double pokerDailyProgress(const std::optional<PokerPointsStatus>& status, qint64 dailyLimitFallback) {
    const qint64 limit = status ? status->dailyLimit : dailyLimitFallback;
    // A limit of 0 or less returns 0 and avoids dividing by zero.
    if (limit < 1) return 0;
    const double progress = double(status ? status->dailyWon : 0) / double(limit);
    // Example: 3000 won of 7500 gives 0.4. 9000 won is clamped to 1, and a negative value is
    // clamped to 0.
    return std::clamp(progress, 0.0, 1.0);
}
