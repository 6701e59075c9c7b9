/*
 * Drives a DashboardView built over the fixture's fake delegate and checks tab titles and order,
 * which pages scroll, when a page widget is rebuilt, and what a sport-theme switch rebuilds or
 * keeps. Each test gets a fresh fixture, delegate, app state and view from PageSwitchTest. The
 * view reads the theme from the shared UserDefaults and follows its changes, so a test switches
 * the theme just by writing the key.
 */
#include "app_fixture.h"

#include "dashboard/cockpit_painting.h"
#include "dashboard/dashboard_view.h"
#include "dashboard/dashboard_window.h"
#include "dashboard/title_bar_controls.h"
#include "games/poker/poker_game.h"
#include "games/poker/ui/poker_game_view.h"
#include "games/poker/ui/poker_page_controller.h"
#include "games/poker/ui/poker_score_metric.h"

#include <QAbstractButton>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include "support/eventually.h"

namespace {

class PageSwitchTest : public ::testing::Test, protected DelegateFixture {
protected:
    // Members are built in declaration order: the delegate must exist before makeAppState is
    // called, and the view needs both the state and the defaults from the fixture base, so
    // reordering these lines would use an unbuilt member.
    std::unique_ptr<AppDelegate> delegate = makeDelegate(true);
    AppState& state = delegate->makeAppState();
    DashboardView view{state, defaults};

