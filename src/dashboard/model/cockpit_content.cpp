/*
 * Turns the monitoring model's published values into the plain field structs each cockpit card
 * draws: titles, value texts, details, progress fractions, trend points and tints. cockpitInputs
 * takes one copy of everything the page reads from AppState, and each builder then reads only that
 * copy or a part of it, so the cards of one repaint agree with each other. The builders choose
 * which helper from cockpit_values and status_texts feeds which field, and in which card order.
 * The theme only changes some colours, and in the disk health panel it also drops the subtitle and
 * compacts the score.
 */
#include "dashboard/model/cockpit_content.h"

#include "dashboard/model/cockpit_theme.h"
#include "dashboard/model/cockpit_values.h"
#include "dashboard/model/status_texts.h"
#include "monitoring/app_state.h"
#include "monitoring/value_texts.h"

#include <algorithm>
#include <cmath>

// The braces fill CockpitInputs in its field order (system, diskGrowth, codexQuota, trend,
// sessionStartedAt, diskHealthCheckedAt), so reordering either side silently swaps values of the
// same type. The struct holds its own values, not references into the state.
CockpitInputs cockpitInputs(const AppState& state) {
    return {state.system(),          state.diskGrowth(),          state.codexQuota(),
            state.dashboardTrendSamples(), state.sessionStartedAt(), state.diskHealthCheckedAt()};
}

// Example: cpuUsage samples 50, absent, 120 give {0.5, 1.0}. A single sample of 40 gives {0.4,
// 0.4}. No usable samples give an empty list.
QList<double> trendPoints(const QList<DashboardTrendSample>& samples,
                          std::optional<double> DashboardTrendSample::*field) {
    QList<double> points;
    points.reserve(samples.size());
    for (const DashboardTrendSample& sample : samples) {
        // The member pointer picks which optional field of every sample is read, so one routine
        // serves all seven trend lines.
        const std::optional<double>& value = sample.*field;
        if (!value) continue;
        // Readings are percents. Dividing by 100 and clamping keeps an out-of-range reading (120,
        // or -3) on the chart's edge instead of off it.
        points.append(std::clamp(*value / 100.0, 0.0, 1.0));
    }
    if (points.size() == 1) points.append(points.first());
    return points;
}

namespace {

// Only the last sample counts: if its field is absent the result is absent, even when older
// samples have a value.
std::optional<double> newest(const QList<DashboardTrendSample>& samples,
                             std::optional<double> DashboardTrendSample::*field) {
    return samples.isEmpty() ? std::nullopt : samples.last().*field;
}

// An absent rate reads "--" rather than a zero rate.
QString rateText(std::optional<quint64> rate) {
    return rate ? bytesPerSecondText(*rate) : QStringLiteral("--");
}

// An absent window and a window with no remaining percent both give none.
std::optional<double> remainingOf(const std::optional<CodexQuotaWindow>& window) {
    return window ? window->remainingPercent : std::nullopt;
}

// The gauge gets the remaining percent as 0 to 100, unscaled, and the window's reset time as its
// detail.
MetricGaugeFields quotaGauge(const QString& title, const std::optional<CodexQuotaWindow>& window,
                             const QColor& tint) {
    const std::optional<double> remaining = remainingOf(window);
    return {title, percentText(remaining), remaining, resetText(window), tint};
}

// Until a byte total exists, the row shows the learning text; the detail still carries the live
// rate, or its own learning text.
StatusRowFields sinceLaunchRow(const QString& title, std::optional<quint64> bytes, TransferDirection direction,
                               std::optional<quint64> rate, const QColor& color) {
    return {title, bytes ? formatBytes(*bytes) : QString::fromUtf8(kLearningValueText),
            liveRateDetailText(direction, rate), color};
}

}  // namespace

