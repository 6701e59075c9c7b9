/*
 * Turns one JSONL line into a quota snapshot, and builds the two snapshots a read gives when it
 * finds none. parseQuotaEvent rejects oversized or non-object lines and finds the first
 * "rate_limits" object with findRateLimits. It takes freshness from the line's "timestamp", else
 * from the file date. It fills the top-level fields from "primary" and sorts "primary" and
 * "secondary" into five-hour and weekly windows by their length. The credit and limit texts come
 * from CodexQuotaValues, and nothing is kept between calls.
 */
#include "monitoring/codex_quota_event.h"

#include "monitoring/codex_quota_values.h"
#include "monitoring/value_texts.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

using namespace CodexQuotaValues;

namespace CodexQuotaEvent {
namespace {

// Window lengths in minutes: exactly 300 marks a five-hour window and 10080 or more a weekly one,
// the same split the snapshot's effective windows use.
constexpr qint64 kFiveHourMinutes = 300;
constexpr qint64 kWeeklyMinutes = 10080;

QString notReported() { return QString::fromLatin1(kNotReportedText); }

// 100 minus the used percent, within 0 to 100; a NaN counts as 100.
double remainingFromUsed(double used) {
    const double remaining = 100.0 - used;
    if (std::isnan(remaining))
        return 100.0;
    // Used 130 gives -30, clamped to 0; used -5 gives 105, clamped to 100; used 40 gives 60.
    return std::clamp(remaining, 0.0, 100.0);
}

// Only a JSON string counts: a number or bool in that member gives nothing rather than a converted
// text.
std::optional<QString> textMember(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

bool isWeekly(const std::optional<CodexQuotaWindow>& window) {
    return window && window->windowMinutes && *window->windowMinutes >= kWeeklyMinutes;
}

std::optional<CodexQuotaWindow> fiveHourWindow(const std::optional<CodexQuotaWindow>& primary,
                                               const std::optional<CodexQuotaWindow>& secondary) {
    // An exact 300-minute length wins first, primary before secondary: primary 10080 with
    // secondary 300 gives the secondary.
    for (const auto* window : {&primary, &secondary}) {
        if (*window && (*window)->windowMinutes == kFiveHourMinutes)
            return *window;
    }
    // Otherwise only the primary may stand in, and only when its length is absent or under a week:
    // primary 60 gives the primary, primary 10080 with secondary 60 gives nothing.
    if (primary && (!primary->windowMinutes || *primary->windowMinutes < kWeeklyMinutes))
        return primary;
    return std::nullopt;
}

std::optional<CodexQuotaWindow> weeklyWindow(const std::optional<CodexQuotaWindow>& primary,
                                             const std::optional<CodexQuotaWindow>& secondary) {
    // The secondary is tried first, so when both are a week or longer the secondary is the weekly
    // window.
    if (isWeekly(secondary))
        return secondary;
    if (isWeekly(primary))
        return primary;
    return std::nullopt;
}

// Reads `count` decimal digits at `at`; -1 when any is not a digit.
int digits(QByteArrayView text, qsizetype at, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        // No bounds check here: callers first check the text's length and separator positions, so
        // every index read lies inside it.
        const char c = text[at + i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Every optional value stays absent; only the source and the three description texts are set, with
// `detail` going into the individual-limit text.
CodexQuotaSnapshot failureSnapshot(const char* source, const QString& detail) {
    CodexQuotaSnapshot snapshot;
    snapshot.sourceDescription = QString::fromLatin1(source);
    snapshot.creditsDescription = notReported();
    snapshot.individualLimitDescription = detail;
    snapshot.extraQuotaDescription = notReported();
    return snapshot;
}

} // namespace

std::optional<QDateTime> parseInternetDateTime(QByteArrayView text) {
    // yyyy-mm-ddThh:mm:ss.f… then Z or ±hh:mm
    if (text.size() < 21 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != '.')
        return std::nullopt;
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    // Month and day are only checked for digits here; 00 or 13 is caught by QDate's validity check
    // further down. A second of 60 is rejected.
    if (year < 1 || month < 0 || day < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return std::nullopt;
    qsizetype at = 20;
    int milliseconds = 0;
    int fractionDigits = 0;
    // Any number of fraction digits is accepted but only the first three are kept: .123456 gives
    // 123.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        if (fractionDigits < 3)
            milliseconds = milliseconds * 10 + (text[at] - '0');
        ++fractionDigits;
        ++at;
    }
    if (fractionDigits == 0)
        return std::nullopt;
    // Short fractions are scaled up to milliseconds: .5 gives 500, .12 gives 120.
    for (int i = fractionDigits; i < 3; ++i)
        milliseconds *= 10;
    int offsetSeconds = 0;
    // The zone must end the text exactly: "Z", or a sign, two digits, a colon and two digits;
    // anything after it fails.
    if (at + 1 == text.size() && text[at] == 'Z') {
        offsetSeconds = 0;
    } else if (at + 6 == text.size() && (text[at] == '+' || text[at] == '-') && text[at + 3] == ':') {
        const int offsetHours = digits(text, at + 1, 2), offsetMinutes = digits(text, at + 4, 2);
        if (offsetHours < 0 || offsetHours > 23 || offsetMinutes < 0 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (offsetHours * 60 + offsetMinutes) * 60 * (text[at] == '-' ? -1 : 1);
    } else {
        return std::nullopt;
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    // The wall time is built as if it were UTC and then moved by the offset: 10:00+02:00 becomes
    // 08:00 UTC, and -05:30 adds 19800 seconds.
    const QDateTime local(date, QTime(hour, minute, second, milliseconds), Qt::UTC);
    return local.addSecs(-offsetSeconds);
}

std::optional<QDateTime> dateFromEpochSeconds(double seconds) {
    // About ±275,000 years: far beyond any real reset and safe in milliseconds.
    if (!(std::fabs(seconds) < 8.64e12))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0), Qt::UTC);
}

std::optional<QJsonObject> findRateLimits(const QJsonValue& value) {
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        // A direct member is looked at before any descendant, so a top-level "rate_limits" wins
        // over nested ones. A non-object "rate_limits" is not returned, but the loop below
        // searches it like any other member.
        const QJsonValue direct = object.value(QLatin1String("rate_limits"));
        if (direct.isObject())
            return direct.toObject();
        // Members are visited in code-point key order, so the object chosen depends only on the
        // keys.
        for (const QString& key : sortedKeys(object)) {
            if (auto found = findRateLimits(object.value(key)))
                return found;
        }
    } else if (value.isArray()) {
        for (const QJsonValue& element : value.toArray()) {
            if (auto found = findRateLimits(element))
                return found;
        }
    }
    return std::nullopt;
}

std::optional<CodexQuotaWindow> parseQuotaWindow(const QJsonValue& member) {
    if (!member.isObject())
        return std::nullopt;
    const QJsonObject window = member.toObject();
    const auto used = numberValue(window.value(QLatin1String("used_percent")));
    // A given remaining_percent is kept as is, unclamped; used_percent fills it through
    // remainingFromUsed only when it is absent.
    std::optional<double> remaining = numberValue(window.value(QLatin1String("remaining_percent")));
    if (!remaining && used)
        remaining = remainingFromUsed(*used);
    std::optional<QDateTime> resetsAt;
    if (const auto seconds = numberValue(window.value(QLatin1String("resets_at"))))
        resetsAt = dateFromEpochSeconds(*seconds);
    const auto minutes = integerValue(window.value(QLatin1String("window_minutes")));
    // A window needs at least one of the three values; an out-of-range resets_at counts as absent
    // here.
    if (!remaining && !resetsAt && !minutes)
        return std::nullopt;
    return CodexQuotaWindow{remaining, resetsAt, minutes};
}

std::optional<CodexQuotaSnapshot> parseQuotaEvent(QByteArrayView line,
                                                  const std::optional<QDateTime>& fileDate) {
    if (line.size() > kMaxLineBytes)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(line.data(), line.size()), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject top = document.object();
    const auto found = findRateLimits(top);
    if (!found)
        return std::nullopt;
    const QJsonObject& payload = *found;

    CodexQuotaSnapshot event;
    event.sourceDescription = QString::fromLatin1(CodexQuotaSource::kLogSignal);
    const QJsonValue timestamp = top.value(QLatin1String("timestamp"));
    if (timestamp.isString())
        event.freshness = parseInternetDateTime(timestamp.toString().toUtf8());
    // A missing, non-string or unparsable timestamp falls back to the file's date, which may
    // itself be absent.
    if (!event.freshness)
        event.freshness = fileDate;

    const QJsonValue primaryMember = payload.value(QLatin1String("primary"));
    if (primaryMember.isObject()) {
        const QJsonObject primary = primaryMember.toObject();
        // The top-level fields copy the primary window only, and their remaining percent always
        // comes from used_percent. A primary with only remaining_percent 40 leaves
        // `remainingPercent` absent, while the five-hour window still holds 40.
        event.usedPercent = numberValue(primary.value(QLatin1String("used_percent")));
        if (event.usedPercent)
            event.remainingPercent = remainingFromUsed(*event.usedPercent);
        if (const auto seconds = numberValue(primary.value(QLatin1String("resets_at"))))
            event.resetsAt = dateFromEpochSeconds(*seconds);
        event.windowMinutes = integerValue(primary.value(QLatin1String("window_minutes")));
    }
    const auto primaryWindow = parseQuotaWindow(primaryMember);
    const auto secondaryWindow = parseQuotaWindow(payload.value(QLatin1String("secondary")));
    event.fiveHourLimit = fiveHourWindow(primaryWindow, secondaryWindow);
    event.weeklyLimit = weeklyWindow(primaryWindow, secondaryWindow);

    event.limitID = textMember(payload, "limit_id");
    event.planType = textMember(payload, "plan_type");
    event.rateLimitReachedType = textMember(payload, "rate_limit_reached_type");
    event.creditsDescription = creditsDescription(payload.value(QLatin1String("credits")));
    const QJsonValue individual = payload.value(QLatin1String("individual_limit"));
    // An absent member gives the not-reported text; an explicit null reaches jsonValueText, which
    // gives the same text.
    event.individualLimitDescription =
        individual.isUndefined() ? notReported() : jsonValueText(individual);
    event.extraQuotaDescription = extraQuotaDescription(payload);
    return event;
}

CodexQuotaSnapshot noFilesSnapshot(const QString& sessionsPath) {
    return failureSnapshot(CodexQuotaSource::kNoFiles, sessionsPath);
}

CodexQuotaSnapshot noEventSnapshot(qsizetype fileCount) {
    // A count of 3 gives the detail "3 JSONL files scanned".
    return failureSnapshot(CodexQuotaSource::kNoEvent,
                           QString::number(fileCount) + QStringLiteral(" JSONL files scanned"));
}

} // namespace CodexQuotaEvent
