/*
 * Drives AppDelegate through launch, refresh, tray, popover, dashboard and shutdown against the
 * doubles of DelegateFixture: account, reader, defaults, trayPresent, quitRequests and the sinks.
 * The tests check the order of the calls the account receives and the state of the timers, title
 * and windows at each point. Tests that look at titles stop the rotation timer so that only the
 * test advances the rotation. Refreshes are awaited with EXPECT_EVENTUALLY, followed by an event
 * pass.
 */
#include "app_fixture.h"

#include "app/menu_bar_popover_view.h"
#include "dashboard/dashboard_view.h"
#include "monitoring/monitoring_scheduler.h"
#include "platform/ui/system_tray.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include "support/eventually.h"

#include <algorithm>

namespace {

// Mixes gtest with DelegateFixture, whose members the tests use directly.
class AppDelegateTest : public ::testing::Test, protected DelegateFixture {
protected:
    // Waits until the refresh in flight, or the launch's first one, has been
    // applied and its coalesced title update has run.
    void waitForRefresh(AppDelegate& delegate) {
        // Waits until the state exists, at least two trend samples are held and no refresh is
        // still running.
        EXPECT_EVENTUALLY(delegate.state() && delegate.state()->dashboardTrendSamples().size() >= 2 &&
                          !delegate.state()->isRefreshing());
        // One pass of the event loop runs the coalesced title update before the caller looks at
        // titles.
        QCoreApplication::processEvents();
    }
    // Runs one more refresh and waits for it.
    void refreshOnce(AppDelegate& delegate) {
        // Samples are counted first, so growth in the count shows that this refresh has been
        // applied.
        const qsizetype before = delegate.state()->dashboardTrendSamples().size();
        delegate.state()->refresh();
        EXPECT_EVENTUALLY(delegate.state()->dashboardTrendSamples().size() > before);
        QCoreApplication::processEvents();
    }
};

// With a test host and no model made beforehand, launch stops before building anything: no state,
// tray item, window or timers, and no account calls.
TEST_F(AppDelegateTest, TestHostWithoutModelStopsLaunchAtOnce) {
    environmentHasTestHost = true;
    auto delegate = makeDelegate(true);
    delegate->applicationDidFinishLaunching();
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate->state(), nullptr);
    EXPECT_EQ(delegate->statusItem(), nullptr);
    EXPECT_EQ(delegate->dashboardWindow(), nullptr);
    EXPECT_EQ(delegate->menuBarRotationTimer(), nullptr);
    EXPECT_FALSE(delegate->scheduler().isRunning());
    EXPECT_TRUE(account.calls.isEmpty());
}

// Calling makeAppState before launch supplies the model, so the same test-host setting now
// launches fully.
TEST_F(AppDelegateTest, TestHostWithSuppliedModelLaunches) {
    environmentHasTestHost = true;
    auto delegate = makeDelegate(true);
    delegate->makeAppState();
    delegate->applicationDidFinishLaunching();
    EXPECT_NE(delegate->statusItem(), nullptr);
    delegate->applicationWillTerminate();
}

// The account hook samples the delegate at the moment each call arrives, so the test checks what
// was already running then, not only the final state.
TEST_F(AppDelegateTest, LaunchBuildsSurfacesThenStartsTimersThenCommunity) {
    auto delegate = makeDelegate(true);
    bool timersRanAtForeground = false;
    bool restoreDuringLaunch = true;
    bool launching = false;
    account.onCall = [&](const QString& call) {
        if (call == "foreground")
            timersRanAtForeground = delegate->scheduler().isRunning() && delegate->menuBarRotationTimer() &&
                                    delegate->menuBarRotationTimer()->isActive() && delegate->dashboardWindow();
        // restore is recorded against the launching flag, which is true only while
        // applicationDidFinishLaunching runs.
        if (call == "restore") restoreDuringLaunch = launching;
    };
    launching = true;
    delegate->applicationDidFinishLaunching();
    launching = false;

    // Only these two calls happen inside applicationDidFinishLaunching; restore is not among them.
    EXPECT_EQ(account.calls, (QStringList{"foreground", "startHeartbeatIfNeeded"}));
    EXPECT_TRUE(timersRanAtForeground);
    ASSERT_NE(delegate->statusItem(), nullptr);
    EXPECT_TRUE(delegate->statusItem()->hasButton());
    EXPECT_NE(delegate->popover(), nullptr);
    EXPECT_NE(delegate->touchBarController(), nullptr);
    EXPECT_EQ(delegate->menuBarRotationTimer()->interval(), 4000);
    // 120 is the interval without the sport theme; OnlyTheThemeKeyChangesTheRefreshInterval shows
    // it becoming 1 with it.
    EXPECT_EQ(delegate->scheduler().currentInterval(), 120);
    ASSERT_NE(delegate->dashboardWindow(), nullptr);
    EXPECT_TRUE(delegate->dashboardWindow()->isVisible());
    EXPECT_EQ(delegate->dashboardWindow()->windowTitle(), "Kestova Dunmere");
    EXPECT_EQ(delegate->dashboardWindow()->contentView()->size(), QSize(1180, 820));
    // The first title comes from the quota placeholder, before any refresh.
    EXPECT_EQ(delegate->statusItem()->toolTip(), "5h Not reported");

    // restore arrives later as the third call, after launch has returned, so restoreDuringLaunch
    // ends false.
    EXPECT_EVENTUALLY_EQ(account.calls.size(), 3);
    EXPECT_EQ(account.calls.last(), "restore");
    EXPECT_FALSE(restoreDuringLaunch);
    delegate->applicationWillTerminate();
}

