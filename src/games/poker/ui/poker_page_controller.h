#pragma once

#include "games/poker/ui/poker_page_gate.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class CommunityAccountStore;
class CommunityOperationError;
class PokerGame;

// The poker page's logic without its widgets: it plays the page's game with
// the points of the signed-in account, decides when a hand may be dealt, and
// is the only place that sends a finished hand to the points service.
//
// Reactions, once start() has run:
// - a change of the signed-in account's id reruns the account task (the run
//   before it is dropped): sync the table balance, load the poker allowance,
//   restore the account's pending hand and settle it;
// - a change of the account's balance syncs the table balance;
// - a hand that becomes pending (finished or restored) is settled.
//
// At most one settlement request is in flight (`settlingHandID`). A request
// outlives the page: it holds the game until the service has answered, so a
// settled hand leaves the journal even when the page has gone meanwhile.
class PokerPageController final : public QObject {
    Q_OBJECT
public:
    PokerPageController(CommunityAccountStore& account, std::shared_ptr<PokerGame> game, qint64 dailyLimitFallback,
                        QObject* parent = nullptr);
    ~PokerPageController() override;

    CommunityAccountStore& account() const { return m_account; }
    PokerGame& game() const { return *m_game; }
    qint64 dailyLimitFallback() const { return m_dailyLimitFallback; }
    // The hand id of the settlement request in flight.
    const std::optional<QString>& settlingHandID() const { return m_settlingHandID; }

    bool canDeal() const;
    std::optional<PokerGateCard> gateCard() const;
    double dailyProgress() const;
    // A hand is pending and no request for it is under way.
    bool canRetrySettlement() const;

    // The page is shown: wires the reactions and runs the account task.
    void start();
    // Starts a hand with the account's points when canDeal() holds.
    void deal();
    // Sends the pending hand unless a request is already in flight.
    void settlePendingHand();
    // Reloads the poker allowance, then syncs the table balance.
    void refreshPoints();

    // The text shown for a failed settlement.
    static QString settlementErrorMessage(const CommunityOperationError& error);

signals:
    // Anything the page shows may have changed.
    void changed();

private:
    void runAccountTask();
    void accountChanged();
    void syncBalanceWithAccount();

    CommunityAccountStore& m_account;
    std::shared_ptr<PokerGame> m_game;
    qint64 m_dailyLimitFallback;
    std::optional<QString> m_settlingHandID;
    bool m_started = false;
    // The signed-in account's id the account task last ran for.
    std::optional<QString> m_taskKey;
    quint64 m_taskRun = 0;
    std::optional<qint64> m_seenBalance;
};
