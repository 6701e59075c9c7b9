#pragma once

#include "games/poker/poker_computer_player.h"
#include "games/poker/poker_settlement_journal.h"
#include "games/poker/poker_side_pots.h"
#include "games/poker/poker_sound.h"
#include "games/poker/poker_table_types.h"

#include <QMap>
#include <QObject>

#include <memory>
#include <optional>
#include <set>
#include <vector>

class PokerEquityEstimator;
class PokerPauseScheduler;
class PokerRandomSource;
class UserDefaults;

// What the table takes from outside; a null entry means the production one.
struct PokerGameServices {
    PokerRandomSource* random = nullptr;    // the system random source
    PokerPauseScheduler* pauses = nullptr;  // real timers
    PokerSoundOutput* sound = nullptr;      // the shared sound player, made at the first sound
    PokerEquityEstimator* equity = nullptr; // Monte Carlo over `random`
};

// The hold'em table: the user in seat 0 against three computer seats, blinds
// of 25 and 50, four streets, side pots and the record of every finished hand
// for settlement with the points service.
//
// A main-thread model: views read its state and redraw on `changed()`.
// Operations that do not apply in the current state do nothing; the engine
// reports through its state (status line, settlement texts, result, log).
class PokerGame final : public QObject {
    Q_OBJECT
public:
    static constexpr auto kSoundEnabledKey = "brannockPokerSoundEnabled";
    static constexpr int kSeatCount = 4;
    static constexpr int kMaxLogEntries = 120;
    static constexpr int kSafetyLimit = 4000;

    // `defaults` holds the settlement journal and the sound switch (the page
    // passes the standard store).
    explicit PokerGame(UserDefaults& defaults, PokerGameServices services = {}, QObject* parent = nullptr);
    ~PokerGame() override;

    // Published state.
    const std::vector<PokerPlayer>& players() const { return m_players; }
    const std::vector<PokerCard>& community() const { return m_community; }
    qint64 pot() const { return m_pot; }
    qint64 currentBet() const { return m_currentBet; }
    PokerStreet street() const { return m_street; }
    int dealer() const { return m_dealer; }
    int handNo() const { return m_handNo; }
    bool locked() const { return m_locked; }
    bool finished() const { return m_finished; }
    const std::vector<PokerLogEntry>& logs() const { return m_logs; }
    QString statusText() const { return m_statusText; }
    QString tipText() const { return m_tipText; }
    const std::optional<PokerHandResult>& lastResult() const { return m_lastResult; }
    const QMap<int, QString>& seatActions() const { return m_seatActions; }
    int actor() const { return m_actor; }
    const std::optional<PendingPokerSettlement>& pendingSettlement() const { return m_pendingSettlement; }
    const std::optional<QString>& settlementMessage() const { return m_settlementMessage; }
    const std::optional<QString>& settlementError() const { return m_settlementError; }
    bool soundOn() const { return m_soundOn; }
    double raiseAmount() const { return m_raiseAmount; }
    void setRaiseAmount(double amount);

    // Other table state.
    const std::vector<qint64>& totalContributions() const { return m_totalContributions; }
    QString currentHandID() const { return m_currentHandID; }
    QString currentAccountID() const { return m_currentAccountID; }
    qint64 handStartingBalance() const { return m_handStartingBalance; }

    // Derived values for the views.
    qint64 amountToCall() const;
    bool canPlayerAct() const;
    QString callButtonTitle() const;
    qint64 maxRaiseTotal() const;
    // The smallest raise target: a bet of 50 over the current one, at least 50.
    qint64 raiseFloor() const;
    // The raise targets the user may choose, floor to the largest multiple
    // of 50 within reach (never below the floor).
    std::pair<qint64, qint64> raiseRange() const;
    // The user may act and reach the raise floor.
    bool canRaise() const;
    QString handStrengthLabel() const;
    QString handInsightText() const;

