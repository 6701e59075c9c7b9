#pragma once

#include "games/poker/poker_settlement_journal.h"
#include "games/poker/poker_table_types.h"
#include "games/poker/ui/poker_overlay.h"

#include <functional>
#include <optional>

class PokerProminentButton;
class PokerSpinner;
class QLabel;
class TextBlock;

// What the page shows of a hand that has ended.
struct PokerResultInputs {
    PokerHandResult result;
    std::optional<PendingPokerSettlement> settlement; // while it waits for the service
    std::optional<QString> receiptMessage;
    std::optional<QString> errorMessage;
    bool canContinue = false; // a next hand may be dealt now
    bool canRetry = false;    // the settlement may be tried again now
};

// The card over the page when a hand has ended: who won, with which hand
// and how much, then the settlement: failed (with Retry), syncing, or
// settled (with Next Hand). It holds no state; the page feeds it.
class PokerResultOverlay final : public PokerOverlay {
    Q_OBJECT
public:
    enum class SettlementState { failed, syncing, settled };

    PokerResultOverlay(PokerResultInputs inputs, std::function<void()> onNext, std::function<void()> onRetry,
                       QWidget* parent);

    void setInputs(PokerResultInputs inputs);

    SettlementState settlementState() const;
    QString titleText() const;
    QString potText() const;
    QString settlementText() const;
    PokerSymbolView* symbolView() const { return m_symbol; }
    PokerProminentButton* retryButton() const { return m_retry; }
    PokerProminentButton* nextButton() const { return m_next; }

private:
    PokerResultInputs m_inputs;
    PokerSymbolView* m_symbol;
    QLabel* m_title;
    QLabel* m_handType;
    QLabel* m_pot;
    TextBlock* m_error;
    PokerProminentButton* m_retry;
    QWidget* m_syncing;
    PokerSpinner* m_spinner;
    QLabel* m_syncingText;
    QLabel* m_settled;
    PokerProminentButton* m_next;
};
