/*
 * Checks the spider page around the board: the sidebar's stat tiles and toolbar, the start panel,
 * the new-game confirmation, the win celebration, and how the page follows sign-in changes. Each
 * test sets the fake server's account or game and optionally plays on a prepared board and stake
 * with playOn. It then shows the page and acts through buttons or hub calls. settle and
 * settleMoves wait for the service work an action starts, and request counts confirm which calls
 * were sent. The celebration's lifetime runs on the fixture's manual clock, so it ends only when
 * the test advances time.
 */
#include "spider_page_fixture.h"

#include "games/hub/ui/game_hub_controls.h"
#include "games/hub/ui/game_hub_style.h"
#include "games/hub/ui/spider_board_view.h"
#include "games/hub/ui/spider_sidebar.h"
#include "games/hub/ui/spider_start_panel.h"
#include "games/hub/ui/spider_toolbar.h"
#include "games/hub/ui/spider_top_bar.h"
#include "games/hub/ui/victory_celebration_view.h"
#include "platform/ui/score_tile.h"
#include "platform/ui/text_block.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>

namespace {

QStringList labels(const QList<ScoreTile*>& cells) {
    QStringList out;
    for (const ScoreTile* cell : cells) out.append(cell->title());
    return out;
}

// Looks a tile up by its title and returns a placeholder when none matches, so a missing tile
// fails the comparison with a readable value.
QString value(const SpiderSidebar& sidebar, const QString& label) {
    for (const ScoreTile* cell : sidebar.statCells())
        if (cell->title() == label) return cell->value();
    return QStringLiteral("<none>");
}

// Column 0 has the five of spades over a hidden card and column 1 the six of spades, so moving
// card (0,1) onto column 1 is legal. The stock defaults to 50 cards.
FakeSpiderBoard smallBoard(int stock = 50) {
    return makeBoard({{down("hearts", 9), up("spades", 5)}, {up("spades", 6)}}, stock);
}

// One move from the win: the ace of spades onto column 0's king to two,
// with the seven other runs done.
FakeSpiderBoard oneMoveFromWinning() {
    // Column 0 starts empty and receives spades from the king down to the two, and column 1 ends
    // with the ace of spades. Seven runs are already complete, so one move completes the eighth.
    FakeSpiderBoard board = makeBoard({{}, {up("clubs", 9), up("spades", 1)}});
    for (int rank = 13; rank >= 2; --rank) board.tableau[0].append(up("spades", rank));
    board.completedRuns.fill(QStringLiteral("hearts"), 7);
    return board;
}

class SpiderGameViewTest : public SpiderPageFixture {
protected:
    SpiderSidebar& sidebar() { return *page->sidebar(); }
    SpiderToolbar& toolbar() { return *page->sidebar()->toolbar(); }
    void win() {
        // A stake of 200 makes the win reward 2000, ten times the stake.
        playOn(oneMoveFromWinning(), 200);
        showPage();
        // Picks up the ace of spades at (1,1) and taps column 0, which finishes the run and wins
        // the game.
        hub->tapCard(1, 1);
        hub->tapCard(0, 0);
        settleMoves();
        ASSERT_TRUE(hub->victoryCelebrationID().has_value());
    }
};

TEST_F(SpiderGameViewTest, WithoutAGameTheStartPanelInvitesToPlay) {
    serverAccount().pointsBalance = 11345;  // the welcome grant adds 1000
    showPage();
    EXPECT_FALSE(page->showsBoard());
    EXPECT_EQ(page->windowTitle(), "蜘蛛纸牌");
    EXPECT_EQ(labels(sidebar().statCells()), (QStringList{"积分", "当前档位", "通关奖励", "战绩", "今日胜局"}));
    // The tile shows the balance after the grant: 11345 + 1000.
    EXPECT_EQ(value(sidebar(), "积分"), "12,345");
    EXPECT_EQ(value(sidebar(), "当前档位"), "50");
    EXPECT_EQ(value(sidebar(), "通关奖励"), "+500");
    EXPECT_EQ(value(sidebar(), "战绩"), "0 胜");
    EXPECT_EQ(value(sidebar(), "今日胜局"), "0 / 5");

    EXPECT_TRUE(toolbar().undoButton()->isHidden());
    EXPECT_TRUE(toolbar().dealButton()->isHidden());
    EXPECT_EQ(toolbar().newGameButton()->text(), "新局 / New −50");
    EXPECT_TRUE(toolbar().stakePicker()->isEnabled());
    EXPECT_EQ(toolbar().stakePicker()->currentText(), "50 分");
    EXPECT_EQ(toolbar().syncButton()->accessibleName(), "与 127.0.0.1 同步积分和牌局");

    SpiderStartPanel& start = *page->startPanel();
    EXPECT_EQ(start.stakeLine()->text(), "当前档位 50 分 · 通关奖励 +500 积分");
    EXPECT_EQ(start.dailyLine()->text(), "今日胜局 0 / 5 · 剩余 5 局");
    EXPECT_FALSE(start.startButton()->isHidden());
    EXPECT_TRUE(start.signInButton()->isHidden());
    EXPECT_EQ(start.startButton()->text(), "开始新牌局 / Start · −50 积分");

    // Starting needs no confirmation without a game.
    click(start.startButton());
    settle();
    EXPECT_TRUE(page->showsBoard());
    EXPECT_FALSE(page->confirmingNewGame());
    EXPECT_EQ(requests("POST", "points/spider/start"), 1);
}

TEST_F(SpiderGameViewTest, TheStakePickerWritesOnlyOfferedStakesWhileUnlocked) {
    showPage();
    QComboBox* picker = toolbar().stakePicker();
    ASSERT_EQ(picker->count(), 5);
    EXPECT_EQ(picker->itemText(4), "1000 分");
    // Emitting activated acts like the user picking index 4, the 1000 stake. The start panel then
    // shows the reward as 10 × 1000.
    emit picker->activated(4);
    EXPECT_EQ(hub->selectedStake(), 1000);
    EXPECT_EQ(page->startPanel()->stakeLine()->text(), "当前档位 1000 分 · 通关奖励 +10000 积分");
    EXPECT_EQ(picker->toolTip(), "选择开局档位；撤销扣分与开局档位相同，通关奖励为 10 倍");

    emit picker->activated(1);
    // Sets 100 directly so the game starts at that stake.
    hub->setSelectedStake(100);
    startGame();
    EXPECT_FALSE(picker->isEnabled());
    EXPECT_EQ(picker->toolTip(), "本局档位已锁定；撤销扣分与开局分数相同");
    // Once a game has locked the stake, picks from the combo box are ignored and the hub keeps
    // 100.
    emit picker->activated(0);
    EXPECT_EQ(hub->selectedStake(), 100);
    EXPECT_EQ(picker->currentText(), "100 分");
}

TEST_F(SpiderGameViewTest, AGameInPlayShowsItsCountersAndControls) {
    playOn(smallBoard(), 100);
    showPage();
    EXPECT_TRUE(page->showsBoard());
    EXPECT_EQ(labels(sidebar().statCells()), (QStringList{"积分", "步数", "已收牌", "待发牌", "战绩", "今日胜局"}));
    EXPECT_EQ(value(sidebar(), "已收牌"), "0 / 8");
    // A stock of 50 cards deals 5 rows of ten.
    EXPECT_EQ(value(sidebar(), "待发牌"), "5 排");
    EXPECT_EQ(toolbar().dealButton()->text(), "发牌 / Deal 5");
    EXPECT_TRUE(toolbar().dealButton()->isEnabled());

    // The undo cost is the stake the game was started with.
    hub->setSelectedStake(50);
    EXPECT_EQ(toolbar().undoButton()->text(), "撤销 / Undo −100");
    // The new-game button, by contrast, is priced at the 50 now selected.
    EXPECT_EQ(toolbar().newGameButton()->text(), "新局 / New −50");
    EXPECT_FALSE(toolbar().undoButton()->isEnabled());  // nothing to undo yet

    // Moves the five of spades onto the six, giving one step and something to undo.
    hub->tapCard(0, 1);
    hub->tapCard(1, 0);
    settleMoves();
    EXPECT_EQ(value(sidebar(), "步数"), "1");
    EXPECT_TRUE(toolbar().undoButton()->isEnabled());
    click(toolbar().undoButton());
    // The undo request shows as the sync button's busy state until settle returns.
    EXPECT_TRUE(toolbar().syncButton()->isBusy());
    EXPECT_FALSE(toolbar().syncButton()->isEnabled());
    settle();
    EXPECT_FALSE(toolbar().syncButton()->isBusy());
    EXPECT_EQ(requests("POST", "points/spider/undo"), 1);
}

TEST_F(SpiderGameViewTest, AStockOfLessThanTenDealsNothing) {
    playOn(smallBoard(9));
    showPage();
    // Dealable rows are the stock divided by ten, rounded down: 9 cards give 0, so the deal button
    // is disabled.
    EXPECT_EQ(value(sidebar(), "待发牌"), "0 排");
    EXPECT_EQ(toolbar().dealButton()->text(), "发牌 / Deal 0");
    EXPECT_FALSE(toolbar().dealButton()->isEnabled());
}

TEST_F(SpiderGameViewTest, ANewGameOverAGameInPlayIsConfirmedFirst) {
    playOn(smallBoard(), 100);
    showPage();
    // A game is in play, so the new-game button opens a confirmation instead of starting a game;
    // its buttons are found by their text.
    click(toolbar().newGameButton());
    QMessageBox* box = page->newGameConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(page->confirmingNewGame());
    EXPECT_EQ(box->text(), "开始新牌局？");
    EXPECT_EQ(box->informativeText(), "当前进度会被新牌局替换。");
    QAbstractButton* cancel = nullptr;
    QAbstractButton* start = nullptr;
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == "取消") cancel = button;
        if (button->text() == "扣除 100 积分并开始") start = button;
    }
    ASSERT_TRUE(cancel && start);
    cancel->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->confirmingNewGame());
    EXPECT_EQ(page->newGameConfirmation(), nullptr);
    // The count stays at 1, so cancelling sent no start request.
    EXPECT_EQ(requests("POST", "points/spider/start"), 1);

    click(toolbar().newGameButton());
    ASSERT_NE(page->newGameConfirmation(), nullptr);
    for (QAbstractButton* button : page->newGameConfirmation()->buttons())
        if (button->text() == "扣除 100 积分并开始") button->click();
    settle();
    EXPECT_FALSE(page->confirmingNewGame());
    // Confirming closes the dialog and sends the second start request.
    EXPECT_EQ(requests("POST", "points/spider/start"), 2);
}

