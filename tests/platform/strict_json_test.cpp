/*
 * Checks the strict JSON readers against exact inputs: parseStrictJson for a whole document,
 * parseStrictJsonValue for any single value, readStrictJsonMembers for an object split into its
 * members, and wholeNumber and strictJsonInteger for 64-bit integers. Each refusal is checked by a
 * fragment of its message that includes the byte offset, so a change in wording or in how offsets
 * are counted shows up here. Accepted inputs are checked by the values they produce, including
 * both 64-bit extremes and nesting exactly at the depth limit.
 */
#include "platform/strict_json.h"
#include "platform/strict_json_members.h"
#include "platform/strict_json_text.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Bodies Qt's own parser takes that are not JSON, each with the offset the
// fault is reported at.
TEST(StrictJsonTextTest, RefusesWhatTheGrammarDoesNotAllow) {
    // One row per refused body: a label for the trace, the bytes, and a fragment the problem text
    // must contain.
    struct Case {
        const char* name;
        QByteArray text;
        const char* problem;
    };
    // Offsets count bytes from the start of the body: in {"a":+1} the value begins after '{', '"',
    // 'a', '"' and ':', so at offset 5. The raw NUL row passes its length 11, since the literal
    // would otherwise end at the NUL.
    const Case cases[] = {
        {"raw control character", QByteArray("{\"a\":\"x\ty\"}"), "control character in a text at offset 7"},
        {"raw NUL", QByteArray("{\"a\":\"x\0y\"}", 11), "control character in a text at offset 7"},
        {"invalid escape", R"({"a":"\q"})", "invalid escape at offset 6"},
        {"short \\u escape", R"({"a":"\u12"})", "invalid escape at offset 6"},
        {"lone high surrogate", R"({"a":"\ud800x"})", "half a surrogate pair at offset 6"},
        {"lone low surrogate", R"({"a":"\udc00"})", "half a surrogate pair at offset 6"},
        {"reversed pair", R"({"a":"\udc00\ud800"})", "half a surrogate pair at offset 6"},
        {"leading point", R"({"a":.5})", "character where a value belongs at offset 5"},
        {"trailing point", R"({"a":2.})", "without digits after its point at offset 7"},
        {"empty exponent", R"({"a":2e})", "without digits in its exponent at offset 7"},
        {"leading zero", R"({"a":01})", "comma or the end of an object or array belongs at offset 6"},
        {"plus sign", R"({"a":+1})", "character where a value belongs at offset 5"},
        {"byte order mark", "\xEF\xBB\xBF{\"a\":1}", "byte order mark at offset 0"},
        {"trailing garbage", R"({"a":1}x)", "data after the value at offset 7"},
        {"second value", R"({"a":1} {})", "data after the value at offset 8"},
        {"integer below 64 bits", R"({"a":-9223372036854775809})", "whole number beyond 64 bits at offset 5"},
        {"integer above 64 bits", R"({"a":9223372036854775808})", "whole number beyond 64 bits at offset 5"},
        {"form feed as blank", "{\"a\":1\f}", "comma or the end of an object or array belongs at offset 6"},
        {"trailing comma", R"({"a":1,})", "character where a member name belongs at offset 7"},
        {"single quotes", R"({'a':1})", "character where a member name belongs at offset 1"},
        {"missing colon", R"({"a" 1})", "member name without a colon at offset 5"},
        {"bare word", R"({"a":tru})", "character where a value belongs at offset 5"},
        {"unfinished text", R"({"a":"x)", "unfinished text at offset 7"},
        {"unfinished object", R"({"a":[1])", "unfinished object or array at offset 8"},
        {"empty", "", "no value at offset 0"},
        {"blanks only", " \n", "no value at offset 2"},
    };
    for (const Case& c : cases) {
        // All cases share the same two assertions, so the trace names the case that failed.
        SCOPED_TRACE(c.name);
        QString problem;
        // Both the refusal and its reason are checked; refusing for the wrong reason fails the
        // second assertion.
        EXPECT_FALSE(parseStrictJson(c.text, &problem));
        EXPECT_TRUE(problem.contains(QLatin1String(c.problem))) << qPrintable(problem);
    }

    QString problem;
    // A UTF-8 fault is reported with a whole fixed message and no offset, unlike the grammar
    // faults above.
    EXPECT_FALSE(parseStrictJson("{\"a\":\"\xC3\"}", &problem));  // a cut UTF-8 sequence
    EXPECT_EQ(problem, "The data is not valid UTF-8.");
    EXPECT_FALSE(parseStrictJson("[\"\xED\xA0\x80\"]", &problem));  // a surrogate written in UTF-8
    // 1e400 fits the grammar but overflows a double, so the refusal comes from the number's value,
    // and its message must still carry an offset.
    EXPECT_FALSE(parseStrictJson("[1e400]", &problem));  // grammatical, but no double holds it
    EXPECT_TRUE(problem.contains("offset")) << qPrintable(problem);
}

