/*
 * Tests parseQuotaEvent, which turns one JSONL log line into a CodexQuotaSnapshot, along with the
 * snapshot helpers around it. Each case runs under the C locale and, when the system has one, a
 * German locale, so number and date reading must not depend on the process locale. Lines are
 * parsed with a fixed file date, which becomes the freshness whenever a line's timestamp cannot be
 * used. The tests cover where the rate_limits payload may sit, how windows are classed as
 * five-hour or weekly, how percents and reset moments are read, and which lines are refused.
 */
#include "monitoring/codex_quota_event.h"

#include "codex_test_support.h"

#include <cmath>
#include <limits>

using namespace CodexQuotaEvent;
using codex_test::Locale;

namespace {

// The file date handed to every parse; lines without a usable timestamp take it as their
// freshness.
const QDateTime kFileDate = QDateTime::fromMSecsSinceEpoch(1772400000000, Qt::UTC);

// Parses ISO text with milliseconds; every input here ends in Z, so the results are UTC.
QDateTime utc(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs); }

QDateTime epoch(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); }

std::optional<CodexQuotaSnapshot> parse(const QByteArray& line) { return parseQuotaEvent(line, kFileDate); }

std::optional<CodexQuotaSnapshot> parsePayload(const QByteArray& payload) {
    // Places a rate_limits payload under payload with a fixed timestamp, so only the payload
    // varies between cases.
    return parse("{\"timestamp\":\"2026-03-02T09:15:41.877Z\",\"payload\":{\"rate_limits\":" + payload + "}}");
}

// Builds an expected window from a remaining percent, a reset moment in epoch seconds and a length
// in minutes; an absent reset stays absent.
CodexQuotaWindow window(std::optional<double> remaining, std::optional<qint64> resets,
                        std::optional<qint64> minutes) {
    return {remaining, resets ? std::optional(epoch(*resets)) : std::nullopt, minutes};
}

class CodexQuotaEventTest : public ::testing::TestWithParam<Locale> {
protected:
    // The German locale object is held in m_locale until the fixture goes away; the C parameter
    // changes nothing.
    void SetUp() override {
        if (GetParam() == Locale::german) {
            m_locale = std::make_unique<codex_test::GermanLocale>();
            if (!m_locale->active())
                GTEST_SKIP() << "no German locale on this system";
        }
    }
    std::unique_ptr<codex_test::GermanLocale> m_locale;
};

INSTANTIATE_TEST_SUITE_P(Locales, CodexQuotaEventTest,
                         ::testing::Values(Locale::c, Locale::german), codex_test::localeName);

TEST_P(CodexQuotaEventTest, RealLineGivesEveryField) {
    // Remaining is 100 minus used: primary 12 gives 88 and secondary 41 gives 59. The primary's
    // 300 minutes make it the five-hour window and fill the top-level used, remaining, reset and
    // window fields. The secondary's 10080 minutes make it weekly, and its raw object is also kept
    // as text in extraQuotaDescription.
    const auto event = parse(codex_test::tokenCountLine("2026-03-02T09:15:41.877Z", codex_test::rateLimits(12.0, 41.0)));
    ASSERT_TRUE(event);
    CodexQuotaSnapshot expected;
    expected.sourceDescription = "local Codex log signal";
    expected.freshness = utc("2026-03-02T09:15:41.877Z");
    expected.usedPercent = 12.0;
    expected.remainingPercent = 88.0;
    expected.resetsAt = epoch(1772455200);
    expected.windowMinutes = 300;
    expected.planType = "plus";
    expected.creditsDescription = "No credits";
    expected.individualLimitDescription = "Not reported";
    expected.extraQuotaDescription =
        "secondary: {\"resets_at\":1772820300,\"used_percent\":41,\"window_minutes\":10080}";
    expected.fiveHourLimit = window(88.0, 1772455200, 300);
    expected.weeklyLimit = window(59.0, 1772820300, 10080);
    EXPECT_EQ(*event, expected);
    // With both windows set, the effective windows are exactly those windows.
    EXPECT_EQ(event->effectiveFiveHourWindow(), expected.fiveHourLimit);
    EXPECT_EQ(event->effectiveWeeklyWindow(), expected.weeklyLimit);
}

