#include "app/app_delegate.h"

#include "app/menu_bar_popover_view.h"
#include "app/menu_bar_status.h"
#include "app/shared_community_account.h"
#include "app/standard_app_state.h"
#include "app/status_item.h"
#include "app/touch_bar_controller.h"
#include "dashboard/dashboard_view.h"
#include "dashboard/dashboard_window.h"
#include "dashboard/title_bar_controls.h"
#include "monitoring/app_state.h"
#include "monitoring/monitoring_scheduler.h"
#include "platform/ui/popover.h"
#include "platform/ui/system_tray.h"
#include "platform/ui/touch_bar.h"
#include "platform/user_defaults.h"

#include <QApplication>
#include <QTimer>

namespace {

constexpr int kRotationIntervalMs = 4000;

// How long the end of the process waits for the heartbeat's stop request.
constexpr std::chrono::seconds kStopRequestBound{2};

} // namespace

AppDelegate::AppDelegate(QObject* parent) : AppDelegate(Services{}, parent) {}

AppDelegate::AppDelegate(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {
    if (!m_services.communityAccount) m_services.communityAccount = sharedCommunityAccount;
    if (!m_services.quitApplication) m_services.quitApplication = [] { QCoreApplication::quit(); };
    if (!m_services.trayAvailable) m_services.trayAvailable = systemTrayAvailable;
    if (!m_services.hasEnvironmentVariable)
        m_services.hasEnvironmentVariable = [](const char* name) { return qEnvironmentVariableIsSet(name); };
    QPointer<AppDelegate> self(this);
    m_scheduler = std::make_unique<MonitoringScheduler>(defaults(), [self] {
        if (self) self->monitoringTick();
    });
}

AppDelegate::~AppDelegate() {
    // The window and the popover are top-level widgets without a parent.
    delete m_dashboardWindow;
    delete m_popover;
}

UserDefaults& AppDelegate::defaults() const {
    return m_services.defaults ? *m_services.defaults : UserDefaults::standard();
}

AppState& AppDelegate::makeAppState() {
    if (!m_state) m_state = m_services.buildAppState ? m_services.buildAppState() : makeStandardAppState(defaults());
    return *m_state;
}

void AppDelegate::supplyState(std::unique_ptr<AppState> state) {
    m_state = std::move(state);
}

void AppDelegate::applicationDidFinishLaunching() {
    // Under a test host without a model of its own the application stays
    // without any surface.
    if (!m_state && m_services.hasEnvironmentVariable("XCTestBundlePath")) return;
    AppState& state = makeAppState();
    // An accessory application: the dashboard window is its only window in
    // the taskbar, and closing it does not end the process.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    configureStatusItem();

    m_touchBarController = new TouchBarController(state, this);
    m_touchBar = m_touchBarController->makeTouchBar();
    TouchBarHost::setApplicationTouchBar(m_touchBar);

    subscribeToState();
    m_defaultsObserver = connect(&defaults(), &UserDefaults::changed, this, &AppDelegate::dashboardThemeDidChange);
    startMenuBarRotation();
    showDashboard();
    applyMonitoringInterval();

    CommunityAccountHooks& account = m_services.communityAccount();
    account.setForeground(true);
    account.startHeartbeatIfNeeded();
    // The restore runs on its own; launching does not wait for it.
    QMetaObject::invokeMethod(
        this, [this] { m_services.communityAccount().restore(); }, Qt::QueuedConnection);
}

void AppDelegate::applicationWillTerminate() {
    m_scheduler->stop();
    if (m_menuBarRotationTimer) {
        m_menuBarRotationTimer->stop();
        delete m_menuBarRotationTimer;
    }
    CommunityAccountHooks& account = m_services.communityAccount();
    if (account.isForeground()) {
        account.setForeground(false);
        account.stopHeartbeat(true);
        account.waitForStopRequests(kStopRequestBound);
    }
    disconnect(m_defaultsObserver);
    disconnect(m_stateSubscription);
    m_stateSubscription = {};
}

void AppDelegate::configureStatusItem() {
    const bool tray = m_services.trayAvailable();
    m_statusItem = new StatusItem(tray, this);
    connect(m_statusItem, &StatusItem::clicked, this, &AppDelegate::togglePopover);
    if (tray) {
        placeStatusView();
    } else {
        // A panel started at login may come up after the application.
        m_trayWatcher = new SystemTrayWatcher(m_services.trayAvailable, m_services.trayProbeInterval, this);
        connect(m_trayWatcher, &SystemTrayWatcher::appeared, this, &AppDelegate::trayAppeared);
    }
    updateStatusTitle();

    auto* content = new MenuBarPopoverView(makeAppState(), [this] { openDashboardFromPopover(); },
                                           {PopoverGridColumn{10, 8}, PopoverGridColumn{10, 8}});
    connect(content, &MenuBarPopoverView::quitRequested, this, [this] { m_services.quitApplication(); });
    m_popover = new Popover(content);
}

void AppDelegate::placeStatusView() {
    m_statusItem->setButtonTitle(QString());
    m_menuBarStatusView = std::make_unique<MenuBarStatusProgressView>();
}

void AppDelegate::trayAppeared() {
    m_trayWatcher->deleteLater();
    if (!m_statusItem || m_statusItem->hasButton()) return;
    m_statusItem->attachButton();
    placeStatusView();
    // The item now shows the title; from here on closing the dashboard
    // leaves the application running in the tray.
    m_shownStatusSnapshot.reset();
    updateStatusTitle();
}

void AppDelegate::subscribeToState() {
    disconnect(m_stateSubscription);
    m_stateSubscription =
        connect(&makeAppState(), &AppState::changed, this, &AppDelegate::scheduleStatusTitleUpdate);
}

void AppDelegate::scheduleStatusTitleUpdate() {
    // A refresh stores several fields one after another: one update on the
    // next turn shows them all.
    if (m_menuBarTitleUpdateScheduled) return;
    m_menuBarTitleUpdateScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_menuBarTitleUpdateScheduled = false;
            updateStatusTitle();
        },
        Qt::QueuedConnection);
}

