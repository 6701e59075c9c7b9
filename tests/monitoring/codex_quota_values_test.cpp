/*
 * Checks the CodexQuotaValues helpers that turn Codex JSON into numbers and display text: plain
 * number and integer reads, canonical value text, key order, the credits line, the extra-quota
 * line and the reset-card count lookup. Each case is run through the real Qt JSON parser by
 * json(), so inputs arrive with the types the parser gives them. The fixture is parameterised, so
 * every test runs once under the C locale and once under a German locale whose decimal separator
 * is a comma. A result that followed the process locale would therefore fail in one of the two
 * runs.
 */
#include "monitoring/codex_quota_values.h"

#include "codex_test_support.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

using namespace CodexQuotaValues;
using codex_test::Locale;

namespace {

// The member "v" of a one-member JSON object, so values come from the parser.
QJsonValue json(const char* valueText) {
    // The case text becomes the value of member v, so scalars, strings, arrays and objects all
    // come through the same object-parsing path.
    const QByteArray text = QByteArray("{\"v\":") + valueText + "}";
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // A parse failure is only reported, with the case text attached; the function still returns,
    // and the lookup then yields an undefined value.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << valueText;
    return document.object().value(QStringLiteral("v"));
}

// For case texts that are themselves objects; any other value becomes an empty QJsonObject through
// toObject.
QJsonObject object(const char* text) { return json(text).toObject(); }

class CodexQuotaValuesTest : public ::testing::TestWithParam<Locale> {
protected:
    // Only the German parameter creates the locale switch; under the C parameter m_locale stays
    // empty. Skipping from SetUp also skips the test body.
    void SetUp() override {
        if (GetParam() == Locale::german) {
            m_locale = std::make_unique<codex_test::GermanLocale>();
            if (!m_locale->active())
                GTEST_SKIP() << "no German locale on this system";
        }
    }
    // Kept for the whole test so the German locale stays in effect until the fixture is destroyed,
    // when GermanLocale's destructor restores the previous one.
    std::unique_ptr<codex_test::GermanLocale> m_locale;
};

// localeName turns the parameter into the name suffixes C and German.
INSTANTIATE_TEST_SUITE_P(Locales, CodexQuotaValuesTest,
                         ::testing::Values(Locale::c, Locale::german), codex_test::localeName);

// Strings count as numbers only when the whole string is one, with '.' as the decimal point. A
// comma, a percent sign, or leading or trailing spaces or tabs give nullopt in both locales. A hex
// float is accepted: 0x1p3 is 1 × 2³ = 8.
TEST_P(CodexQuotaValuesTest, NumberValue) {
    const struct {
        const char* json;
        std::optional<double> expected;
    } cases[] = {
        {"42.5", 42.5},
        {"\"42.5\"", 42.5},
        {"\"-1e3\"", -1000.0},
        {"\"0x1p3\"", 8.0},
        {"\"42,5\"", std::nullopt}, // a comma is never a decimal separator
        {"\"42.5%\"", std::nullopt},
        {"\" 42.5\"", std::nullopt},
        {"\"\\t42.5\"", std::nullopt},
        {"\"\"", std::nullopt},
        {"\"42.5 \"", std::nullopt},
        {"null", std::nullopt},
        {"true", std::nullopt},
        {"{\"a\":1}", std::nullopt},
        {"[1]", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberValue(json(c.json)), c.expected) << c.json;
    // Undefined, which is what a lookup of a missing member returns, is not a number either.
    EXPECT_FALSE(numberValue(QJsonValue(QJsonValue::Undefined)));
    // numberValue does not filter out non-finite results; the words inf and nan come back as
    // infinity and NaN.
    EXPECT_TRUE(std::isinf(*numberValue(json("\"inf\""))));
    EXPECT_TRUE(std::isnan(*numberValue(json("\"nan\""))));
}

// Numbers are truncated toward zero, so 299.9 gives 299 and -3.5 gives -3. ±1e19 lies outside
// qint64 and gives nullopt. 9007199254740993 is 2⁵³ + 1, which a double cannot hold, so it must
// come through exactly. Strings must be plain decimal integers with an optional sign. They cover
// the full qint64 range, while one past the maximum, a fraction or an embedded space gives
// nullopt.
TEST_P(CodexQuotaValuesTest, IntegerValue) {
    const struct {
        const char* json;
        std::optional<qint64> expected;
    } cases[] = {
        {"300", 300},
        {"300.0", 300},
        {"299.9", 299},
        {"12.7", 12},
        {"-3.5", -3},
        {"9007199254740993", Q_INT64_C(9007199254740993)},
        {"1e19", std::nullopt},
        {"-1e19", std::nullopt},
        {"\"+300\"", 300},
        {"\"-42\"", -42},
        {"\"9223372036854775807\"", std::numeric_limits<qint64>::max()},
        {"\"-9223372036854775808\"", std::numeric_limits<qint64>::min()},
        {"\"9223372036854775808\"", std::nullopt},
        {"\"300.0\"", std::nullopt},
        {"\"\"", std::nullopt},
        {"\"-\"", std::nullopt},
        {"\" 300\"", std::nullopt},
        {"\"3 00\"", std::nullopt},
        {"\"٣\"", std::nullopt}, // digits of other scripts are not decimal digits here
        {"true", std::nullopt},
        {"null", std::nullopt},
        {"[300]", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(integerValue(json(c.json)), c.expected) << c.json;
}

// At the top level, null reads "Not reported", strings lose their quotes and booleans show as 1 or
// 0. Nested values are compact JSON with sorted keys and true kept as written. Numbers never use
// an exponent, so 1e21 is written as 1 followed by 21 zeros. Whole doubles such as 41.0 drop the
// ".0". Escapes stay escaped and non-ASCII text stays unescaped.
TEST_P(CodexQuotaValuesTest, JsonValueText) {
    const struct {
        const char* json;
        const char* expected;
    } cases[] = {
        {"null", "Not reported"},
        {"\"plus\"", "plus"},
        {"12", "12"},
        {"41.0", "41"},
        {"12.5", "12.5"},
        {"0.1", "0.1"},
        {"-0.25", "-0.25"},
        {"1772820300", "1772820300"},
        {"1e21", "1000000000000000000000"},
        {"0.0001", "0.0001"},
        {"-1.5e-7", "-0.00000015"},
        {"1e20", "100000000000000000000"},
        {"[1e-4]", "[0.0001]"},
        {"true", "1"},
        {"false", "0"},
        {"{\"b\":1,\"a\":\"x\"}", "{\"a\":\"x\",\"b\":1}"},
        {"{ \"z\" : [ 1 , 2.5 , {\"d\":null,\"c\":true} ] , \"a\" : {} }",
         "{\"a\":{},\"z\":[1,2.5,{\"c\":true,\"d\":null}]}"},
        {"[\"q\\\"uote\",\"a/b\",\"line\\nbreak\",\"\\u0001\"]",
         "[\"q\\\"uote\",\"a/b\",\"line\\nbreak\",\"\\u0001\"]"},
        {"{\"名\":\"值\"}", "{\"名\":\"值\"}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jsonValueText(json(c.json)), QString::fromUtf8(c.expected)) << c.json;
}

// A non-finite number at the top level is "Not reported", while one inside an object is written as
// JSON null.
TEST_P(CodexQuotaValuesTest, JsonValueTextNeverShowsANonFiniteNumber) {
    EXPECT_EQ(jsonValueText(QJsonValue(std::numeric_limits<double>::infinity())), "Not reported");
    EXPECT_EQ(jsonValueText(QJsonValue(std::nan(""))), "Not reported");
    QJsonObject withNan;
    withNan.insert(QStringLiteral("x"), std::nan(""));
    EXPECT_EQ(jsonValueText(withNan), "{\"x\":null}");
}

TEST_P(CodexQuotaValuesTest, JsonValueTextWritesEveryFiniteNumberInPlainDecimals) {
    for (const double d : {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::denorm_min(), 1e-300, 1.25e300, -9.2e18}) {
        const QString text = jsonValueText(QJsonValue(d));
        EXPECT_FALSE(text.contains(QLatin1Char('e'))) << text.toStdString();
        EXPECT_EQ(text.toDouble(), d) << text.toStdString();
    }
}

// Traced order: "B" (U+0042) < "b" (U+0062) < U+FF21 < U+1F600. In UTF-16 the emoji starts with
// the unit 0xD83D, which would place it before 0xFF21.
TEST_P(CodexQuotaValuesTest, KeysSortByCodePoint) {
    // U+FF21 sorts before U+1F600 by code point, though not by UTF-16 unit.
    const QJsonObject o = object("{\"\\ud83d\\ude00\":1,\"\\uff21\":2,\"b\":3,\"B\":4}");
    EXPECT_EQ(sortedKeys(o), (QStringList{"B", "b", QString(QChar(0xFF21)),
                                          QString::fromUtf8("\xF0\x9F\x98\x80")}));
}

// Precedence shown by the cases: unlimited true wins over has_credits. has_credits false gives "No
// credits" even with a balance. has_credits true with a null balance gives "Credits available". A
// balance, number or string, is written as jsonValueText writes it. Only JSON booleans act as
// flags, and anything that is not an object gives "Not reported".
TEST_P(CodexQuotaValuesTest, CreditsDescription) {
    const struct {
        const char* json;
        const char* expected;
    } cases[] = {
        {"{\"unlimited\":true,\"has_credits\":false}", "Unlimited credits"},
        {"{\"has_credits\":false,\"balance\":5}", "No credits"},
        {"{\"has_credits\":true,\"balance\":null}", "Credits available"},
        {"{\"has_credits\":true,\"balance\":\"7\"}", "Balance: 7"},
        {"{\"balance\":12.5}", "Balance: 12.5"},
        {"{\"balance\":0.0001}", "Balance: 0.0001"},
        {"{\"balance\":1e20}", "Balance: 100000000000000000000"},
        {"{\"has_credits\":false,\"unlimited\":false,\"balance\":null}", "No credits"},
        {"{\"unlimited\":1,\"has_credits\":1}", "Not reported"}, // numbers are not flags
        {"{}", "Not reported"},
        {"\"lots\"", "Not reported"},
        {"null", "Not reported"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(creditsDescription(json(c.json)), QString::fromUtf8(c.expected)) << c.json;
    EXPECT_EQ(creditsDescription(QJsonValue(QJsonValue::Undefined)), "Not reported");
}

// Null members are dropped, and primary, top-level resets_at and rate_limit_reached_type are left
// out. Other members are joined by " / " as "key: text". Reset-card members with a readable count
// become the two-language line, matched regardless of key case. Without a count, they show raw. In
// the mixed case the reset-card line follows secondary, although its key sorts first.
TEST_P(CodexQuotaValuesTest, ExtraQuotaDescription) {
    const struct {
        const char* payload;
        const char* expected;
    } cases[] = {
        {"{\"reset_cards\":{\"remaining\":3}}", "重置卡: 3 / Reset cards: 3"},
        {"{\"reset_card_count\":2}", "重置卡: 2 / Reset cards: 2"},
        {"{\"reset_card_count\":\"12\"}", "重置卡: 12 / Reset cards: 12"},
        {"{\"reset_cards\":{\"status\":\"none\"}}", "reset_cards: {\"status\":\"none\"}"},
        {"{\"Reset_Cards\":{\"status\":\"none\"}}", "Reset_Cards: {\"status\":\"none\"}"},
        {"{\"Reset_Cards\":{\"Remaining\":4}}", "重置卡: 4 / Reset cards: 4"},
        {"{\"primary\":{\"resets_at\":1},\"resets_at\":5,\"rate_limit_reached_type\":\"x\"}",
         "Not reported"},
        {"{\"secondary\":{\"used_percent\":41.0,\"window_minutes\":10080,\"resets_at\":1772820300}}",
         "secondary: {\"resets_at\":1772820300,\"used_percent\":41,\"window_minutes\":10080}"},
        {"{\"secondary\":{\"window_minutes\":1440},\"reset_cards\":{\"remaining\":1}}",
         "secondary: {\"window_minutes\":1440} / 重置卡: 1 / Reset cards: 1"},
        {"{\"secondary\":null,\"card_bonus\":true,\"next_reset\":\"soon\",\"reset_hint\":null}",
         "card_bonus: 1 / next_reset: soon"},
        {"{\"reset_cards\":[{\"remaining\":3}]}", "reset_cards: [{\"remaining\":3}]"}, // arrays not searched
    };
    for (const auto& c : cases)
        EXPECT_EQ(extraQuotaDescription(object(c.payload)), QString::fromUtf8(c.expected)) << c.payload;
}

// The second argument is the key path to the value. A count is read when the path mentions both
// reset and card and ends in a count-like key: remaining, available or reset_balance in these
// cases. The reset and card parts may sit in different keys, as with card/reset_balance giving 4.
// Fractions are truncated (2.9 gives 2), and text that is not a number gives nothing. The bare 5
// counts under {"reset", "card"} but not where the path ends in status.
TEST_P(CodexQuotaValuesTest, ResetCardCountFollowsThePath) {
    EXPECT_EQ(resetCardCount(json("{\"reset\":{\"cards\":{\"available\":\"6\"}}}"), {}), 6);
    EXPECT_EQ(resetCardCount(json("{\"card\":{\"resets_at\":9,\"reset_balance\":4}}"), {}), 4);
    EXPECT_EQ(resetCardCount(json("{\"reset_cards\":{\"remaining\":2.9}}"), {}), 2);
    EXPECT_FALSE(resetCardCount(json("{\"reset_cards\":{\"remaining\":\"many\"}}"), {}));
    EXPECT_FALSE(resetCardCount(json("{\"cards\":{\"remaining\":3}}"), {}));
    EXPECT_FALSE(resetCardCount(json("5"), {}));
    EXPECT_EQ(resetCardCount(json("5"), {"reset", "card"}), 5);
    EXPECT_FALSE(resetCardCount(json("5"), {"reset_card", "status"}));
    EXPECT_TRUE(isResetCardCountKey("cards"));
    EXPECT_TRUE(isResetCardCountKey("card_balance"));
    // Matching is not a plain prefix test: "cardinal_sin" starts with "card" yet is rejected.
    EXPECT_FALSE(isResetCardCountKey("cardinal_sin"));
    // "resets" and "scorecard" are enough, so the words may appear inside longer keys; an empty
    // path mentions neither.
    EXPECT_TRUE(pathMentionsResetCard({"resets", "scorecard"}));
    EXPECT_FALSE(pathMentionsResetCard({}));
}

} // namespace