TEST_P(CodexQuotaEventTest, WindowClassification) {
    // 300 minutes is five-hour and 10080 is weekly, and of two 300-minute windows only the first
    // is kept. A 60-minute primary gives way to a 300-minute secondary, but with no 300 or 10080
    // window it is kept as five-hour, while a 20000-minute primary is not. A primary with no
    // length counts as five-hour. Numbers written as strings are read, and a reset of .5 seconds
    // becomes 500 ms. A window with nothing usable, or a null one, gives none.
    const struct {
        const char* payload;
        std::optional<CodexQuotaWindow> fiveHour;
        std::optional<CodexQuotaWindow> weekly;
    } cases[] = {
        {R"({"primary":{"used_percent":10,"window_minutes":300},"secondary":{"used_percent":20,"window_minutes":10080}})",
         window(90, {}, 300), window(80, {}, 10080)},
        {R"({"primary":{"used_percent":10,"window_minutes":300},"secondary":{"used_percent":20,"window_minutes":300}})",
         window(90, {}, 300), std::nullopt},
        {R"({"primary":{"used_percent":10,"window_minutes":60},"secondary":{"used_percent":20,"window_minutes":300}})",
         window(80, {}, 300), std::nullopt},
        {R"({"primary":{"used_percent":10,"window_minutes":10080}})", std::nullopt, window(90, {}, 10080)},
        {R"({"primary":{"used_percent":20}})", window(80, {}, {}), std::nullopt},
        {R"({"primary":{"used_percent":10,"window_minutes":60},"secondary":{"used_percent":20,"window_minutes":1440}})",
         window(90, {}, 60), std::nullopt},
        {R"({"primary":{"used_percent":10,"window_minutes":20000},"secondary":{"used_percent":20,"window_minutes":10080}})",
         std::nullopt, window(80, {}, 10080)},
        {R"({"primary":{"used_percent":"10","window_minutes":"300","resets_at":"1772455200.5"}})",
         CodexQuotaWindow{90, QDateTime::fromMSecsSinceEpoch(1772455200500, Qt::UTC), 300}, std::nullopt},
        {R"({"primary":{"note":"nothing usable"},"secondary":null})", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto event = parsePayload(c.payload);
        ASSERT_TRUE(event) << c.payload;
        EXPECT_EQ(event->fiveHourLimit, c.fiveHour) << c.payload;
        EXPECT_EQ(event->weeklyLimit, c.weekly) << c.payload;
        EXPECT_EQ(event->effectiveFiveHourWindow(), c.fiveHour) << c.payload;
        EXPECT_EQ(event->effectiveWeeklyWindow(), c.weekly) << c.payload;
    }
}

TEST_P(CodexQuotaEventTest, RemainingPercents) {
    // Remaining derived from used is clamped to 0..100: 120 gives 0, -5 gives 100, 12.5 gives
    // 87.5, and the infinities give 0 and 100. A remaining_percent goes into the window as given,
    // even 130, and wins there over used: 10 used with "55" gives 90 at the top but 55 in the
    // window. The top-level remaining comes only from used. "12,5" is no number under either
    // locale.
    const struct {
        const char* primary;
        std::optional<double> used, remaining, windowRemaining;
    } cases[] = {
        {R"({"used_percent":120})", 120, 0, 0},
        {R"({"used_percent":-5})", -5, 100, 100},
        {R"({"used_percent":12.5})", 12.5, 87.5, 87.5},
        {R"({"remaining_percent":130})", {}, {}, 130},
        {R"({"remaining_percent":40})", {}, {}, 40},
        {R"({"used_percent":10,"remaining_percent":"55"})", 10, 90, 55},
        {R"({"used_percent":"inf"})", std::numeric_limits<double>::infinity(), 0, 0},
        {R"({"used_percent":"-inf"})", -std::numeric_limits<double>::infinity(), 100, 100},
        {R"({"used_percent":"12,5"})", {}, {}, {}},
    };
    for (const auto& c : cases) {
        const auto event = parsePayload(QByteArray("{\"primary\":") + c.primary + "}");
        ASSERT_TRUE(event) << c.primary;
        EXPECT_EQ(event->usedPercent, c.used) << c.primary;
        EXPECT_EQ(event->remainingPercent, c.remaining) << c.primary;
        const auto five = event->fiveHourLimit;
        EXPECT_EQ(five ? five->remainingPercent : std::nullopt, c.windowRemaining) << c.primary;
    }
    // A used percent that is not a number leaves 100 remaining.
    const auto nan = parsePayload(R"({"primary":{"used_percent":"nan"}})");
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(*nan->usedPercent));
    EXPECT_EQ(nan->remainingPercent, 100.0);
    // Snapshot equality must treat this NaN as equal to itself, or two identical parses would
    // compare unequal.
    EXPECT_EQ(*nan, *parsePayload(R"({"primary":{"used_percent":"nan"}})")); // equal to itself
}