// The seven pills come in fixed order: CPU, memory, disk, read, write, battery, Codex. Callers
// index the array by that order.
std::array<SummaryPillFields, 7> summaryPillFields(const CockpitInputs& inputs, CockpitTheme theme) {
    const SystemSnapshot& system = inputs.system;
    const QList<DashboardTrendSample>& trend = inputs.trend;
    // diskUsed is a plain double, so its fraction is clamped here instead of going through
    // percentFraction; 87.4 gives "87%" and 0.874.
    const double diskUsed = diskUsedPercent(system.diskCapacity);
    // The Codex pill's progress follows this five-hour window only, while its value text names
    // both windows.
    const std::optional<CodexQuotaWindow> fiveHour = inputs.codexQuota.effectiveFiveHourWindow();
    // Read and write show a byte rate as value, but their progress is the newest trend sample's
    // activity percent, since the snapshot has no live percent for them.
    return {{
        {QStringLiteral("处理器 / CPU"), percentText(system.cpuUsage), QStringLiteral("实时采样 / Live sample"),
         percentFraction(system.cpuUsage), trendPoints(trend, &DashboardTrendSample::cpuUsage),
         themeColor(ColorRole::paletteRed)},
        {QStringLiteral("内存 / Memory"), percentText(system.memoryUsedPercent), memoryDetailText(system),
         percentFraction(system.memoryUsedPercent), trendPoints(trend, &DashboardTrendSample::memoryUsedPercent),
         themeColor(ColorRole::paletteCyan)},
        {QStringLiteral("硬盘 / Disk"), roundedPercentText(diskUsed),
         formatBytes(system.diskCapacity.availableBytes) + QStringLiteral(" 可用 / available"),
         std::clamp(diskUsed / 100.0, 0.0, 1.0), trendPoints(trend, &DashboardTrendSample::diskUsedPercent),
         themeColor(ColorRole::paletteOrange)},
        {QStringLiteral("硬盘读取 / Read"), rateText(system.diskIO.readBytesPerSecond),
         QStringLiteral("实时读取 / Live read"),
         percentFraction(newest(trend, &DashboardTrendSample::diskReadActivityPercent)),
         trendPoints(trend, &DashboardTrendSample::diskReadActivityPercent), themeColor(ColorRole::paletteGreen)},
        {QStringLiteral("硬盘写入 / Write"), rateText(system.diskIO.writeBytesPerSecond),
         QStringLiteral("实时写入 / Live write"),
         percentFraction(newest(trend, &DashboardTrendSample::diskWriteActivityPercent)),
         trendPoints(trend, &DashboardTrendSample::diskWriteActivityPercent), themeColor(ColorRole::purple, theme.theme())},
        {QStringLiteral("电池 / Battery"), percentText(system.battery.percent),
         localizedStatusText(system.battery.statusText), percentFraction(system.battery.percent),
         trendPoints(trend, &DashboardTrendSample::batteryPercent), batteryTint(system.battery.percent, theme)},
        {QStringLiteral("Codex 5小时 / 一周"), codexWindowsText(inputs.codexQuota),
         QStringLiteral("五小时 / 5h · 一周 / 1w"), percentFraction(remainingOf(fiveHour)),
         trendPoints(trend, &DashboardTrendSample::codexRemainingPercent), themeColor(ColorRole::purple, theme.theme())},
    }};
}

// Unlike the pills, these gauges take the raw percent (0 to 100) and not a fraction, and they have
// no trend line.
std::array<MetricGaugeFields, 3> systemHealthGaugeFields(const SystemSnapshot& system, CockpitTheme theme) {
    return {{
        {QStringLiteral("处理器 / CPU"), percentText(system.cpuUsage), system.cpuUsage,
         QStringLiteral("当前负载 / Current load"), themeColor(ColorRole::paletteRed)},
        {QStringLiteral("内存 / Memory"), percentText(system.memoryUsedPercent), system.memoryUsedPercent,
         memoryDetailText(system), themeColor(ColorRole::paletteCyan)},
        {QStringLiteral("电池 / Battery"), percentText(system.battery.percent), system.battery.percent,
         localizedStatusText(system.battery.statusText), batteryTint(system.battery.percent, theme)},
    }};
}

// This panel takes no theme: all three tints are fixed to the normal look's colours. A missing
// plan type shows the not-reported text.
CodexQuotaPanelFields codexQuotaPanelFields(const CodexQuotaSnapshot& quota) {
    return {
        quotaGauge(QStringLiteral("五小时剩余 / 5h Remaining"), quota.effectiveFiveHourWindow(),
                   themeColor(ColorRole::indigo, Theme::normal)),
        quotaGauge(QStringLiteral("一周剩余 / Weekly Remaining"), quota.effectiveWeeklyWindow(),
                   themeColor(ColorRole::purple, Theme::normal)),
        {QStringLiteral("计划 / Plan"), quota.planType.value_or(QString::fromUtf8(kNotReportedDisplayText)),
         localizedStatusText(quota.sourceDescription), themeColor(ColorRole::blue, Theme::normal)},
    };
}

