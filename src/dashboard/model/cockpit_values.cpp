/*
 * Formatting and tint helpers that turn monitoring values into the cockpit's bilingual texts and
 * colours. Each works only from its arguments and the current locale. Absent inputs become a
 * placeholder text ("--", not reported, unknown, learning) and, where a tint is asked for, the
 * current look's secondary label colour. Threshold colours come from the palette roles and do not
 * vary with the look.
 */
#include "dashboard/model/cockpit_values.h"

#include "dashboard/model/status_texts.h"
#include "monitoring/value_texts.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

// Examples: 45 gives 0.45, 150 gives 1.0, -5 gives 0, and NaN gives 0 because !(NaN > 0) holds. An
// absent input stays absent.
std::optional<double> percentFraction(std::optional<double> percent) {
    if (!percent) return std::nullopt;
    const double fraction = *percent / 100.0;
    if (!(fraction > 0)) return 0.0;
    return std::min(fraction, 1.0);
}

double diskUsedPercent(const DiskCapacity& disk) {
    return disk.usedPercent();
}

// std::round sends halves away from zero, so 62.5 reads "63%" and 62.4 reads "62%".
QString roundedPercentText(double percent) {
    return QString::number(qint64(std::round(percent))) + QLatin1Char('%');
}

QString memoryDetailText(const SystemSnapshot& system) {
    // Both byte counts are needed; if either is missing, the whole detail reads as not reported.
    if (!system.memoryUsedBytes || !system.memoryTotalBytes) return QString::fromUtf8(kNotReportedDisplayText);
    return formatBytes(*system.memoryUsedBytes) + QStringLiteral(" / ") + formatBytes(*system.memoryTotalBytes);
}

// The bounds are strict: 19.9 is red, 20 and 49.9 are orange, 50 is green. NaN fails both tests
// and falls through to green. Only red follows the look.
QColor batteryTint(std::optional<double> batteryPercent, CockpitTheme theme) {
    if (!batteryPercent) return themeColor(ColorRole::secondaryLabel, theme.theme());
    if (*batteryPercent < 20) return themeColor(ColorRole::red, theme.theme());
    if (*batteryPercent < 50) return themeColor(ColorRole::paletteOrange);
    return themeColor(ColorRole::paletteGreen);
}

namespace {
std::optional<double> remainingOf(const std::optional<CodexQuotaWindow>& window) {
    return window ? window->remainingPercent : std::nullopt;
}
}  // namespace

QString codexWindowsText(const CodexQuotaSnapshot& quota) {
    return QStringLiteral("5h ") + percentText(remainingOf(quota.effectiveFiveHourWindow())) +
           QStringLiteral(" · 1w ") + percentText(remainingOf(quota.effectiveWeeklyWindow()));
}

QString resetText(const std::optional<CodexQuotaWindow>& window) {
    // Either a missing window or a missing reset time gives the fixed not-reported text.
    if (!window || !window->resetsAt) return QStringLiteral("重置未报告 / Reset not reported");
    // The locale's long date without the weekday and with a short month name
    // ("Dec 16, 2026"), then its short time.
    const QLocale locale;
    QString dateFormat = locale.dateFormat(QLocale::LongFormat);
    // "dddd, " goes first so the comma after the weekday leaves with it. The bare "dddd" covers
    // formats where no comma follows it. trimmed() later drops any blank left at the ends.
    dateFormat.remove(QStringLiteral("dddd, ")).remove(QStringLiteral("dddd"));
    dateFormat.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    // The time is converted to local time before it is split, so the date and the time both belong
    // to the same zone.
    const QDateTime local = window->resetsAt->toLocalTime();
    return QStringLiteral("重置 / Reset ") + locale.toString(local.date(), dateFormat.trimmed()) +
           QLatin1Char(' ') + locale.toString(local.time(), QLocale::ShortFormat);
}

QString bytesPerSecondText(quint64 bytesPerSecond) {
    // The unit is pulled onto the number: if formatBytes gives "1.5 MB", the text becomes
    // "1.5M/s"; "512 B" becomes "512B/s".
    QString text = formatBytes(bytesPerSecond) + QStringLiteral("/s");
    text.replace(QStringLiteral(" KB/s"), QStringLiteral("K/s"));
    text.replace(QStringLiteral(" MB/s"), QStringLiteral("M/s"));
    text.replace(QStringLiteral(" GB/s"), QStringLiteral("G/s"));
    text.replace(QStringLiteral(" TB/s"), QStringLiteral("T/s"));
    text.replace(QStringLiteral(" B/s"), QStringLiteral("B/s"));
    return text;
}

QColor freeSpaceTint(const DiskCapacity& disk) {
    // The bounds are strict: 9.9% free is red, 10 and 19.9 are orange, 20 and up is green.
    const double free = disk.healthAssessment().freePercent;
    if (free < 10) return themeColor(ColorRole::paletteRed);
    if (free < 20) return themeColor(ColorRole::paletteOrange);
    return themeColor(ColorRole::paletteGreen);  // NaN included
}