void AppDelegate::updateStatusTitle() {
    const MenuBarStatusSnapshot snapshot = makeMenuBarStatusSnapshot(makeAppState().codexQuota(), m_menuBarMetricIndex);
    if (statusTitleSink) statusTitleSink(snapshot.title);
    if (!m_statusItem) return;
    // Trays repaint, or send the picture over the bus, on every change; an
    // unchanged rendering is not sent again.
    if (m_shownStatusSnapshot == snapshot) return;
    m_shownStatusSnapshot = snapshot;
    if (m_statusItem->hasButton()) m_statusItem->setToolTip(snapshot.title);
    if (m_menuBarStatusView) {
        m_menuBarStatusView->apply(snapshot);
        m_statusItem->setIcon(m_menuBarStatusView->icon());
        m_statusItem->setButtonTitle(QString());
    } else if (m_statusItem->hasButton()) {
        m_statusItem->setButtonTitle(snapshot.title);
    }
}

void AppDelegate::startMenuBarRotation() {
    delete m_menuBarRotationTimer;
    m_menuBarRotationTimer = new QTimer(this);
    m_menuBarRotationTimer->setInterval(kRotationIntervalMs);
    connect(m_menuBarRotationTimer, &QTimer::timeout, this, &AppDelegate::menuBarRotationTimerFired);
    m_menuBarRotationTimer->start();
}

void AppDelegate::menuBarRotationTimerFired() {
    const auto metrics = menuBarMetrics(makeAppState().codexQuota());
    if (metrics.isEmpty()) return;
    m_menuBarMetricIndex = int((m_menuBarMetricIndex + 1) % metrics.size());
    updateStatusTitle();
}

void AppDelegate::togglePopover() {
    if (!m_statusItem || !m_statusItem->hasButton() || !m_popover) return;
    // A click on the icon first closes an open popover as a click outside it.
    if (m_popover->isShown() || m_popover->closedMomentsAgo()) {
        m_popover->performClose();
        return;
    }
    activateApplication(m_popover);
    m_popover->showRelativeTo(m_statusItem->geometry());
}

void AppDelegate::openDashboardFromPopover() {
    if (m_popover) m_popover->performClose();
    QMetaObject::invokeMethod(this, &AppDelegate::showDashboard, Qt::QueuedConnection);
}

void AppDelegate::showDashboard() {
    AppState& state = makeAppState();
    if (!m_dashboardWindow) {
        auto* window = new DashboardWindow(defaults());
        window->setWindowIcon(QApplication::windowIcon());
        window->setContentView(new DashboardView(state, defaults()));
        addTitlebarAccessory(*window);
        connect(window, &DashboardWindow::windowWillClose, this, &AppDelegate::windowWillClose);
        window->installEventFilter(this);
        m_dashboardWindow = window;
        m_dashboardRestoreState = Qt::WindowNoState;
        window->center();
    }
    // Window managers report a minimized window as minimized only: it comes
    // back as it was before, maximized or full screen included.
    if (m_dashboardWindow->isMinimized()) m_dashboardWindow->setWindowState(m_dashboardRestoreState);
    m_dashboardWindow->show();
    m_dashboardWindow->raise();
    activateApplication(m_dashboardWindow);
}

void AppDelegate::addTitlebarAccessory(DashboardWindow& window) {
    auto* controls = new DashboardTitlebarControls(defaults());
    window.setTitlebarAccessory(controls);
    m_titlebarAccessory = controls;
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && watched == m_dashboardWindow &&
        !m_dashboardWindow->isMinimized())
        m_dashboardRestoreState = m_dashboardWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    return QObject::eventFilter(watched, event);
}

void AppDelegate::windowWillClose(QWidget* window) {
    if (!window || window != m_dashboardWindow) return;
    disconnect(m_dashboardWindow, nullptr, this, nullptr);
    m_dashboardWindow->deleteLater();
    m_dashboardWindow = nullptr;
    // Without a tray nothing could open the dashboard again.
    if (!m_statusItem || !m_statusItem->hasButton()) m_services.quitApplication();
}

void AppDelegate::activateApplication(QWidget* window) {
    if (appActivationSink) {
        appActivationSink();
        return;
    }
    if (window) window->activateWindow();
}

void AppDelegate::dashboardThemeDidChange() {
    applyMonitoringInterval();
}

void AppDelegate::applyMonitoringInterval() {
    m_scheduler->applyMonitoringInterval();
}

void AppDelegate::monitoringTick() {
    makeAppState().refresh();
    updateStatusTitle();
}