// The subtitle is the session's running time from sessionStartedAt to `now`.
DiskAnalysisPanelFields diskAnalysisPanelFields(const CockpitInputs& inputs, const QDateTime& now, CockpitTheme theme) {
    const DiskCapacity& disk = inputs.system.diskCapacity;
    const DiskIOSnapshot& io = inputs.system.diskIO;
    const double used = diskUsedPercent(disk);
    // No growth yet gives the learning text and, through growthTint, the secondary colour.
    const std::optional<qint64> growth = inputs.diskGrowth.growthBytes;
    return {
        sessionDurationText(inputs.sessionStartedAt, now),
        {QStringLiteral("硬盘使用 / Disk Used"), roundedPercentText(used), used, diskCapacityDetailText(disk),
         themeColor(ColorRole::paletteOrange)},
        {QStringLiteral("启动后增长 / Since Launch Growth"),
         growth ? formatSignedBytes(*growth) : QString::fromUtf8(kLearningValueText),
         localizedStatusText(inputs.diskGrowth.statusText), growthTint(growth, theme)},
        sinceLaunchRow(QStringLiteral("启动后读取 / Since Launch Read"), io.readBytes24h, TransferDirection::read,
                       io.readBytesPerSecond, themeColor(ColorRole::paletteCyan)),
        sinceLaunchRow(QStringLiteral("启动后写入 / Since Launch Write"), io.writeBytes24h, TransferDirection::write,
                       io.writeBytesPerSecond, themeColor(ColorRole::paletteRed)),
    };
}

// Each tile's value and tint come from the same optional, so a tile's word and colour always
// agree.
DiskHealthPanelFields diskHealthPanelFields(const DiskCapacity& disk, CockpitTheme theme) {
    const bool sportMode = theme.sportMode;
    const DiskHealthAssessment assessment = disk.healthAssessment();
    const DiskHealthSnapshot& health = disk.health;
    const QColor levelColor = diskHealthLevelColor(assessment.level);

    const std::optional<bool> readOnly = health.isVolumeReadOnly;
    // Three cases: absent gives the unknown text in the secondary colour, true gives read-only in
    // red, false gives writable in green.
    const QString volumeValue = !readOnly ? QString::fromUtf8(kUnknownDisplayText)
                                : *readOnly ? QStringLiteral("只读 / Read-only")
                                            : QStringLiteral("可写 / Writable");
    const QColor volumeTint = !readOnly ? themeColor(ColorRole::secondaryLabel, theme.theme())
                              : *readOnly ? themeColor(ColorRole::paletteRed)
                                          : themeColor(ColorRole::paletteGreen);
    const std::optional<bool> smart = health.smartCapable;
    // A drive that predicts its own failure says so on its tile.
    const bool smartFailing = health.smartFailing.value_or(false);
    // Failing wins: a failing drive reads "Failing" even when its SMART capability is absent or
    // false.
    const QString smartValue = smartFailing ? QStringLiteral("故障预警 / Failing")
                               : !smart     ? QString::fromUtf8(kUnknownDisplayText)
                               : *smart     ? QStringLiteral("可识别 / Detected")
                                            : QStringLiteral("不支持 / Unsupported");
    // value_or(false) lets an unknown and an unsupported interface share the secondary colour;
    // only a detected one is cyan.
    const QColor smartTint = smartFailing            ? themeColor(ColorRole::paletteRed)
                             : smart.value_or(false) ? themeColor(ColorRole::paletteCyan)
                                                     : themeColor(ColorRole::secondaryLabel, theme.theme());

    // The sport look drops the subtitle and compacts the score. levelColor tints both the score
    // and the panel, so both follow the assessment's level.
    return {
        sportMode ? QString() : diskHealthSubtitle(disk),
        {assessment.score, diskHealthLevelWord(assessment.level), levelColor, sportMode},
        levelColor,
        {{
            {QStringLiteral("空闲空间 / Free"), roundedPercentText(assessment.freePercent),
             formatBytes(disk.availableBytes) + QStringLiteral(" 可用 / available"), QStringLiteral("internaldrive"),
             freeSpaceTint(disk)},
            {QStringLiteral("数据卷 / Volume"), volumeValue, QStringLiteral("用户数据卷状态 / Data volume state"),
             QStringLiteral("externaldrive.badge.checkmark"), volumeTint},
            {QStringLiteral("I/O 错误 / Errors"), ioErrorValueText(health), ioErrorDetailText(health),
             QStringLiteral("waveform.path.ecg"), ioErrorTint(health, theme)},
            {QStringLiteral("SMART 接口 / Interface"), smartValue,
             QStringLiteral("完整自检需系统权限 / Full self-test needs system access"),
             QStringLiteral("checkmark.shield"), smartTint},
        }},
    };
}