TEST(StrictJsonTextTest, ReadsEveryFormTheGrammarAllows) {
    // The body uses every escape, a surrogate pair, an escaped NUL, raw multi-byte UTF-8, every
    // number form and both 64-bit extremes, with blank, tab, carriage return and line feed around
    // it.
    const QByteArray text = " \t\r\n{\"s\":\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00\\u0000\xE2\x82\xAC\","
                            "\"n\":[0,-0,12,-3.25,1e2,1E+2,5e-1,9223372036854775807,-9223372036854775808],"
                            "\"l\":[true,false,null],\"e\":{},\"a\":[]} ";
    QString problem;
    const auto document = parseStrictJson(text, &problem);
    ASSERT_TRUE(document) << qPrintable(problem);
    const QJsonObject o = document->object();
    // The escaped surrogate pair must combine into the single character U+1F600, and the escaped
    // NUL must stay in the text as QChar(0) instead of ending it.
    EXPECT_EQ(o["s"].toString(), QString::fromUtf8("\"\\/\b\f\n\r\t\u00e9\U0001F600") + QChar(0) + QChar(0x20AC));
    EXPECT_EQ(o["n"].toArray().at(3).toDouble(), -3.25);
    // Indexes 7 and 8 hold the 64-bit extremes; the maximum, 2^63 - 1, has no exact double, so it
    // must come back through wholeNumber unrounded.
    EXPECT_EQ(StrictJsonReader::wholeNumber(o["n"].toArray().at(7)), std::numeric_limits<qint64>::max());
    EXPECT_EQ(StrictJsonReader::wholeNumber(o["n"].toArray().at(8)), std::numeric_limits<qint64>::min());
    EXPECT_EQ(o["l"].toArray(), (QJsonArray{true, false, QJsonValue::Null}));

    // Nesting is read without recursion, up to a limit.
    EXPECT_TRUE(parseStrictJson(QByteArray(512, '[') + QByteArray(512, ']')));
    // 513 levels is one past the limit, so 512 is the deepest nesting accepted.
    EXPECT_FALSE(parseStrictJson(QByteArray(513, '[') + QByteArray(513, ']'), &problem));
    EXPECT_TRUE(problem.contains("nested too deep")) << qPrintable(problem);
    // 100000 opening brackets with no closers must be refused; only the refusal is checked.
    EXPECT_FALSE(parseStrictJson(QByteArray(100'000, '['), &problem));
}

// parseStrictJsonValue takes a value of any kind at the top, not only an object or array, with
// blanks around it.
TEST(StrictJsonTextTest, ReadsAnyOneValue) {
    EXPECT_EQ(parseStrictJsonValue(" \"x\" "), QJsonValue("x"));
    EXPECT_EQ(parseStrictJsonValue("-0.5"), QJsonValue(-0.5));
    EXPECT_EQ(parseStrictJsonValue("null"), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(parseStrictJsonValue("{}"), QJsonValue(QJsonObject()));
    QString problem;
    // In "1 2" the second value begins at offset 2, after the digit and the blank.
    EXPECT_FALSE(parseStrictJsonValue("1 2", &problem));
    EXPECT_TRUE(problem.contains("data after the value at offset 2")) << qPrintable(problem);
    EXPECT_FALSE(parseStrictJsonValue(" 1e400", &problem)); // Qt's own offset, within this text
    // The text " 1e400" is 6 bytes long, so offset 6 is one past the last digit, counted with the
    // leading blank.
    EXPECT_TRUE(problem.contains("at offset 6")) << qPrintable(problem);
}

// Each member is read on its own: its faults are its own, and texts and
// nested values may hold any brackets, commas and quotes.
TEST(StrictJsonMembersTest, ReadsEachMemberOnItsOwn) {
    // Texts hold }, comma, escaped quote, { and [ and a nested text holds ], so members cannot be
    // split by scanning for brackets; "bad" has a faulty value, the fourth member a faulty name,
    // and "a" comes twice.
    const QByteArray text = " {\"a\" : \"},\\\"{[\" ,\"b\":[1,{\"c\":\"]\"}] ,\"bad\":\"\\q\",\"\\q\":1,\"a\":2e0 }\n";
    QString problem;
    const auto members = readStrictJsonMembers(text, &problem);
    ASSERT_TRUE(members) << qPrintable(problem);
    ASSERT_EQ(members->size(), 5);
    // A member's text runs from its name through its value, keeping the blanks around the colon
    // but not those before the comma.
    EXPECT_EQ(members->at(0).text, R"("a" : "},\"{[")");
    EXPECT_EQ(members->at(0).value, QJsonValue(R"(},"{[)"));
    EXPECT_EQ(members->at(1).value, (QJsonValue(QJsonArray{1, QJsonObject{{"c", "]"}}})));
    EXPECT_EQ(members->at(2).name, "bad");
    // A member whose value fails keeps its name; the problem's offset is counted within the value,
    // so in "\q" offset 1 is the backslash.
    EXPECT_FALSE(members->at(2).value);
    EXPECT_TRUE(members->at(2).problem.contains("invalid escape at offset 1")) << qPrintable(members->at(2).problem);
    // A faulty name leaves both name and value empty, yet the member still counts toward the five.
    EXPECT_FALSE(members->at(3).name);
    EXPECT_FALSE(members->at(3).value);
    EXPECT_EQ(members->at(4).name, "a"); // repeated names all come, in order
    EXPECT_EQ(members->at(4).value, QJsonValue(2.0));
    EXPECT_EQ(readStrictJsonMembers(" { } ")->size(), 0);

    // Without a whole frame no member can be told from the next.
    const struct {
        // Faults in the object's frame fail the whole read, not one member, and their offsets are
        // counted in the whole body.
        QByteArray text;
        const char* problem;
    } frames[] = {
        {R"({"a":1,})", "member name belongs at offset 7"},
        {R"({"a" 1})", "without a colon at offset 5"},
        {R"({"a":[1}})", "closes no object or array of its kind at offset 7"},
        {R"({"a":"1})", "unfinished text at offset 8"},
        {R"({"a":{"b":1})", "unfinished object or array at offset 12"},
        {R"({"a":1}})", "data after the value at offset 7"},
        {"\xEF\xBB\xBF{}", "byte order mark at offset 0"},
        {"[{}]", "not a JSON object"},
        {"", "no value at offset 0"},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.text.constData());
        EXPECT_FALSE(readStrictJsonMembers(f.text, &problem));
        EXPECT_TRUE(problem.contains(QLatin1String(f.problem))) << qPrintable(problem);
    }
}

// wholeNumber takes only whole values in [-2^63, 2^63): a qint64 holding -2^63 is accepted, but a
// double holding it is refused, because it may stand for a number below the range.
TEST(StrictJsonReaderTest, IntegersAreWholeAndWithin64Bits) {
    // -2^63 as a double is what numbers just below the range round to.
    EXPECT_EQ(StrictJsonReader::wholeNumber(QJsonValue(-0x1p63)), std::nullopt);
    // 2^63 is one past the largest qint64.
    EXPECT_EQ(StrictJsonReader::wholeNumber(QJsonValue(0x1p63)), std::nullopt);
    EXPECT_EQ(StrictJsonReader::wholeNumber(QJsonValue(std::numeric_limits<qint64>::min())),
              std::numeric_limits<qint64>::min());
    // -2^62 is exact as a double and well inside the range, so it is accepted.
    EXPECT_EQ(StrictJsonReader::wholeNumber(QJsonValue(-0x1p62)), qint64(-1) << 62);
    EXPECT_EQ(StrictJsonReader::wholeNumber(QJsonValue(1.5)), std::nullopt);
    // strictJsonInteger refuses NaN and does not convert the text "1".
    EXPECT_EQ(strictJsonInteger(QJsonValue(std::nan(""))), std::nullopt);
    EXPECT_EQ(strictJsonInteger(QJsonValue("1")), std::nullopt);

    // 9.3e18 is above 2^63, about 9.22e18, so integer() fails and records a problem naming the
    // key.
    StrictJsonReader reader(QJsonObject{{"n", 9.3e18}});
    reader.integer("n");
    EXPECT_EQ(reader.problem(), "The value for the key \"n\" is not a 64-bit integer.");
}

} // namespace
