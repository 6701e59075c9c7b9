/*
 * Builds the dashboard's top-level window as a vertical stack: a fixed-height bar across the top
 * holds the title-bar accessory at its right end, and the content view below it takes all
 * remaining space. The whole window paints the theme background, and the sport-theme setting is
 * read from the user defaults at each repaint. A change to that key in the defaults schedules a
 * repaint. Setting content or an accessory schedules the earlier widget for deletion before adding
 * the new one, and closing emits windowWillClose before the close is accepted.
 */
#include "dashboard/dashboard_window.h"

#include "dashboard/dashboard_view.h"
#include "dashboard/title_bar_controls.h"
#include "platform/user_defaults.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Added to kContentSize when the window is first sized, so the content keeps its full 1180 × 820
// and the window opens at 1180 × 854.
constexpr int kBarHeight = 34;
}

DashboardWindow::DashboardWindow(UserDefaults& defaults, QWidget* parent)
    : QWidget(parent, Qt::Window), m_defaults(defaults) {
    setObjectName("dashboardWindow");
    // The background covers the whole window: no system fill under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new QWidget(this);
    m_bar->setObjectName("titlebarAccessoryBar");
    m_bar->setFixedHeight(kBarHeight);
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(0, 2, 4, 2);
    // The stretch is added first, so any accessory added later lands to its right, against the
    // 4-pixel right margin.
    bar->addStretch(1);
    layout->addWidget(m_bar);
    // The content gets the full size; the bar stands in for the title bar above it.
    resize(kContentSize + QSize(0, kBarHeight));
    // The bar follows the theme like the content below it.
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
        // Any other key is ignored; the repaint reads the theme again in paintEvent.
        if (key == DashboardTitlebarControls::kSportThemeKey) update();
    });
}

void DashboardWindow::setContentView(QWidget* content) {
    if (m_content) m_content->deleteLater();
    m_content = content;
    content->setParent(this);
    // Stretch factor 1 gives the content every pixel the bar does not take.
    static_cast<QVBoxLayout*>(layout())->addWidget(content, 1);
    // The minimum is recomputed from the layout, so the window cannot shrink below what the new
    // content needs.
    setMinimumSize(layout()->minimumSize());
}

void DashboardWindow::setTitlebarAccessory(QWidget* accessory) {
    if (m_accessory) m_accessory->deleteLater();
    m_accessory = accessory;
    accessory->setParent(m_bar);
    static_cast<QHBoxLayout*>(m_bar->layout())->addWidget(accessory, 0, Qt::AlignRight | Qt::AlignVCenter);
}

void DashboardWindow::center() {
    // A window that is not yet shown may have no screen, so the primary screen is used instead;
    // with neither, the window stays where it is.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // frameGeometry includes the window decoration, so the outer frame is what gets centred.
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void DashboardWindow::closeEvent(QCloseEvent* event) {
    emit windowWillClose(this);
    event->accept();
}

void DashboardWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintDashboardBackground(p, sportThemeEnabled(m_defaults), rect());
}
