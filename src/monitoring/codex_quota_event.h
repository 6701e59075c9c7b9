#pragma once

#include "monitoring/codex_quota_snapshot.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// Turning one line of a Codex session log into a quota event, and the
// snapshots a read gives when there is no event.
namespace CodexQuotaEvent {

// Lines longer than this are never parsed: no real event comes near it, and
// it keeps one pathological line from costing unbounded time and memory.
inline constexpr qsizetype kMaxLineBytes = 4 * 1024 * 1024;

// The event a line holds, or nothing when the line is not a JSON object with
// a "rate_limits" object somewhere in it. `freshness` is the line's own
// "timestamp" when it parses, else `fileDate`.
std::optional<CodexQuotaSnapshot> parseQuotaEvent(QByteArrayView line,
                                                  const std::optional<QDateTime>& fileDate);

// The first "rate_limits" object met depth first, members in key order.
std::optional<QJsonObject> findRateLimits(const QJsonValue& value);

// A window from a "primary" or "secondary" member; nothing when it is not an
// object or gives neither remaining percent, reset moment nor length.
std::optional<CodexQuotaWindow> parseQuotaWindow(const QJsonValue& member);

// An internet date-time with fractional seconds and a zone ("Z" or "+hh:mm"),
// such as 2025-01-15T10:20:30.123Z; nothing for any other form.
std::optional<QDateTime> parseInternetDateTime(QByteArrayView text);

// Seconds since 1970 as a moment; nothing when not finite or out of range.
std::optional<QDateTime> dateFromEpochSeconds(double seconds);

// The read's result when the folder holds no log file.
CodexQuotaSnapshot noFilesSnapshot(const QString& sessionsPath);
// The read's result when `fileCount` log files hold no event.
CodexQuotaSnapshot noEventSnapshot(qsizetype fileCount);

} // namespace CodexQuotaEvent
