#pragma once

#include "games/poker/ui/poker_page_gate.h"

#include <QWidget>

#include <functional>

class PokerActionBar;
class PokerDailyGauge;
class PokerGame;
class PokerNoticeOverlay;
class PokerPageController;
class PokerResultOverlay;
class PokerScoreMetric;
class PokerSidePanel;
class PokerTableView;
class QAbstractButton;

// The dashboard's poker page: the header with the points, today's winnings,
// the daily gauge and the hand number; the table with its action bar and
// side panel; the footer; and over them the hand's result, the pending
// settlement or the card that tells why play is not possible now.
//
// The page draws the table of a controller that outlives it
// (PokerPageController::of): a page built anew shows the hand in progress.
class PokerGameView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageHeight = 600;

    PokerGameView(PokerPageController& controller, std::function<void()> onOpenCommunity, int tableHeight = 386,
                  int playAreaHeight = 464, QWidget* parent = nullptr);
    ~PokerGameView() override;

    PokerPageController& controller() const { return *m_controller; }

    PokerScoreMetric* pointsTile() const { return m_points; }
    PokerScoreMetric* wonTodayTile() const { return m_wonToday; }
    PokerScoreMetric* handTile() const { return m_hand; }
    PokerDailyGauge* dailyGauge() const { return m_gauge; }
    QAbstractButton* soundButton() const { return m_sound; }
    QAbstractButton* refreshButton() const { return m_refresh; }
    PokerTableView* table() const { return m_table; }
    PokerActionBar* actionBar() const { return m_actionBar; }
    PokerSidePanel* sidePanel() const { return m_sidePanel; }
    PokerResultOverlay* resultOverlay() const { return m_result; }
    PokerNoticeOverlay* pendingCard() const { return m_pending; }
    PokerNoticeOverlay* gateCard() const { return m_gate; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QWidget* makeHeader();
    void refresh();
    void refreshOverlays();
    // The gate card's button: its look and what a click does.
    void setGateAction(PokerGateAction action);

    PokerPageController* m_controller;
    PokerGame& m_game;
    std::function<void()> m_onOpenCommunity;
    PokerScoreMetric* m_points = nullptr;
    PokerScoreMetric* m_wonToday = nullptr;
    PokerScoreMetric* m_hand = nullptr;
    PokerDailyGauge* m_gauge = nullptr;
    QAbstractButton* m_sound = nullptr;
    QAbstractButton* m_refresh = nullptr;
    PokerTableView* m_table = nullptr;
    PokerActionBar* m_actionBar = nullptr;
    PokerSidePanel* m_sidePanel = nullptr;
    PokerResultOverlay* m_result = nullptr;
    PokerNoticeOverlay* m_pending = nullptr;
    PokerNoticeOverlay* m_gate = nullptr;
    PokerGateAction m_gateAction = PokerGateAction::none;
    PokerGateAction m_gateButtonLook = PokerGateAction::none;
};
