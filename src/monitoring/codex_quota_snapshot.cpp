/*
 * Compares snapshots and windows field by field, treating two NaN percentages as equal through
 * sameNumber. Derives the effective five-hour and weekly windows: the parsed window when present,
 * else the snapshot's own primary values split at one week. Also holds the placeholder snapshot.
 */
#include "monitoring/codex_quota_snapshot.h"

#include "monitoring/value_texts.h"

#include <cmath>

namespace {

constexpr qint64 kWeeklyMinutes = 10080;

bool sameNumber(const std::optional<double>& a, const std::optional<double>& b) {
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    // Plain == already makes 0.0 and -0.0 equal; NaN needs the extra test because NaN never equals
    // itself.
    return *a == *b || (std::isnan(*a) && std::isnan(*b));
}

std::optional<CodexQuotaWindow> ownWindow(const CodexQuotaSnapshot& s) {
    if (!s.remainingPercent && !s.resetsAt && !s.windowMinutes)
        return std::nullopt;
    return CodexQuotaWindow{s.remainingPercent, s.resetsAt, s.windowMinutes};
}

} // namespace

bool operator==(const CodexQuotaWindow& a, const CodexQuotaWindow& b) {
    return sameNumber(a.remainingPercent, b.remainingPercent) && a.resetsAt == b.resetsAt &&
           a.windowMinutes == b.windowMinutes;
}

bool operator==(const CodexQuotaSnapshot& a, const CodexQuotaSnapshot& b) {
    return a.sourceDescription == b.sourceDescription && a.freshness == b.freshness &&
           a.limitID == b.limitID && sameNumber(a.usedPercent, b.usedPercent) &&
           sameNumber(a.remainingPercent, b.remainingPercent) && a.resetsAt == b.resetsAt &&
           a.windowMinutes == b.windowMinutes && a.planType == b.planType &&
           a.creditsDescription == b.creditsDescription &&
           a.individualLimitDescription == b.individualLimitDescription &&
           a.extraQuotaDescription == b.extraQuotaDescription &&
           a.rateLimitReachedType == b.rateLimitReachedType &&
           a.fiveHourLimit == b.fiveHourLimit && a.weeklyLimit == b.weeklyLimit;
}

std::optional<CodexQuotaWindow> CodexQuotaSnapshot::effectiveFiveHourWindow() const {
    if (fiveHourLimit)
        return fiveHourLimit;
    // A windowMinutes of 300, or none, gives the own values (nothing if all three are absent);
    // 10080 gives nothing.
    if (!windowMinutes || *windowMinutes < kWeeklyMinutes)
        return ownWindow(*this);
    return std::nullopt;
}

std::optional<CodexQuotaWindow> CodexQuotaSnapshot::effectiveWeeklyWindow() const {
    if (weeklyLimit)
        return weeklyLimit;
    // Unlike the five-hour case, the length alone is enough here, so this window may carry no
    // percent and no reset.
    if (windowMinutes && *windowMinutes >= kWeeklyMinutes)
        return CodexQuotaWindow{remainingPercent, resetsAt, windowMinutes};
    return std::nullopt;
}

const CodexQuotaSnapshot& CodexQuotaSnapshot::placeholder() {
    // Built on the first call; C++ runs a function-local static's initializer once even when
    // callers race.
    static const CodexQuotaSnapshot snapshot = [] {
        CodexQuotaSnapshot s;
        s.sourceDescription = QString::fromLatin1(CodexQuotaSource::kPlaceholder);
        s.creditsDescription = QString::fromLatin1(kNotReportedText);
        s.individualLimitDescription = QString::fromLatin1(kNotReportedText);
        s.extraQuotaDescription = QString::fromLatin1(kNotReportedText);
        return s;
    }();
    return snapshot;
}