// At the moment background is sent, the scheduler must be stopped and the rotation timer gone; its
// getter returns null rather than a stopped timer.
TEST_F(AppDelegateTest, ShutdownStopsBothTimersBeforeTheHeartbeatThenDropsObservers) {
    auto delegate = makeDelegate(true);
    delegate->applicationDidFinishLaunching();
    waitForRefresh(*delegate);
    // Cleared so that only the calls made at shutdown are compared.
    account.calls.clear();
    bool timersStoppedFirst = false;
    account.onCall = [&](const QString& call) {
        if (call == "background")
            timersStoppedFirst = !delegate->scheduler().isRunning() && !delegate->menuBarRotationTimer();
    };
    delegate->applicationWillTerminate();
    EXPECT_EQ(account.calls, (QStringList{"background", "stopHeartbeat(notify)"}));
    EXPECT_TRUE(timersStoppedFirst);
    EXPECT_FALSE(delegate->isSubscribedToState());

    // Settings changes no longer restart the refresh timer, and model
    // changes no longer reach the title.
    int titles = 0;
    delegate->statusTitleSink = [&](const QString&) { ++titles; };
    // The theme key would change the refresh interval while observed, so a scheduler still stopped
    // afterwards shows the settings observer is gone.
    defaults.setValue("dashboardSportThemeEnabled", true);
    refreshOnce(*delegate);
    EXPECT_FALSE(delegate->scheduler().isRunning());
    EXPECT_EQ(titles, 0);
}

// For an account already in the background, shutdown sends neither background nor stopHeartbeat.
TEST_F(AppDelegateTest, ShutdownLeavesABackgroundAccountAlone) {
    auto delegate = makeDelegate(true);
    delegate->applicationDidFinishLaunching();
    account.setForeground(false);
    account.calls.clear();
    delegate->applicationWillTerminate();
    EXPECT_TRUE(account.calls.isEmpty());
}

TEST_F(AppDelegateTest, ABurstOfModelChangesGivesOneTitleUpdateWithTheNewValues) {
    auto delegate = makeDelegate(true);
    delegate->applicationDidFinishLaunching();
    // Rotation steps come from the test alone, however slow the machine.
    delegate->menuBarRotationTimer()->stop();
    waitForRefresh(*delegate);

    QStringList titles;
    delegate->statusTitleSink = [&](const QString& title) { titles << title; };
    // 42 for the five-hour window and 80 for the weekly one.
    reader->quota = quotaOf(42, 80);
    QSignalSpy changes(delegate->state(), &AppState::changed);
    refreshOnce(*delegate);
    // Several change signals but one title below: the updates are coalesced, and that one title
    // carries the new value.
    ASSERT_GE(changes.count(), 3); // several fields changed in one pass
    EXPECT_EQ(titles, QStringList{"5h 42%"});
    EXPECT_EQ(delegate->statusItem()->toolTip(), "5h 42%");
    ASSERT_NE(delegate->menuBarStatusView(), nullptr);
    EXPECT_EQ(delegate->menuBarStatusView()->percentText, "42%");
    // 42% is drawn as a progress of 0.42.
    EXPECT_DOUBLE_EQ(delegate->menuBarStatusView()->progress, 0.42);
    delegate->applicationWillTerminate();
}

