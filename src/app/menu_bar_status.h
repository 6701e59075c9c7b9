#pragma once

#include "monitoring/codex_quota_snapshot.h"
#include "platform/colors/theme_colors.h"

#include <QList>
#include <QString>

#include <optional>

// What the status item shows: one Codex quota window at a time, as a label,
// the remaining percentage and a tinted bar. The shown window alternates
// between the five-hour and the weekly one.

struct MenuBarMetric {
    QString label; // "5h" or "1w"
    std::optional<double> remainingPercent;
    ColorRole color;
};

// One rendering of the status item.
struct MenuBarStatusSnapshot {
    QString title; // label, a space, percentText: the tool tip
    QString label;
    QString percentText;
    double progress = 0; // 0 to 1
    ColorRole color = ColorRole::red;

    friend bool operator==(const MenuBarStatusSnapshot&, const MenuBarStatusSnapshot&) = default;
};

// Red when absent or below 15, orange below 35, purple from 35 on.
ColorRole menuBarTint(std::optional<double> remainingPercent);

// The five-hour window, then the weekly one; always two entries.
QList<MenuBarMetric> menuBarMetrics(const CodexQuotaSnapshot& quota);

// The rendering of the metric at `metricIndex` (the last one when past the end).
MenuBarStatusSnapshot makeMenuBarStatusSnapshot(const CodexQuotaSnapshot& quota, int metricIndex);