TEST_P(CodexQuotaEventTest, ResetMomentsOutOfRangeAreAbsent) {
    // A reset of "inf" or 1e300 seconds is dropped: the primary keeps its other fields with no
    // reset, and the secondary, having nothing else, gives no weekly window.
    const auto event = parsePayload(R"({"primary":{"used_percent":1,"resets_at":"inf","window_minutes":300},)"
                                    R"("secondary":{"resets_at":1e300}})");
    ASSERT_TRUE(event);
    EXPECT_FALSE(event->resetsAt);
    EXPECT_EQ(event->fiveHourLimit, window(99, {}, 300));
    EXPECT_FALSE(event->weeklyLimit);
}

TEST_P(CodexQuotaEventTest, PayloadTexts) {
    // individual_limit is written back as compact JSON with its keys sorted, and unlimited credits
    // get their own text. With no secondary window, extraQuotaDescription stays at "Not reported".
    const auto event = parsePayload(
        R"({"limit_id":"codex","plan_type":"pro","rate_limit_reached_type":"primary",)"
        R"("individual_limit":{"b":2,"a":[1,"x"]},"credits":{"unlimited":true}})");
    ASSERT_TRUE(event);
    EXPECT_EQ(event->limitID, QString("codex"));
    EXPECT_EQ(event->planType, QString("pro"));
    EXPECT_EQ(event->rateLimitReachedType, QString("primary"));
    EXPECT_EQ(event->individualLimitDescription, R"({"a":[1,"x"],"b":2})");
    EXPECT_EQ(event->creditsDescription, "Unlimited credits");
    EXPECT_EQ(event->extraQuotaDescription, "Not reported");

    // Fields of the wrong type are absent rather than converted, except individual_limit, which is
    // written as JSON whatever its type. A payload without windows gives no effective five-hour
    // window either.
    const auto wrongTypes = parsePayload(R"({"limit_id":7,"plan_type":null,"individual_limit":3})");
    ASSERT_TRUE(wrongTypes);
    EXPECT_FALSE(wrongTypes->limitID);
    EXPECT_FALSE(wrongTypes->planType);
    EXPECT_EQ(wrongTypes->individualLimitDescription, "3");
    EXPECT_EQ(wrongTypes->creditsDescription, "Not reported");
    EXPECT_FALSE(wrongTypes->fiveHourLimit);
    EXPECT_FALSE(wrongTypes->effectiveFiveHourWindow());
}

