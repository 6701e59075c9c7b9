#pragma once

#include "games/poker/ui/poker_page_gate.h"

#include <QObject>
#include <QString>

#include <functional>

#include <memory>
#include <optional>

class CommunityAccountStore;
class CommunityOperationError;
class PokerGame;
class UserDefaults;

// The poker page's logic without its widgets: it plays the page's game with
// the points of the signed-in account, decides when a hand may be dealt, and
// is the only place that sends a finished hand to the points service.
//
// The controller and its game outlive the page widgets built over them, so a
// page rebuilt by a theme or tab switch continues the hand in progress with
// the same computer stacks, hand number and log.
//
// Reactions, once the page has first been shown:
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

    // The dashboard's table: one per `owner` (the dashboard passes its
    // AppState, which lives as long as the application), made on first use
    // over the shared account store and a game over `defaults`.
    static PokerPageController& of(QObject& owner, UserDefaults& defaults);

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

    // A page over this controller is shown: wires the reactions the first
    // time, and runs the account task.
    void pageShown();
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
    // Loads the allowance, notes whether that failed, then runs `then`.
    void loadStatus(std::function<void()> then);
    PokerAccountView accountView() const;

    CommunityAccountStore& m_account;
    std::shared_ptr<PokerGame> m_game;
    qint64 m_dailyLimitFallback;
    std::optional<QString> m_settlingHandID;
    bool m_started = false;
    // The signed-in account's id the account task last ran for.
    std::optional<QString> m_taskKey;
    quint64 m_taskRun = 0;
    std::optional<qint64> m_seenBalance;
    // The last load of the allowance ended without one.
    bool m_statusLoadFailed = false;
};
