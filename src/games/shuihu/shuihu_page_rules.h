#pragma once

#include "community/service/community_operation_result.h"
#include "community/service/community_records.h"
#include "community/service/shuihu_card_definition.h"
#include "community/service/shuihu_records.h"

#include <QString>

#include <optional>

// The rules of the Shuihu card page that follow from the account store's
// state and the page's own: whether a draw may start, what the status line
// and the header say, and which card the stage shows.

inline constexpr qint64 shuihuCardCount = 108;
// Points a draw needs; the service decides the actual price.
inline constexpr qint64 shuihuDrawGatePoints = 1000;
// The daily limit shown before the collection status has arrived.
inline constexpr qint64 shuihuFallbackDailyLimit = 10;
inline constexpr qint64 shuihuCompletionReward = 1000000;

// What the rules read.
struct ShuihuPageFacts {
    bool isSignedIn = false;
    bool isRestoring = false;
    bool isShuihuSyncing = false;
    bool isDrawing = false;
    std::optional<CommunityAccount> account;
    std::optional<ShuihuCollectionStatus> status;
};

// Signed in, a status, no request of the store or draw of the page in
// flight, a draw left today and at least 1,000 points.
bool canDraw(const ShuihuPageFacts& facts);
// The line under the stage when there is no message of a draw.
QString drawStatusText(const ShuihuPageFacts& facts);

// The message after a successful draw.
QString drawSuccessText(const ShuihuDrawReceipt& receipt);
// The message after a failed draw: by the service's code, and "Network
// error" for a draw whose session ended while it ran.
QString drawFailureMessage(const CommunityServiceError& error);
QString drawFailureMessage(const CommunityOperationError& error);

// Header metrics.
QString pointsMetricValue(const std::optional<CommunityAccount>& account);
QString uniqueMetricValue(const std::optional<ShuihuCollectionStatus>& status);
QString drawsTodayMetricValue(const std::optional<ShuihuCollectionStatus>& status);
// Distinct cards owned as a whole percent of 108, truncated.
qint64 setProgressPercent(const std::optional<ShuihuCollectionStatus>& status);
// The progress bar's fill in a track `trackWidth` wide: the owned share, at
// least 3.
double setProgressFillWidth(double trackWidth, const std::optional<ShuihuCollectionStatus>& status);
QString rewardLineText(const std::optional<ShuihuCollectionStatus>& status);

// The stage's price tag: "★ 1,000 积分" in the user's locale.
QString drawPriceTagText();

// The hero on the stage: the last receipt's card, else the chosen one;
// none for a number outside 1...108.
std::optional<ShuihuCardDefinition> featuredCard(const std::optional<ShuihuDrawReceipt>& lastReceipt,
                                                 std::optional<qint64> selectedCardID);
// The copies written on the stage's card: the collection's count when there
// is a status, else the receipt's count when it is 2 or more, else 1.
qint64 featuredCopies(const ShuihuCardDefinition& card, const std::optional<ShuihuCollectionStatus>& status,
                      const std::optional<ShuihuDrawReceipt>& lastReceipt);
// The first card of the collection, in the service's order, with copies.
std::optional<qint64> firstOwnedCardID(const std::optional<ShuihuCollectionStatus>& status);
