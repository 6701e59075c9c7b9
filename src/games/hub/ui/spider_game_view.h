#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>

class CelebrationClock;
class CommunityAccountStore;
class DunmereGameHubStore;
class QStackedLayout;
class SpiderBoardView;
class SpiderSidebar;
class SpiderStartPanel;
class SpiderTopBar;
class VictoryCelebrationView;

// The dashboard's spider solitaire page, played for points of the community
// service. It shows the hub store's state and calls its operations; the
// store and the service decide everything about the game. On the left the
// start panel (no game) or the board with its top bar; on the right the
// sidebar; over everything, for a moment after a win, the celebration.
//
// Each time it is shown, and whenever the signed-in account changes while
// it is shown, it binds the store to the account and synchronises.
class SpiderGameView final : public QWidget {
    Q_OBJECT
public:
    // The dashboard's page, over the shared stores.
    explicit SpiderGameView(std::function<void()> onOpenCommunity, QWidget* parent = nullptr);
    SpiderGameView(DunmereGameHubStore& model, CommunityAccountStore& account, std::function<void()> onOpenCommunity,
                   QWidget* parent = nullptr, CelebrationClock* clock = nullptr);

    DunmereGameHubStore& model() const { return m_model; }
    bool confirmingNewGame() const { return m_confirmingNewGame; }

    SpiderStartPanel* startPanel() const { return m_startPanel; }
    SpiderTopBar* topBar() const { return m_topBar; }
    SpiderBoardView* board() const { return m_board; }
    SpiderSidebar* sidebar() const { return m_sidebar; }
    // The celebration shown now, if any.
    VictoryCelebrationView* celebration() const { return m_celebration; }
    // The new-game confirmation while it is open.
    QMessageBox* newGameConfirmation() const { return m_confirmation; }
    // Whether the board (rather than the start panel) is shown.
    bool showsBoard() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void refreshCelebration();
    void runStartupTask();
    void requestNewGame();

    DunmereGameHubStore& m_model;
    CommunityAccountStore& m_account;
    bool m_confirmingNewGame = false;
    std::function<void()> m_onOpenCommunity;
    CelebrationClock& m_clock;

    QStackedLayout* m_mainArea = nullptr;
    QWidget* m_startArea = nullptr;
    QWidget* m_gameArea = nullptr;
    SpiderStartPanel* m_startPanel = nullptr;
    SpiderTopBar* m_topBar = nullptr;
    SpiderBoardView* m_board = nullptr;
    SpiderSidebar* m_sidebar = nullptr;
    VictoryCelebrationView* m_celebration = nullptr;
    QPointer<QMessageBox> m_confirmation;
};