TEST_F(SpiderGameViewTest, AWinCelebratesOverThePageUntilItsTimeIsUp) {
    win();
    EXPECT_EQ(page->topBar()->hintText(), "通关！+2000");
    EXPECT_TRUE(page->topBar()->showsWin());
    // A won game: the stake is free again, undo and deal rest, a new game asks first.
    EXPECT_TRUE(toolbar().stakePicker()->isEnabled());
    EXPECT_FALSE(toolbar().undoButton()->isEnabled());
    EXPECT_FALSE(toolbar().dealButton()->isEnabled());
    click(toolbar().newGameButton());
    EXPECT_TRUE(page->confirmingNewGame());
    page->newGameConfirmation()->reject();
    QCoreApplication::processEvents();

    VictoryCelebrationView* celebration = page->celebration();
    ASSERT_NE(celebration, nullptr);
    EXPECT_EQ(celebration->celebrationID(), *hub->victoryCelebrationID());
    EXPECT_EQ(celebration->reward(), 2000);
    // The overlay spans the whole page rect, yet childAt below finds the board and the sync button
    // rather than the overlay.
    EXPECT_EQ(celebration->geometry(), page->rect());
    EXPECT_TRUE(celebration->isVisible());
    // Clicks pass through to the board and the sidebar beneath.
    SpiderBoardCanvas* canvas = page->board()->canvas();
    const QPoint onBoard = canvas->mapTo(page.get(), canvas->columnFrame(3).center().toPoint());
    QWidget* hit = page->childAt(onBoard);
    EXPECT_TRUE(hit == canvas || canvas->isAncestorOf(hit));
    EXPECT_EQ(page->childAt(toolbar().syncButton()->mapTo(page.get(), QPoint(5, 5))), toolbar().syncButton());

    // The celebration lasts 3300 ms of clock time: 3299 ms later it is still shown, and one more
    // millisecond clears it from both the page and the hub.
    clock.advanceTo(clock.nowMs() + 3299);
    EXPECT_NE(page->celebration(), nullptr);
    clock.advanceTo(clock.nowMs() + 1);
    EXPECT_FALSE(hub->victoryCelebrationID().has_value());
    EXPECT_EQ(page->celebration(), nullptr);
}

