#pragma once

#include "app/community_account_hooks.h"
#include "app/menu_bar_status_view.h"
#include "app/status_item.h"
#include "app/touch_bar_controller.h"
#include "dashboard/dashboard_window.h"
#include "platform/ui/popover.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppState;
class MonitoringScheduler;
class SystemTrayWatcher;
class UserDefaults;

// Runs the application: builds the monitoring model, the tray item with its
// popover, the Touch Bar, the dashboard window and the timers at launch, and
// stops the timers and the community heartbeat at the end.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    // What the delegate takes from its surroundings; tests replace parts.
    struct Services {
        UserDefaults* defaults = nullptr; // the standard settings when none
        // The one builder of the model; the standard sampler, stores and
        // reader when none.
        std::function<std::unique_ptr<AppState>()> buildAppState;
        // The shared community account, taken at launch and at termination.
        std::function<CommunityAccountHooks&()> communityAccount;
        // Whether the desktop has a tray now; the desktop is asked when none.
        // Asked at launch and, while there is none, every trayProbeInterval
        // until one appears.
        std::function<bool()> trayAvailable;
        std::chrono::milliseconds trayProbeInterval{2000};
        // Ends the application's event loop.
        std::function<void()> quitApplication;
        // Whether the process environment has a variable.
        std::function<bool(const char*)> hasEnvironmentVariable;
    };

    explicit AppDelegate(QObject* parent = nullptr);
    explicit AppDelegate(Services services, QObject* parent = nullptr);
    ~AppDelegate() override;

    // Receives each new status title when set.
    std::function<void(const QString&)> statusTitleSink;
    // Called instead of activating the application when the popover or the
    // dashboard opens.
    std::function<void()> appActivationSink;

    void applicationDidFinishLaunching();
    void applicationWillTerminate();

    // The status item's click.
    void togglePopover();
    // The rotation timer's step: the status title shows the other window.
    void menuBarRotationTimerFired();
    // Every settings change: re-applies the refresh interval.
    void dashboardThemeDidChange();
    void showDashboard();
    void windowWillClose(QWidget* window);

    // The model, built on first use (a supplied one when given beforehand).
    AppState& makeAppState();
    void supplyState(std::unique_ptr<AppState> state);
    void updateStatusTitle();

    // Fields, for the application's own observers and tests.
    AppState* state() const { return m_state.get(); }
    MonitoringScheduler& scheduler() const { return *m_scheduler; }
    StatusItem* statusItem() const { return m_statusItem; }
    Popover* popover() const { return m_popover; }
    DashboardWindow* dashboardWindow() const { return m_dashboardWindow; }
    TouchBarController* touchBarController() const { return m_touchBarController; }
    const MenuBarStatusProgressView* menuBarStatusView() const { return m_menuBarStatusView.get(); }
    QTimer* menuBarRotationTimer() const { return m_menuBarRotationTimer; }
    int menuBarMetricIndex() const { return m_menuBarMetricIndex; }
    bool isSubscribedToState() const { return bool(m_stateSubscription); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void configureStatusItem();
    void placeStatusView();
    void trayAppeared();
    void subscribeToState();
    void scheduleStatusTitleUpdate();
    void startMenuBarRotation();
    void addTitlebarAccessory(DashboardWindow& window);
    void openDashboardFromPopover();
    void applyMonitoringInterval();
    void monitoringTick();
    void activateApplication(QWidget* window);
    UserDefaults& defaults() const;

    Services m_services;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<MonitoringScheduler> m_scheduler;
    QPointer<StatusItem> m_statusItem;
    QPointer<SystemTrayWatcher> m_trayWatcher;
    QPointer<Popover> m_popover;
    QPointer<DashboardWindow> m_dashboardWindow;
    // What a minimized dashboard returns to: maximized, full screen or neither.
    Qt::WindowStates m_dashboardRestoreState = Qt::WindowNoState;
    QPointer<QWidget> m_titlebarAccessory;
    QPointer<TouchBarController> m_touchBarController;
    std::shared_ptr<TouchBar> m_touchBar;
    std::unique_ptr<MenuBarStatusProgressView> m_menuBarStatusView;
    std::optional<MenuBarStatusSnapshot> m_shownStatusSnapshot;
    QMetaObject::Connection m_stateSubscription;
    QMetaObject::Connection m_defaultsObserver;
    QPointer<QTimer> m_menuBarRotationTimer;
    int m_menuBarMetricIndex = 0;
    bool m_menuBarTitleUpdateScheduled = false;
};
