/*
 * Maps each dashboard page to its tab title, the symbol name its tab button paints, and whether
 * its content column scrolls; DashboardView reads all three when it builds the tabs and lays out
 * the selected page.
 */
#include "dashboard/dashboard_page.h"

DashboardPageInfo dashboardPageInfo(DashboardPage page) {
    switch (page) {
    case DashboardPage::cockpit:
        return {QStringLiteral("驾驶舱 / Cockpit"), QStringLiteral("gauge.with.dots.needle.bottom.50percent"), true};
    case DashboardPage::diskCleanup:
        return {QStringLiteral("磁盘清理 / Cleanup"), QStringLiteral("sparkles"), true};
    case DashboardPage::community:
        return {QStringLiteral("用户交流 / Community"), QStringLiteral("person.2.fill"), true};
    case DashboardPage::poker:
        return {QStringLiteral("积分牌桌 / Poker"), QStringLiteral("suit.spade.fill"), true};
    case DashboardPage::spider:
        // Spider, anime and drama return false for scrolls, so DashboardView::rebuild gives these
        // pages the height left in the window instead of wrapping them in a scroll area.
        return {QStringLiteral("蜘蛛纸牌 / Spider"), QStringLiteral("suit.spade.fill"), false};
    case DashboardPage::shuihuCards:
        return {QStringLiteral("水浒卡册 / Shuihu"), QStringLiteral("rectangle.stack.fill"), true};
    case DashboardPage::animeCards:
        return {QStringLiteral("动漫卡册 / Anime"), QStringLiteral("sparkles.rectangle.stack.fill"), false};
    case DashboardPage::dramaCards:
        return {QStringLiteral("电视剧卡册 / Drama"), QStringLiteral("tv.fill"), false};
    }
    return {};
}