TEST_F(SpiderGameViewTest, TheDailyLimitTurnsTheCountersRed) {
    FakeSpiderAccount& player = games().spider[store->account()->id];
    player.winsDayKey = state().dayKey();
    // Seven wins against a limit of five clamp the progress to 5 of 5, leave 0 remaining, and turn
    // the counters and the start line red.
    player.dailyWins = 7;  // more than the limit: the bar stays full
    showPage();
    SpiderDailyWinsPanel& daily = *sidebar().dailyWins();
    EXPECT_EQ(daily.remainingText(), "剩余 0 局");
    EXPECT_EQ(daily.accentColor(), GameHubStyle::red());
    EXPECT_EQ(daily.progressValue(), 5);
    EXPECT_EQ(daily.progressTotal(), 5);
    EXPECT_TRUE(daily.captionText().endsWith(" 重置 / Reset"));
    // At the limit, both the toolbar's new-game button and the start panel's start button are
    // disabled.
    EXPECT_FALSE(toolbar().newGameButton()->isEnabled());
    SpiderStartPanel& start = *page->startPanel();
    EXPECT_EQ(start.dailyLine()->text(), "今天已赢满 5 局，请明天再玩 / Come back tomorrow");
    EXPECT_EQ(start.dailyLine()->color(), GameHubStyle::red());
    EXPECT_FALSE(start.startButton()->isEnabled());
}