// With no five-hour value, the first metric shows Not reported in red; one rotation step shows the
// weekly 80% in purple.
TEST_F(AppDelegateTest, RotationAlternatesWindowsAndTitleUpdatesKeepTheWindow) {
    reader->quota = quotaOf(std::nullopt, 80);
    auto delegate = makeDelegate(true);
    delegate->applicationDidFinishLaunching();
    // Rotation steps come from the test alone, however slow the machine.
    delegate->menuBarRotationTimer()->stop();
    waitForRefresh(*delegate);
    EXPECT_EQ(delegate->statusItem()->toolTip(), "5h Not reported");
    EXPECT_EQ(delegate->menuBarStatusView()->fillColor, ColorRole::red);

    delegate->menuBarRotationTimerFired();
    EXPECT_EQ(delegate->statusItem()->toolTip(), "1w 80%");
    EXPECT_EQ(delegate->menuBarStatusView()->fillColor, ColorRole::purple);
    const qint64 shownIcon = delegate->statusItem()->icon().cacheKey();
    // Redrawing with the same rendering keeps the metric index and leaves the icon's cacheKey
    // unchanged, showing that the tray icon was not replaced.
    delegate->updateStatusTitle(); // same rendering: the tray is not redrawn
    EXPECT_EQ(delegate->menuBarMetricIndex(), 1);
    EXPECT_EQ(delegate->statusItem()->icon().cacheKey(), shownIcon);
    // A second step returns to the five-hour metric, so the rotation alternates between the two
    // windows.
    delegate->menuBarRotationTimerFired();
    EXPECT_EQ(delegate->statusItem()->toolTip(), "5h Not reported");
    delegate->applicationWillTerminate();
}

// makeDelegate(false) starts without a tray, so the status item has no button and no status view
// is built.
TEST_F(AppDelegateTest, WithoutTrayTheTitleShowsNowhereAndClosingTheDashboardQuits) {
    auto delegate = makeDelegate(false);
    QStringList titles;
    delegate->statusTitleSink = [&](const QString& title) { titles << title; };
    delegate->applicationDidFinishLaunching();
    EXPECT_FALSE(delegate->statusItem()->hasButton());
    EXPECT_EQ(delegate->menuBarStatusView(), nullptr);
    EXPECT_TRUE(delegate->statusItem()->toolTip().isEmpty());
    // The tooltip stays empty, but the sink still receives the first title.
    EXPECT_EQ(titles.value(0), "5h Not reported"); // the sink still hears it
    // Without a tray, toggling does not show the popover.
    delegate->togglePopover();
    EXPECT_FALSE(delegate->popover()->isShown());

    delegate->dashboardWindow()->close();
    EXPECT_EQ(delegate->dashboardWindow(), nullptr);
    // With no tray to fall back on, closing the dashboard requests a quit exactly once.
    EXPECT_EQ(quitRequests, 1);
    delegate->applicationWillTerminate();
}

// A tray that starts after the application (a panel started at login) gets
// the icon, and from then on closing the dashboard leaves the application in
// the tray.
TEST_F(AppDelegateTest, TrayAppearingAfterLaunchGetsTheIconAndClosingNoLongerQuits) {
    auto delegate = makeDelegate(false);
    delegate->applicationDidFinishLaunching();
    ASSERT_FALSE(delegate->statusItem()->hasButton());
    // Rotation steps come from the test alone, however slow the machine.
    delegate->menuBarRotationTimer()->stop();

    // The tray appears only after launch, and the delegate notices it asynchronously, hence the
    // eventual check.
    trayPresent = true;
    EXPECT_EVENTUALLY(delegate->statusItem()->hasButton());
    ASSERT_NE(delegate->menuBarStatusView(), nullptr);
    EXPECT_EQ(delegate->statusItem()->toolTip(), "5h Not reported");
    EXPECT_FALSE(delegate->statusItem()->icon().isNull());
    // Found once, the tray is not asked for again: nothing watches for it.
    const auto watching = [&] {
        const QList<SystemTrayWatcher*> watchers = delegate->findChildren<SystemTrayWatcher*>();
        return std::any_of(watchers.begin(), watchers.end(), [](auto* w) { return w->isWatching(); });
    };
    EXPECT_FALSE(watching());
    // The probe count stays the same across an event pass, so nothing polls for the tray any more.
    const int probes = trayProbes;
    QCoreApplication::processEvents();
    EXPECT_EQ(trayProbes, probes);

    delegate->togglePopover();
    EXPECT_TRUE(delegate->popover()->isShown());
    delegate->togglePopover();
    delegate->dashboardWindow()->close();
    EXPECT_EQ(delegate->dashboardWindow(), nullptr);
    // Now that the tray exists, closing the dashboard requests no quit.
    EXPECT_EQ(quitRequests, 0);
    delegate->applicationWillTerminate();
}

