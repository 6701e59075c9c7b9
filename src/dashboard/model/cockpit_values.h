#pragma once

#include "dashboard/model/cockpit_theme.h"
#include "monitoring/codex_quota_snapshot.h"
#include "monitoring/disk_history_records.h"
#include "monitoring/system_snapshot.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// Value rules of the cockpit page: the texts, fractions and tints its cards
// show, computed from the monitoring records.

// A percentage as a pill fraction: absent stays absent, else percent / 100
// within 0...1.
std::optional<double> percentFraction(std::optional<double> percent);

// Used share of the disk in percent as `df` gives it (DiskCapacity::usedPercent).
double diskUsedPercent(const DiskCapacity& disk);
// A real rounded half away from zero, followed by "%".
QString roundedPercentText(double percent);

// "<used> / <total>" of the memory, or "未报告 / Not reported".
QString memoryDetailText(const SystemSnapshot& system);
QColor batteryTint(std::optional<double> batteryPercent, CockpitTheme theme = {});
// "5h <percent> · 1w <percent>" of the effective quota windows.
QString codexWindowsText(const CodexQuotaSnapshot& quota);

// "重置 / Reset <date and time>", or "重置未报告 / Reset not reported".
QString resetText(const std::optional<CodexQuotaWindow>& window);
// Compact transfer rate: "0B/s", "1.5K/s", "1M/s".
QString bytesPerSecondText(quint64 bytesPerSecond);
// Red below 10 % free, orange below 20 %, green otherwise.
QColor freeSpaceTint(const DiskCapacity& disk);

// Disk analysis column.
QString diskCapacityDetailText(const DiskCapacity& disk);
QColor growthTint(std::optional<qint64> growthBytes, CockpitTheme theme = {});
enum class TransferDirection { read, write };
// "实时读取 / Live read 12 MB/s", or "... 学习中 / learning" without a rate.
QString liveRateDetailText(TransferDirection direction, std::optional<quint64> bytesPerSecond);

// Disk health panel.
QString diskHealthLevelWord(DiskHealthLevel level);
QColor diskHealthLevelColor(DiskHealthLevel level);
QString diskHealthSubtitle(const DiskCapacity& disk);
QString ioErrorValueText(const DiskHealthSnapshot& health);
QString ioErrorDetailText(const DiskHealthSnapshot& health);
QColor ioErrorTint(const DiskHealthSnapshot& health, CockpitTheme theme = {});
// Time of day with seconds in the user's locale, for "上次检测 / Last check".
QString checkTimeText(const QDateTime& checkedAt);

// The dashboard's fallback texts.
inline constexpr char kLearningValueText[] = "学习中 / Learning";
inline constexpr char kNotReportedDisplayText[] = "未报告 / Not reported";
inline constexpr char kUnknownDisplayText[] = "未报告 / Unknown";