TEST_F(SpiderGameViewTest, SignedOutThePageOffersTheCommunityPage) {
    store->clearSession();
    showPage();
    SpiderStartPanel& start = *page->startPanel();
    EXPECT_TRUE(start.startButton()->isHidden());
    EXPECT_FALSE(start.signInButton()->isHidden());
    EXPECT_EQ(start.signInButton()->text(), "登录Kestova账户 / Sign In");
    // Signed out, the start button gives way to a sign-in button that invokes the community
    // callback.
    click(start.signInButton());
    EXPECT_EQ(communityOpened, 1);
    EXPECT_EQ(sidebar().noticeLine()->text(), DunmereGameHubStore::signInNotice());
    EXPECT_EQ(sidebar().dailyWins()->captionText(), "每天最多赢 5 局 / Up to 5 wins daily");
    // The balance tile falls back to 0 without an account.
    EXPECT_EQ(value(sidebar(), "积分"), "0");
}

TEST_F(SpiderGameViewTest, AnotherAccountRunsTheStartUpAgain) {
    showPage();
    // A baseline count of game reads, so the later checks measure only what each sign-in adds.
    const int reads = requests("GET", "points/spider");
    ASSERT_GE(reads, 1);
    store->clearSession();
    // Signing out clears the active account and sets the sign-in notice.
    EXPECT_EQ(hub->notice(), DunmereGameHubStore::signInNotice());
    EXPECT_FALSE(hub->activeAccountID().has_value());
    signUpAndIn(QStringLiteral("player2"));
    settle();
    EXPECT_EQ(hub->activeAccountID(), store->account()->id);
    EXPECT_EQ(requests("GET", "points/spider"), reads + 1);
    // Hidden, the page no longer follows the account; shown again, it binds and syncs.
    page->hide();
    store->clearSession();
    signUpAndIn(QStringLiteral("player3"));
    settle();
    // While the page is hidden, the new sign-in makes no game read.
    EXPECT_EQ(requests("GET", "points/spider"), reads + 1);
    page->show();
    settle();
    EXPECT_EQ(hub->activeAccountID(), store->account()->id);
    EXPECT_EQ(requests("GET", "points/spider"), reads + 2);
}

TEST_F(SpiderGameViewTest, TheNoticeLineShowsOnlyWithANotice) {
    showPage();
    hub->setNotice(QStringLiteral("测试 / Test"));
    // The notice line and its divider are shown and hidden together.
    EXPECT_FALSE(sidebar().noticeLine()->isHidden());
    EXPECT_FALSE(sidebar().noticeDivider()->isHidden());
    EXPECT_EQ(sidebar().noticeLine()->text(), "测试 / Test");
    hub->setNotice(std::nullopt);
    EXPECT_TRUE(sidebar().noticeLine()->isHidden());
    EXPECT_TRUE(sidebar().noticeDivider()->isHidden());
}

} // namespace
