#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The Codex quota as read from the tool's local session logs, and the
// interface through which AppState reads it.
//
// Times are QDateTime in UTC. Absent values are std::nullopt, never zero.
// Equality is field by field; two absent values are equal, and two NaN
// percentages are equal, so that one reading always equals itself.

// One usage window of the Codex tool.
struct CodexQuotaWindow {
    std::optional<double> remainingPercent; // nominally 0 to 100, not clamped
    std::optional<QDateTime> resetsAt;
    std::optional<qint64> windowMinutes; // 300 is five hours, 10080 one week

    friend bool operator==(const CodexQuotaWindow& a, const CodexQuotaWindow& b);
};

// The result of one read of the logs.
struct CodexQuotaSnapshot {
    // Where the values came from, or why there are none; one of the
    // `CodexQuotaSource` texts below.
    QString sourceDescription;
    // Moment of the event: the line's own timestamp, else its file's
    // modification date.
    std::optional<QDateTime> freshness;
    std::optional<QString> limitID;
    std::optional<double> usedPercent;      // the primary window's used percent
    std::optional<double> remainingPercent; // 100 - usedPercent, within 0 to 100
    std::optional<QDateTime> resetsAt;      // the primary window's reset moment
    std::optional<qint64> windowMinutes;    // the primary window's length
    std::optional<QString> planType;
    QString creditsDescription;
    // Text of the payload's "individual_limit"; in the failure snapshots the
    // scanned folder's path or the number of files scanned.
    QString individualLimitDescription;
    QString extraQuotaDescription;
    std::optional<QString> rateLimitReachedType;
    std::optional<CodexQuotaWindow> fiveHourLimit;
    std::optional<CodexQuotaWindow> weeklyLimit;

    // `fiveHourLimit`, else a window of the snapshot's own values when its
    // length is absent or shorter than a week (none when all three are absent).
    std::optional<CodexQuotaWindow> effectiveFiveHourWindow() const;
    // `weeklyLimit`, else a window of the snapshot's own values when its
    // length is a week or more.
    std::optional<CodexQuotaWindow> effectiveWeeklyWindow() const;

    // What AppState holds before its first refresh; built once.
    static const CodexQuotaSnapshot& placeholder();

    friend bool operator==(const CodexQuotaSnapshot& a, const CodexQuotaSnapshot& b);
};

// The `sourceDescription` texts. The dashboard translates them through its
// status-text table.
namespace CodexQuotaSource {
inline constexpr char kLogSignal[] = "local Codex log signal";
inline constexpr char kNoFiles[] = "No Codex JSONL files found";
inline constexpr char kNoEvent[] = "No Codex quota event found in local logs";
inline constexpr char kPlaceholder[] = "No local quota event found";
} // namespace CodexQuotaSource

// Reads the latest Codex quota. `read` never fails: problems are described
// inside the snapshot. Implementations may keep a cache, so `read` is not
// const; one caller at a time (AppState's refresh worker) is supported.
class CodexQuotaReading {
public:
    virtual ~CodexQuotaReading() = default;
    virtual CodexQuotaSnapshot read() = 0;
};