TEST_P(CodexQuotaEventTest, WhichLinesAreEvents) {
    // A line is an event when its top level is an object and, at any depth through objects and
    // arrays, a rate_limits member holds an object. A null or string value does not count, but the
    // search goes on. Top-level arrays, unclosed or trailing text, a bare string and an empty line
    // are refused. A trailing carriage return is accepted, and an escaped key is matched after
    // unescaping.
    const struct {
        const char* line;
        bool isEvent;
    } cases[] = {
        {R"({"rate_limits":{}})", true},
        {R"({"a":{"b":[1,{"rate_limits":{"primary":{"used_percent":1}}}]}})", true},
        {R"({"payload":{"rate_limits":null}})", false},
        {R"({"rate_limits":"x","other":{"rate_limits":{}}})", true},
        {R"({"rate_limits":[{"rate_limits":{}}]})", true},
        {R"([{"rate_limits":{}}])", false},
        {R"({"rate_limits":{})", false},
        {R"({"rate_limits":{}} trailing)", false},
        {R"("rate_limits")", false},
        {"", false},
        {"{\"rate_limits\":{}}\r", true},
        {R"({"rate\u005flimits":{}})", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.line).has_value(), c.isEvent) << c.line;
}

TEST_P(CodexQuotaEventTest, FirstPayloadInKeyOrderWins) {
    // z comes first in the text, yet a is found: members are searched in key order, not in the
    // order they are written.
    const auto event = parse(R"({"z":{"rate_limits":{"plan_type":"z"}},"a":{"rate_limits":{"plan_type":"a"}}})");
    ASSERT_TRUE(event);
    EXPECT_EQ(event->planType, QString("a"));
    // A payload directly in an object is taken before its members are searched.
    const auto direct = parse(R"({"a":{"rate_limits":{"plan_type":"nested"}},"rate_limits":{"plan_type":"top"}})");
    EXPECT_EQ(direct->planType, QString("top"));
}

TEST_P(CodexQuotaEventTest, Freshness) {
    // Only timestamps with a fraction and a Z or ±hh:mm zone are used. A fraction of .1 is read as
    // .100 and .123456 is cut to .123. Offsets are moved to UTC, so 12:20:30 at +02:00 becomes
    // 10:20:30Z and 10:20:30 at -05:30 becomes 15:50:30Z. Anything else, a bare number included,
    // falls back to the file date.
    const struct {
        QByteArray timestamp;
        std::optional<QDateTime> expected;
    } cases[] = {
        {"\"2025-01-15T10:20:30.123Z\"", utc("2025-01-15T10:20:30.123Z")},
        {"\"2025-01-15T10:20:30.1Z\"", utc("2025-01-15T10:20:30.100Z")},
        {"\"2025-01-15T10:20:30.123456Z\"", utc("2025-01-15T10:20:30.123Z")},
        {"\"2025-01-15T12:20:30.000+02:00\"", utc("2025-01-15T10:20:30.000Z")},
        {"\"2025-01-15T10:20:30.000-05:30\"", utc("2025-01-15T15:50:30.000Z")},
        {"\"2025-01-15T10:20:30Z\"", kFileDate},       // no fraction
        {"\"2025-01-15T10:20:30.123\"", kFileDate},    // no zone
        {"\"2025-01-15T10:20:30.123+0200\"", kFileDate},
        {"\"2025-02-30T10:20:30.123Z\"", kFileDate},
        {"\"2025-01-15 10:20:30.123Z\"", kFileDate},
        {"\"2025-01-15T24:00:00.000Z\"", kFileDate},
        {"1736936430", kFileDate},
    };
    for (const auto& c : cases) {
        const auto event = parse("{\"timestamp\":" + c.timestamp + ",\"rate_limits\":{}}");
        ASSERT_TRUE(event) << c.timestamp.constData();
        EXPECT_EQ(event->freshness, c.expected) << c.timestamp.constData();
    }
    // Without a file date, a missing or unusable timestamp leaves freshness absent, and the line
    // still counts as an event.
    const auto withoutDate = parseQuotaEvent(R"({"rate_limits":{}})", std::nullopt);
    ASSERT_TRUE(withoutDate);
    EXPECT_FALSE(withoutDate->freshness);
}

