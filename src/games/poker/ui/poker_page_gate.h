#pragma once

#include "community/service/community_records.h"

#include <QString>

#include <optional>

class CommunityAccountStore;
class PokerGame;

// What the poker page reads of the account store to decide whether a hand
// may be dealt and which card covers the table.
struct PokerAccountView {
    bool isSignedIn = false;
    bool isRestoring = false;
    std::optional<CommunityAccount> account;
    std::optional<PokerPointsStatus> pokerStatus;
    // The last load of the allowance failed and no other one runs.
    bool statusLoadFailed = false;

    static PokerAccountView of(const CommunityAccountStore& store);
};

// What it reads of the table engine.
struct PokerTableState {
    bool finished = true;
    bool locked = false;
    bool hasPendingSettlement = false;

    static PokerTableState of(const PokerGame& game);
};

enum class PokerGateTint { cyan, orange, red, green };

// What the card's button does: none, open the sign-in form, or load the
// allowance again.
enum class PokerGateAction { none, signIn, refresh };

// The card that covers the table while play is impossible.
struct PokerGateCard {
    QString title;
    QString message;
    QString symbol;
    PokerGateTint tint = PokerGateTint::cyan;
    PokerGateAction action = PokerGateAction::none;

    friend bool operator==(const PokerGateCard&, const PokerGateCard&) = default;
};

// Signed in, allowance loaded, points and today's allowance above zero, and
// the table idle with no hand waiting for its settlement.
bool pokerCanDeal(const PokerAccountView& account, const PokerTableState& table);

// The first card that applies: syncing (or, once the allowance failed to
// load, that failure with a way to load it again), signed out, no points,
// daily limit; none when the user may play.
std::optional<PokerGateCard> pokerGateCard(const PokerAccountView& account);

// Today's winnings as a share of the daily limit, within 0 and 1; the
// fallback limit stands in while no allowance is loaded.
double pokerDailyProgress(const std::optional<PokerPointsStatus>& status, qint64 dailyLimitFallback);
