/*
 * Turns a Codex quota snapshot into what the tray item shows. menuBarMetrics builds the five-hour
 * and weekly entries with their tints, and makeMenuBarStatusSnapshot picks one by index and
 * formats its label, percentage text and bar fraction.
 */
#include "app/menu_bar_status.h"

#include "app/surface_metrics.h"
#include "monitoring/value_texts.h"

#include <algorithm>

ColorRole menuBarTint(std::optional<double> remainingPercent) {
    // For example, 14.9 is red, 15 and 34.9 are orange, and 35 is purple; a missing value counts
    // as red.
    if (!remainingPercent || *remainingPercent < 15) return ColorRole::red;
    if (*remainingPercent < 35) return ColorRole::orange;
    return ColorRole::purple;
}

QList<MenuBarMetric> menuBarMetrics(const CodexQuotaSnapshot& quota) {
    const auto fiveHour = remainingPercent(quota.effectiveFiveHourWindow());
    const auto weekly = remainingPercent(quota.effectiveWeeklyWindow());
    return {
        {QStringLiteral("5h"), fiveHour, menuBarTint(fiveHour)},
        {QStringLiteral("1w"), weekly, menuBarTint(weekly)},
    };
}

MenuBarStatusSnapshot makeMenuBarStatusSnapshot(const CodexQuotaSnapshot& quota, int metricIndex) {
    const QList<MenuBarMetric> metrics = menuBarMetrics(quota);
    // The clamp makes any index valid: -1 gives the five-hour entry and 7 gives the weekly one.
    const MenuBarMetric& metric = metrics.at(std::clamp<qsizetype>(metricIndex, 0, metrics.size() - 1));
    MenuBarStatusSnapshot snapshot;
    snapshot.label = metric.label;
    snapshot.percentText = percentText(metric.remainingPercent);
    snapshot.progress = barFraction(metric.remainingPercent);
    snapshot.title = snapshot.label + QLatin1Char(' ') + snapshot.percentText;
    snapshot.color = metric.color;
    return snapshot;
}
