#pragma once

#include <QList>
#include <QString>

// The eight pages of the dashboard, in tab order.
enum class DashboardPage { cockpit, diskCleanup, community, poker, spider, shuihuCards, animeCards, dramaCards };

inline constexpr DashboardPage kAllDashboardPages[] = {
    DashboardPage::cockpit, DashboardPage::diskCleanup, DashboardPage::community,   DashboardPage::poker,
    DashboardPage::spider,  DashboardPage::shuihuCards, DashboardPage::animeCards, DashboardPage::dramaCards,
};

struct DashboardPageInfo {
    QString title;  // tab title
    QString symbol; // tab pictogram
    bool scrolls;   // the column scrolls; otherwise the page fills the window
};

DashboardPageInfo dashboardPageInfo(DashboardPage page);