    QWidget* page() const { return view.pageContent(); }
};

TEST_F(PageSwitchTest, TabsInOrderWithTheirTitles) {
    // Looked up by int(p), so this list must follow the order of the page values in
    // kAllDashboardPages.
    const QStringList titles{"驾驶舱 / Cockpit", "磁盘清理 / Cleanup", "用户交流 / Community", "积分牌桌 / Poker",
                             "蜘蛛纸牌 / Spider", "水浒卡册 / Shuihu",  "动漫卡册 / Anime",     "电视剧卡册 / Drama"};
    for (DashboardPage p : kAllDashboardPages) {
        ASSERT_NE(view.tabButton(p), nullptr);
        EXPECT_EQ(view.tabButton(p)->text(), titles[int(p)]);
    }
    // Poker and Spider are meant to share one tab symbol; the check pins that down.
    EXPECT_EQ(dashboardPageInfo(DashboardPage::poker).symbol, dashboardPageInfo(DashboardPage::spider).symbol);
}

TEST_F(PageSwitchTest, CockpitShowsThePillGridOnlyWhileSelected) {
    EXPECT_EQ(view.selectedPage(), DashboardPage::cockpit);
    ASSERT_NE(view.summaryPillGrid(), nullptr);
    // The header's bottom margin is 12 while the pill grid shows and 8 once another page hides it.
    EXPECT_EQ(view.header()->layout()->contentsMargins().bottom(), 12);
    view.tabButton(DashboardPage::diskCleanup)->click();
    EXPECT_EQ(view.selectedPage(), DashboardPage::diskCleanup);
    EXPECT_EQ(view.summaryPillGrid(), nullptr);
    EXPECT_EQ(view.header()->layout()->contentsMargins().bottom(), 8);
}

TEST_F(PageSwitchTest, OnlySpiderAndCardPagesFillTheWindowWithoutScrolling) {
    for (DashboardPage p : kAllDashboardPages) {
        view.selectPage(p);
        // A page scrolls when the themed content holds a QScrollArea named "dashboardScroll" after
        // it is selected.
        const bool scrolls = view.themedContent()->findChild<QScrollArea*>("dashboardScroll") != nullptr;
        const bool fills = p == DashboardPage::spider || p == DashboardPage::animeCards || p == DashboardPage::dramaCards;
        EXPECT_EQ(scrolls, !fills) << int(p);
    }
}

TEST_F(PageSwitchTest, EachSelectionBuildsThePageAnewAndReselectingKeepsIt) {
    view.selectPage(DashboardPage::poker);
    // The QPointer becomes null when the page widget is deleted, so it can still be checked after
    // the page is replaced.
    QPointer<QWidget> first = page();
    view.tabButton(DashboardPage::poker)->click(); // the page shown: nothing changes
    EXPECT_EQ(page(), first.data());
    view.selectPage(DashboardPage::community);
    view.selectPage(DashboardPage::poker);
    EXPECT_NE(page(), first.data());
    // The replaced page need not be deleted at once, so this waits for its pointer to clear.
    EXPECT_EVENTUALLY(first.isNull()); // the old page is gone
}

// The poker table outlives its page: a theme switch in the middle of a hand
// shows the same hand, with its number, log and computer stacks.
TEST_F(PageSwitchTest, ThemeSwitchMidHandContinuesTheHand) {
    // Sound is turned off before the poker page is built.
    defaults.setValue(PokerGame::kSoundEnabledKey, false);
    view.selectPage(DashboardPage::poker);
    auto* before = qobject_cast<PokerGameView*>(page());
    ASSERT_NE(before, nullptr);
    PokerGame& game = before->controller().game();
    // The hand must still be running when the theme changes, so the switch happens mid-hand.
    game.startHand(1000, QString());
    ASSERT_FALSE(game.finished());
    const auto players = game.players();
    const auto logs = game.logs().size();

    // Writing the key rebuilds the page at once: the very next page() is already a new
    // PokerGameView.
    defaults.setValue(DashboardTitlebarControls::kSportThemeKey, true);
    auto* after = qobject_cast<PokerGameView*>(page());
    ASSERT_NE(after, nullptr);
    ASSERT_NE(after, before);
    // Compared by address: the new view drives the same game object, not a copy.
    EXPECT_EQ(&after->controller().game(), &game);
    EXPECT_FALSE(game.finished());
    EXPECT_EQ(game.handNo(), 1);
    EXPECT_EQ(game.players(), players);
    EXPECT_EQ(game.logs().size(), logs);
    // The hand tile reads "#1" because handNo() is still 1 after the rebuild.
    EXPECT_EQ(after->handTile()->value(), QStringLiteral("#1"));

    // A tab switch there and back keeps it too.
    view.selectPage(DashboardPage::spider);
    view.selectPage(DashboardPage::poker);
    EXPECT_EQ(&qobject_cast<PokerGameView*>(page())->controller().game(), &game);
}

TEST_F(PageSwitchTest, ThemeSwitchRebuildsEverythingAndKeepsTheSelection) {
    view.selectPage(DashboardPage::poker);
    // Set before the switch to show that the disk-health feedback survives the rebuild.
    view.diskHealthCheckFeedback().setCompleted();
    QPointer<QWidget> content = view.themedContent();
    QPointer<QWidget> pokerPage = page();

    defaults.setValue(DashboardTitlebarControls::kSportThemeKey, true);
    EXPECT_TRUE(view.sportThemeEnabled());
    EXPECT_EQ(view.selectedPage(), DashboardPage::poker);
    EXPECT_NE(view.themedContent(), content.data());
    EXPECT_NE(page(), pokerPage.data());
    EXPECT_EQ(view.diskHealthCheckFeedback().feedback(), DiskHealthCheckFeedback::completed);
    // A window colour with lightness under 128 stands for the dark scheme.
    EXPECT_LT(view.palette().color(QPalette::Window).lightness(), 128); // dark scheme
    EXPECT_TRUE(cockpitTheme(page()).sportMode);                          // the components' theme

    // Writing the same value again rebuilds nothing.
    content = view.themedContent();
    defaults.setValue(DashboardTitlebarControls::kSportThemeKey, true);
    EXPECT_EQ(view.themedContent(), content.data());
}

TEST_F(PageSwitchTest, GamePagesSendTheUserToTheCommunityPage) {
    for (DashboardPage game : {DashboardPage::poker, DashboardPage::spider, DashboardPage::shuihuCards,
                               DashboardPage::animeCards, DashboardPage::dramaCards}) {
        view.selectPage(game);
        // Every game page must carry a button named "openCommunity"; int(game) in the message
        // names the page that lacks it.
        auto* link = page()->findChild<QPushButton*>("openCommunity");
        ASSERT_NE(link, nullptr) << int(game);
        link->click();
        EXPECT_EQ(view.selectedPage(), DashboardPage::community) << int(game);
    }
}

// Only the title-bar switch writes the theme setting; the view and its tabs
// only read it.
TEST_F(PageSwitchTest, TheThemeKeyIsWrittenOnlyByTheSwitch) {
    // The same defaults back the window, the view and the title-bar controls; the spy counts every
    // write to them.
    DashboardWindow window(defaults);
    auto* dashboard = new DashboardView(state, defaults);
    window.setContentView(dashboard);
    auto* controls = new DashboardTitlebarControls(defaults);
    window.setTitlebarAccessory(controls);
    QSignalSpy writes(&defaults, &UserDefaults::changed);

    // Clicking every tab and closing the window must write nothing.
    for (DashboardPage p : kAllDashboardPages) dashboard->tabButton(p)->click();
    window.close();
    EXPECT_EQ(writes.count(), 0);
    EXPECT_FALSE(defaults.contains(DashboardTitlebarControls::kSportThemeKey));

    controls->sportButton()->click();
    EXPECT_EQ(writes.count(), 1);
    EXPECT_TRUE(dashboard->sportThemeEnabled());
    // The last tab clicked above is dramaCards, and the theme switch keeps it selected.
    EXPECT_EQ(dashboard->selectedPage(), DashboardPage::dramaCards);
}

} // namespace