TEST_F(AppDelegateTest, ClosedDashboardIsBuiltAnewOnTheDefaultPage) {
    auto delegate = makeDelegate(true);
    delegate->applicationDidFinishLaunching();
    QPointer<DashboardWindow> first = delegate->dashboardWindow();
    auto* view = qobject_cast<DashboardView*>(first->contentView());
    ASSERT_NE(view, nullptr);
    // A page other than the default is chosen, so the rebuilt window's cockpit page shows it was
    // not restored.
    view->selectPage(DashboardPage::poker);

    first->close();
    EXPECT_EQ(delegate->dashboardWindow(), nullptr);
    EXPECT_EQ(quitRequests, 0); // the tray can still reach the application
    // The closed window is destroyed after close returns; the QPointer turns null once it is.
    EXPECT_EVENTUALLY(first.isNull());

    delegate->showDashboard();
    ASSERT_NE(delegate->dashboardWindow(), nullptr);
    auto* fresh = qobject_cast<DashboardView*>(delegate->dashboardWindow()->contentView());
    EXPECT_EQ(fresh->selectedPage(), DashboardPage::cockpit);
    EXPECT_NE(delegate->dashboardWindow()->titlebarAccessory(), nullptr);

    // showDashboard also restores a minimized window rather than leaving it minimized.
    delegate->dashboardWindow()->showMinimized();
    delegate->showDashboard();
    EXPECT_FALSE(delegate->dashboardWindow()->isMinimized());
    delegate->applicationWillTerminate();
}

// A minimized dashboard comes back as it was: maximized when it was, even
// where the window manager reports the minimized window as minimized only.
TEST_F(AppDelegateTest, MinimizedDashboardComesBackAsItWas) {
    auto delegate = makeDelegate(true);
    delegate->applicationDidFinishLaunching();
    DashboardWindow* window = delegate->dashboardWindow();
    window->showMaximized();
    // setWindowState with Minimized alone clears the Maximized flag, which reproduces a window
    // manager reporting only minimized.
    window->setWindowState(Qt::WindowMinimized);
    delegate->showDashboard();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isMaximized());

    // Without the earlier maximize, the window comes back normal rather than maximized.
    window->showNormal();
    window->showMinimized();
    delegate->showDashboard();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_FALSE(window->isMaximized());
    delegate->applicationWillTerminate();
}

TEST_F(AppDelegateTest, OnlyTheThemeKeyChangesTheRefreshInterval) {
    auto delegate = makeDelegate(true);
    delegate->applicationDidFinishLaunching();
    const QTimer* timer = delegate->scheduler().timer();
    // An unrelated key leaves both the timer object and the interval as they were.
    defaults.setValue("somethingElse", 3);
    EXPECT_EQ(delegate->scheduler().timer(), timer);
    EXPECT_EQ(delegate->scheduler().currentInterval(), 120);
    defaults.setValue("dashboardSportThemeEnabled", true);
    EXPECT_EQ(delegate->scheduler().currentInterval(), 1);
    // The theme key replaces the scheduler's timer object instead of retiming the old one.
    EXPECT_NE(delegate->scheduler().timer(), timer);
    delegate->applicationWillTerminate();
}

TEST_F(AppDelegateTest, PopoverTogglesAndOpenClosesItThenShowsTheDashboard) {
    auto delegate = makeDelegate(true);
    int activations = 0;
    delegate->appActivationSink = [&] { ++activations; };
    delegate->applicationDidFinishLaunching();
    delegate->dashboardWindow()->close();
    // Reset after launch so that only activations caused by the popover are counted.
    activations = 0;

    delegate->togglePopover();
    EXPECT_TRUE(delegate->popover()->isShown());
    EXPECT_EQ(activations, 1);
    delegate->togglePopover();
    EXPECT_FALSE(delegate->popover()->isShown());
    delegate->togglePopover();
    ASSERT_TRUE(delegate->popover()->isShown());

    auto* view = qobject_cast<MenuBarPopoverView*>(delegate->popover()->content());
    ASSERT_NE(view, nullptr);
    view->findChild<QPushButton*>("openButton")->click();
    EXPECT_FALSE(delegate->popover()->isShown());
    // The dashboard is not built inside the click but on a later turn of the event loop.
    EXPECT_EQ(delegate->dashboardWindow(), nullptr); // on the next turn
    EXPECT_EVENTUALLY(delegate->dashboardWindow() != nullptr);
    EXPECT_TRUE(delegate->dashboardWindow()->isVisible());

    // The popover's quit button requests a quit exactly once.
    view->findChild<QPushButton*>("quitButton")->click();
    EXPECT_EQ(quitRequests, 1);
    delegate->applicationWillTerminate();
}

} // namespace
