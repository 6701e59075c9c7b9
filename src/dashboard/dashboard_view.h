#pragma once

#include "dashboard/dashboard_page.h"
#include "dashboard/disk_health_check_feedback.h"

#include <QLinearGradient>
#include <QPointer>
#include <QWidget>

#include <functional>

class AppState;
class QAbstractButton;
class UserDefaults;

class QPainter;

// The window's background for a theme, across `rect` from the top-left to
// the bottom-right corner.
QLinearGradient dashboardBackground(bool sportTheme, const QRectF& rect);
// Paints that background over `rect`, from a kept image: every repaint of a
// card starts from the background under it.
void paintDashboardBackground(QPainter& painter, bool sportTheme, const QRect& rect);

// The dashboard window's content: the header band with the eight page tabs
// (and the cockpit's summary pills while the cockpit is shown) above the
// selected page.
//
// Everything below the view is built under the theme: switching the theme
// rebuilds the header and the page from scratch, while the selected page and
// the Check button's feedback stay. A page other than the cockpit is also
// built anew every time its tab is selected.
class DashboardView final : public QWidget {
    Q_OBJECT
public:
    // Builds a page other than the cockpit, given the way to the community
    // page; null leaves the page to the standard build over the shared
    // stores. Tests build pages over stores of their own.
    using PageFactory = std::function<QWidget*(DashboardPage page, std::function<void()> openCommunity, QWidget* parent)>;

    DashboardView(AppState& state, UserDefaults& defaults, QWidget* parent = nullptr);
    DashboardView(AppState& state, UserDefaults& defaults, PageFactory pages, QWidget* parent = nullptr);

    DashboardPage selectedPage() const { return m_selectedPage; }
    // What a tab does; selecting the page shown changes nothing.
    void selectPage(DashboardPage page);
    // Given to every game page to send the user to the community page.
    void openCommunityPage() { selectPage(DashboardPage::community); }

    bool sportThemeEnabled() const { return m_sportTheme; }
    DiskHealthCheckFeedbackState& diskHealthCheckFeedback() { return *m_feedback; }

    // The widgets of the current build, for observers and tests.
    QWidget* themedContent() const { return m_content; }
    QWidget* pageContent() const { return m_page; }
    QAbstractButton* tabButton(DashboardPage page) const;
    QWidget* summaryPillGrid() const { return m_pillGrid; }
    QWidget* header() const { return m_header; }

signals:
    void selectedPageChanged(DashboardPage page);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void themeSettingChanged();
    void rebuild();
    QWidget* makeHeader(QWidget* parent);
    QWidget* makePageContent(DashboardPage page, QWidget* parent);
    void applyColourScheme();

    AppState& m_state;
    UserDefaults& m_defaults;
    PageFactory m_pages;
    DiskHealthCheckFeedbackState* m_feedback;
    DashboardPage m_selectedPage = DashboardPage::cockpit;
    bool m_sportTheme = false;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_header;
    QPointer<QWidget> m_pillGrid;
    QList<QPointer<QAbstractButton>> m_tabs;
};
