/*
 * Builds the spider page: a stack that shows either the start panel or the top bar over the board,
 * then a divider and the sidebar. Every change signal from the game store or the account store
 * runs refresh. Refresh picks the stack page by whether a game exists, refreshes the visible parts
 * and the sidebar, then shows, replaces or drops the victory overlay by the store's celebration
 * id. The toolbar's new-game request starts a game at once when none is running; otherwise a
 * dialog naming the selected stake asks first.
 */
#include "games/hub/ui/spider_game_view.h"

#include "community/service/community_account_store.h"
#include "games/hub/game_hub_store.h"
#include "games/hub/ui/account_keyed_task.h"
#include "games/hub/ui/game_hub_controls.h"
#include "games/hub/ui/game_hub_style.h"
#include "games/hub/ui/spider_board_view.h"
#include "games/hub/ui/spider_page_values.h"
#include "games/hub/ui/spider_sidebar.h"
#include "games/hub/ui/spider_start_panel.h"
#include "games/hub/ui/spider_toolbar.h"
#include "games/hub/ui/spider_top_bar.h"
#include "games/hub/ui/victory_celebration_view.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace GameHubStyle;


// This constructor uses the shared game store and account store, with the system celebration
// clock.
SpiderGameView::SpiderGameView(std::function<void()> onOpenCommunity, QWidget* parent)
    : SpiderGameView(DunmereGameHubStore::shared(), CommunityAccountStore::shared(), std::move(onOpenCommunity),
                     parent) {}

SpiderGameView::SpiderGameView(DunmereGameHubStore& model, CommunityAccountStore& account,
                               std::function<void()> onOpenCommunity, QWidget* parent, CelebrationClock* clock)
    : QWidget(parent), m_model(model), m_account(account), m_onOpenCommunity(std::move(onOpenCommunity)),
      m_clock(clock ? *clock : CelebrationClock::system()) {
    setWindowTitle(QStringLiteral("蜘蛛纸牌"));
    setMinimumHeight(520);
    setAutoFillBackground(true);
    setPalette(pagePalette());

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* main = new QWidget(this);
    m_mainArea = new QStackedLayout(main);

    m_startArea = new QWidget(main);
    auto* startLayout = new QVBoxLayout(m_startArea);
    // The panel keeps room for its shadow inside its own margins.
    startLayout->setContentsMargins(20, 20, 20, 20);
    // The callback is read at click time, so an empty one makes the panel's community action do
    // nothing.
    m_startPanel = new SpiderStartPanel(model, account, [this] {
        if (m_onOpenCommunity) m_onOpenCommunity();
    }, m_startArea);
    startLayout->addWidget(m_startPanel, 0, Qt::AlignCenter);
    m_mainArea->addWidget(m_startArea);

    m_gameArea = new QWidget(main);
    auto* gameLayout = new QVBoxLayout(m_gameArea);
    gameLayout->setContentsMargins(0, 0, 0, 0);
    gameLayout->setSpacing(0);
    m_topBar = new SpiderTopBar(model, m_gameArea);
    gameLayout->addWidget(m_topBar);
    m_board = new SpiderBoardView(model, m_gameArea);
    gameLayout->addWidget(m_board, 1);
    m_mainArea->addWidget(m_gameArea);

    row->addWidget(main, 1);
    row->addWidget(gameHubDivider(Qt::Vertical, this));
    m_sidebar = new SpiderSidebar(model, this);
    row->addWidget(m_sidebar);

    connect(m_sidebar->toolbar(), &SpiderToolbar::newGameRequested, this, &SpiderGameView::requestNewGame);
    connect(&m_model, &DunmereGameHubStore::changed, this, &SpiderGameView::refresh);
    connect(&m_account, &CommunityAccountStore::changed, this, &SpiderGameView::refresh);
    // The startup sync is handed to an AccountKeyedTask that this page owns.
    new AccountKeyedTask(m_account, [this] { runStartupTask(); }, this);
    // The first refresh picks the stack page before any signal arrives.
    refresh();
}

bool SpiderGameView::showsBoard() const {
    return m_mainArea->currentWidget() == m_gameArea;
}

void SpiderGameView::refresh() {
    const bool hasGame = m_model.currentGame().has_value();
    m_mainArea->setCurrentWidget(hasGame ? m_gameArea : m_startArea);
    if (hasGame) {
        m_topBar->update();
        m_board->refresh();
    } else {
        m_startPanel->refresh();
    }
    m_sidebar->refresh();
    refreshCelebration();
}

void SpiderGameView::refreshCelebration() {
    const std::optional<QUuid>& id = m_model.victoryCelebrationID();
    // An overlay for another celebration, or one left over after the id is cleared, is deleted
    // before any new one is made.
    if (m_celebration && (!id || m_celebration->celebrationID() != *id)) {
        delete m_celebration;
        m_celebration = nullptr;
    }
    // There is nothing more to do without an id, or when an overlay for this id already shows.
    if (!id || m_celebration) return;
    m_celebration = new VictoryCelebrationView(
        *id, spiderWinReward(m_model),
        [store = QPointer<DunmereGameHubStore>(&m_model)](QUuid finished) {
            if (store) store->finishCelebration(finished);
        },
        this, m_clock);
    // The overlay covers the whole page above its children, and resizeEvent keeps it covering.
    m_celebration->setGeometry(rect());
    m_celebration->raise();
    m_celebration->show();
}

void SpiderGameView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_celebration) m_celebration->setGeometry(rect());
}

void SpiderGameView::runStartupTask() {
    // Syncing is asked for only when binding the active account succeeds.
    if (m_model.bindActiveAccount()) m_model.syncSpider();
}

void SpiderGameView::requestNewGame() {
    // With no game running there is no progress to lose, so no question is asked.
    if (!m_model.currentGame()) {
        m_model.startNewGame();
        return;
    }
    // While a confirmation is set, further requests do nothing.
    if (m_confirmation) return;
    m_confirmingNewGame = true;
    auto* box = new QMessageBox(this);
    // The box deletes itself when closed, so nothing else frees it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Question);
    box->setWindowTitle(QStringLiteral("开始新牌局？"));
    box->setText(QStringLiteral("开始新牌局？"));
    box->setInformativeText(QStringLiteral("当前进度会被新牌局替换。"));
    QPushButton* start = box->addButton(QStringLiteral("扣除 %1 积分并开始").arg(m_model.selectedStake()),
                                        QMessageBox::DestructiveRole);
    box->setDefaultButton(box->addButton(QStringLiteral("取消"), QMessageBox::RejectRole));
    connect(box, &QDialog::finished, this, [this, box, start] {
        m_confirmingNewGame = false;
        // Only the start button starts the game; any other way of closing the box does nothing.
        if (box->clickedButton() == start) m_model.startNewGame();
    });
    m_confirmation = box;
    // open shows the box window-modal and returns at once; the result arrives through finished.
    box->open();
}