QString diskCapacityDetailText(const DiskCapacity& disk) {
    return formatBytes(disk.availableBytes) + QStringLiteral(" 可用 / ") + formatBytes(disk.totalBytes) +
           QStringLiteral(" total");
}

QColor growthTint(std::optional<qint64> growthBytes, CockpitTheme theme) {
    if (!growthBytes) return themeColor(ColorRole::secondaryLabel, theme.theme());
    // Zero or shrinking use counts as green; only positive growth is orange.
    return *growthBytes > 0 ? themeColor(ColorRole::paletteOrange) : themeColor(ColorRole::paletteGreen);
}

QString liveRateDetailText(TransferDirection direction, std::optional<quint64> bytesPerSecond) {
    const QString prefix = direction == TransferDirection::read ? QStringLiteral("实时读取 / Live read ")
                                                                : QStringLiteral("实时写入 / Live write ");
    // Unlike bytesPerSecondText, this keeps formatBytes' full unit, with "/s" added.
    return prefix + (bytesPerSecond ? formatBytes(*bytesPerSecond) + QStringLiteral("/s")
                                    : QStringLiteral("学习中 / learning"));
}

QString diskHealthLevelWord(DiskHealthLevel level) {
    // The switch covers every level; the empty text after it is reached only by a value outside
    // the enum, and likewise for the invalid colour below.
    switch (level) {
    case DiskHealthLevel::good: return QStringLiteral("良好 / Good");
    case DiskHealthLevel::attention: return QStringLiteral("注意 / Attention");
    case DiskHealthLevel::atRisk: return QStringLiteral("风险 / At Risk");
    }
    return {};
}

QColor diskHealthLevelColor(DiskHealthLevel level) {
    switch (level) {
    case DiskHealthLevel::good: return themeColor(ColorRole::paletteGreen);
    case DiskHealthLevel::attention: return themeColor(ColorRole::paletteOrange);
    case DiskHealthLevel::atRisk: return themeColor(ColorRole::paletteRed);
    }
    return {};
}

QString diskHealthSubtitle(const DiskCapacity& disk) {
    // The device name, or a generic internal-disk name, then the medium type when known, then the
    // localized source.
    QString text = disk.health.deviceName.value_or(QStringLiteral("内部硬盘 / Internal disk"));
    if (disk.health.mediumType) text += QStringLiteral(" · ") + *disk.health.mediumType;
    return text + QStringLiteral(" · ") + localizedStatusText(disk.health.sourceDescription);
}

namespace {

// Sum of two optional counts, an absent one counting 0; absent when both are.
// Saturates rather than wrapping, so a huge count never reads as "clear".
std::optional<quint64> sumOf(std::optional<quint64> a, std::optional<quint64> b) {
    // Examples: 3 and absent give 3; absent and absent give none; the maximum and 1 give the
    // maximum.
    if (!a && !b) return std::nullopt;
    const quint64 x = a.value_or(0), y = b.value_or(0);
    return x > std::numeric_limits<quint64>::max() - y ? std::numeric_limits<quint64>::max() : x + y;
}

QString countText(std::optional<quint64> count) {
    return count ? QString::number(*count) : QStringLiteral("--");
}

}  // namespace

QString ioErrorValueText(const DiskHealthSnapshot& health) {
    // Zero reads "Clear" and any positive sum reads "Check" with its count; an absent sum reads
    // unknown.
    const std::optional<quint64> errors = sumOf(health.readErrors, health.writeErrors);
    if (!errors) return QString::fromUtf8(kUnknownDisplayText);
    if (*errors == 0) return QStringLiteral("0 · 正常 / Clear");
    return QString::number(*errors) + QStringLiteral(" · 检查 / Check");
}

QString ioErrorDetailText(const DiskHealthSnapshot& health) {
    // Read and write errors are shown one by one, with "--" for an absent count, while retries are
    // shown as one sum.
    return QStringLiteral("读 ") + countText(health.readErrors) + QStringLiteral(" · 写 ") +
           countText(health.writeErrors) + QStringLiteral(" · 重试 ") +
           countText(sumOf(health.readRetries, health.writeRetries)) + QStringLiteral(" / R · W · retries");
}

QColor ioErrorTint(const DiskHealthSnapshot& health, CockpitTheme theme) {
    // This uses the same sum as ioErrorValueText, so the tile's colour matches its word.
    const std::optional<quint64> errors = sumOf(health.readErrors, health.writeErrors);
    if (!errors) return themeColor(ColorRole::secondaryLabel, theme.theme());
    return *errors == 0 ? themeColor(ColorRole::paletteGreen) : themeColor(ColorRole::paletteRed);
}

QString checkTimeText(const QDateTime& checkedAt) {
    // The locale's long time style names the time zone; the standard style
    // has the seconds and no zone.
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Every 't' pattern letter is removed; trimmed() then drops the blank it leaves beside the
    // time.
    format.remove(QLatin1Char('t'));
    return locale.toString(checkedAt.toLocalTime().time(), format.trimmed());
}