    // Operations.
    void syncBalance(qint64 balance);
    void restorePendingSettlement(const QString& accountID);
    void startHand(qint64 balance, const QString& accountID);
    void submitPlayerAction(PokerPlayerAction action);
    void toggleSound();
    void applySettlementReceipt(const QString& handId, qint64 appliedDelta, qint64 pointsBalance,
                                qint64 dailyRemaining);
    // Takes the service's settlement receipt (reads handId, appliedDelta,
    // pointsBalance and dailyRemaining).
    template <typename Receipt> void applySettlementReceipt(const Receipt& receipt) {
        applySettlementReceipt(receipt.handId, receipt.appliedDelta, receipt.pointsBalance, receipt.dailyRemaining);
    }
    void markSettlementFailed(const QString& message);

    // "你 / You" for seat 0, else the seat's name.
    QString seatDisplayName(int seat) const;

    // Table mechanics, public for the computer players, the pots and tests.
    qint64 commitChips(int seat, qint64 amount);
    qint64 callAmount(int seat) const;
    std::optional<int> nextActiveSeat(int after) const;
    std::vector<PokerPlayer> contenders() const;
    // Pays the hand's chips out layer by layer to the seats `takers` picks
    // for each layer (see ::payOutPot) and adds them to the seats' chips.
    PokerPotPayout payOutPot(const std::function<std::vector<int>(const PokerSidePot& layer)>& takers);
    void betTo(int seat, qint64 target);
    // Keeps the newest 120 entries.
    void appendLog(const QString& title, const QString& detail);
    // Shows a badge on the seat for 1.3 s (unless a newer text replaced it).
    void setSeatAction(int seat, const QString& text);

signals:
    // Any published state changed.
    void changed();
    // `pendingSettlement` changed (emitted after `changed()`).
    void pendingSettlementChanged();

private:
    void dealHand(qint64 balance);
    void beginBettingRound();
    void runBettingLoop();
    bool isBettingRoundComplete() const;
    void advanceStreet();
    void computerAct(int seat);
    double estimateEquity(const PokerPlayer& player);
    void awardUncontestedPot(int winner);
    void showdown();
    void finishHand();
    void clampRaiseAmount();
    void playSound(PokerSoundEffect effect);
    void pause(int milliseconds, std::function<void()> then);
    void setStatus(const QString& text) { m_statusText = text; }
    void setPendingSettlement(std::optional<PendingPokerSettlement> pending);
    void publish();

    UserDefaults& m_defaults;
    PokerRandomSource& m_random;
    PokerPauseScheduler& m_pauses;
    PokerSoundOutput* m_sound;
    std::unique_ptr<PokerEquityEstimator> m_ownedEquity;
    PokerEquityEstimator& m_equity;

    std::vector<PokerPlayer> m_players;
    std::vector<PokerCard> m_community;
    qint64 m_pot = 0;
    qint64 m_currentBet = 0;
    PokerStreet m_street = PokerStreet::idle;
    int m_dealer = 3;
    int m_handNo = 0;
    bool m_locked = false;
    bool m_finished = true;
    std::vector<PokerLogEntry> m_logs;
    QString m_statusText;
    QString m_tipText;
    std::optional<PokerHandResult> m_lastResult;
    QMap<int, QString> m_seatActions;
    int m_actor = -1;
    std::optional<PendingPokerSettlement> m_pendingSettlement;
    std::optional<QString> m_settlementMessage;
    std::optional<QString> m_settlementError;
    bool m_soundOn = true;
    double m_raiseAmount = 100;

    std::vector<PokerCard> m_deck;
    std::vector<qint64> m_totalContributions;
    std::set<int> m_hasActed;
    int m_safetyCounter = 0;
    qint64 m_handStartingBalance = 0;
    QString m_currentHandID;
    QString m_currentAccountID;
    PokerSettlementJournal m_journal;
    bool m_pendingSettlementDirty = false;
};