TEST_P(CodexQuotaEventTest, PathologicalLinesAreSkipped) {
    // The payload comes first, yet a line nested 100000 arrays deep is refused as a whole, and so
    // is one longer than kMaxLineBytes.
    QByteArray deep = "{\"rate_limits\":{},\"x\":";
    for (int i = 0; i < 100000; ++i)
        deep += '[';
    EXPECT_FALSE(parse(deep));
    const QByteArray huge = "{\"rate_limits\":{},\"x\":\"" + QByteArray(kMaxLineBytes, 'y') + "\"}";
    EXPECT_FALSE(parse(huge));
}

TEST_P(CodexQuotaEventTest, SnapshotsWithoutAnEvent) {
    // The folder searched is reported in individualLimitDescription, and the scanned count appears
    // as "N JSONL files scanned"; all three snapshots leave every optional field absent.
    const CodexQuotaSnapshot noFiles = noFilesSnapshot("/home/u/.codex/sessions");
    EXPECT_EQ(noFiles.sourceDescription, "No Codex JSONL files found");
    EXPECT_EQ(noFiles.individualLimitDescription, "/home/u/.codex/sessions");
    const CodexQuotaSnapshot noEvent = noEventSnapshot(3);
    EXPECT_EQ(noEvent.sourceDescription, "No Codex quota event found in local logs");
    EXPECT_EQ(noEvent.individualLimitDescription, "3 JSONL files scanned");
    const CodexQuotaSnapshot& placeholder = CodexQuotaSnapshot::placeholder();
    EXPECT_EQ(placeholder.sourceDescription, "No local quota event found");
    EXPECT_EQ(placeholder.individualLimitDescription, "Not reported");
    for (const CodexQuotaSnapshot* s : {&noFiles, &noEvent, &placeholder}) {
        EXPECT_EQ(s->creditsDescription, "Not reported");
        EXPECT_EQ(s->extraQuotaDescription, "Not reported");
        EXPECT_FALSE(s->freshness || s->usedPercent || s->remainingPercent || s->resetsAt ||
                     s->windowMinutes || s->limitID || s->planType || s->rateLimitReachedType ||
                     s->fiveHourLimit || s->weeklyLimit);
        EXPECT_FALSE(s->effectiveFiveHourWindow());
        EXPECT_FALSE(s->effectiveWeeklyWindow());
    }
}

TEST(CodexQuotaSnapshotTest, EffectiveWindowsFallBackToTheSnapshotsOwnValues) {
    // With no windows of its own, a snapshot's top-level remaining, reset and length build the
    // effective window. A length of 300 minutes, or no length, makes it five-hour; 10080 or 20160
    // makes it weekly. A weeklyLimit that is set wins over these values.
    CodexQuotaSnapshot own;
    own.remainingPercent = 70;
    own.resetsAt = epoch(100);
    own.windowMinutes = 300;
    EXPECT_EQ(own.effectiveFiveHourWindow(), window(70, 100, 300));
    EXPECT_FALSE(own.effectiveWeeklyWindow());
    own.windowMinutes.reset();
    EXPECT_EQ(own.effectiveFiveHourWindow(), window(70, 100, {}));
    own.windowMinutes = 10080;
    EXPECT_FALSE(own.effectiveFiveHourWindow());
    EXPECT_EQ(own.effectiveWeeklyWindow(), window(70, 100, 10080));
    CodexQuotaSnapshot onlyLength;
    onlyLength.windowMinutes = 20160;
    EXPECT_EQ(onlyLength.effectiveWeeklyWindow(), window({}, {}, 20160));
    onlyLength.weeklyLimit = window(5, {}, 10080);
    EXPECT_EQ(onlyLength.effectiveWeeklyWindow(), window(5, {}, 10080));
}

} // namespace
