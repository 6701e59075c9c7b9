#pragma once

#include "dashboard/model/cockpit_theme.h"
#include "monitoring/codex_quota_snapshot.h"
#include "monitoring/dashboard_trend_sample.h"
#include "monitoring/disk_history_records.h"
#include "monitoring/system_snapshot.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// What each card of the cockpit page shows, built from the monitoring model's
// published values. The widgets draw these fields and nothing else, so the
// whole page's texts and tints can be checked without widgets.

struct SummaryPillFields {
    QString title;
    QString value;
    QString detail;
    std::optional<double> progress;  // fraction 0...1, used by the sport look
    QList<double> trend;             // fractions, oldest first, used by the normal look
    QColor tint;
    friend bool operator==(const SummaryPillFields&, const SummaryPillFields&) = default;
};

struct MetricGaugeFields {
    QString title;
    QString value;
    std::optional<double> percent;  // 0 to 100
    QString detail;
    QColor tint;
    friend bool operator==(const MetricGaugeFields&, const MetricGaugeFields&) = default;
};

struct StatusRowFields {
    QString title;
    QString value;
    QString detail;
    QColor color;
    friend bool operator==(const StatusRowFields&, const StatusRowFields&) = default;
};

struct DiskHealthSignalFields {
    QString title;
    QString value;
    QString detail;
    QString systemImage;
    QColor tint;
    friend bool operator==(const DiskHealthSignalFields&, const DiskHealthSignalFields&) = default;
};

struct DiskHealthScoreFields {
    qint64 score = 0;
    QString status;
    QColor tint;
    bool compact = false;
    friend bool operator==(const DiskHealthScoreFields&, const DiskHealthScoreFields&) = default;
};

class AppState;

// Everything of the model the page reads.
struct CockpitInputs {
    SystemSnapshot system;
    DiskGrowthSummary diskGrowth;
    CodexQuotaSnapshot codexQuota;
    QList<DashboardTrendSample> trend;
    QDateTime sessionStartedAt;
    QDateTime diskHealthCheckedAt;
};

// The model's published values as the page reads them now.
CockpitInputs cockpitInputs(const AppState& state);

// A field of the trend samples as fractions, oldest first; absent values are
// skipped and a single value is doubled so a line can be drawn.
QList<double> trendPoints(const QList<DashboardTrendSample>& samples,
                          std::optional<double> DashboardTrendSample::*field);

// The builders below take the theme only for the desktop's secondary colour,
// which differs between the looks.
std::array<SummaryPillFields, 7> summaryPillFields(const CockpitInputs& inputs, CockpitTheme theme = {});
std::array<MetricGaugeFields, 3> systemHealthGaugeFields(const SystemSnapshot& system, CockpitTheme theme = {});

struct CodexQuotaPanelFields {
    MetricGaugeFields fiveHour;
    MetricGaugeFields weekly;
    StatusRowFields plan;
    friend bool operator==(const CodexQuotaPanelFields&, const CodexQuotaPanelFields&) = default;
};
CodexQuotaPanelFields codexQuotaPanelFields(const CodexQuotaSnapshot& quota);

struct DiskAnalysisPanelFields {
    QString subtitle;
    MetricGaugeFields diskUsed;
    StatusRowFields growth;
    StatusRowFields read;
    StatusRowFields write;
    friend bool operator==(const DiskAnalysisPanelFields&, const DiskAnalysisPanelFields&) = default;
};
// `now` is the time of the panel's one-minute timeline.
DiskAnalysisPanelFields diskAnalysisPanelFields(const CockpitInputs& inputs, const QDateTime& now,
                                                CockpitTheme theme = {});

struct DiskHealthPanelFields {
    QString subtitle;  // empty in the sport look
    DiskHealthScoreFields score;
    QColor levelColor;
    std::array<DiskHealthSignalFields, 4> tiles;  // free space, volume, I/O errors, SMART
    friend bool operator==(const DiskHealthPanelFields&, const DiskHealthPanelFields&) = default;
};
DiskHealthPanelFields diskHealthPanelFields(const DiskCapacity& disk, CockpitTheme theme = {});
