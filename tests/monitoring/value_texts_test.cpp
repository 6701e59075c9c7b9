/*
 * Tests the text formatting of byte counts, signed byte changes and percents. Through a
 * parameterized fixture, every case runs once under the C locale and once under German. Bytes use
 * 1024 steps up to TB, with at most one decimal that is dropped when zero. Percents are rounded to
 * whole numbers, and absent or non-finite values read "Not reported".
 */
#include "monitoring/value_texts.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Each case runs under the C locale and under German, whose decimal
// separator is a comma; the texts must not change.
class ValueTextsTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const std::string name = GetParam();
        QLocale::setDefault(QLocale(QString::fromStdString(name)));
        // setlocale needs the ".UTF-8" suffix on the German name, while the C locale takes plain
        // "C".
        std::setlocale(LC_ALL, name == "C" ? "C" : (name + ".UTF-8").c_str());
    }
    void TearDown() override {
        // Both the Qt default and the C library locale go back to C so later suites are
        // unaffected.
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_ALL, "C");
    }
};

TEST_P(ValueTextsTest, ByteText) {
    const struct {
        quint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1, "1 B"},
        {1023, "1023 B"},
        {1024, "1 KB"},
        {1075, "1 KB"},
        {1536, "1.5 KB"},
        {1048575, "1024 KB"}, // unit chosen before rounding
        {1048576, "1 MB"},
        {1000000000, "953.7 MB"},
        {1099511627776, "1 TB"},
        {2251799813685248, "2048 TB"},
        {std::numeric_limits<quint64>::max(), "16777216 TB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatBytes(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

TEST_P(ValueTextsTest, SignedByteText) {
    // Zero has no sign; positives get "+".
    EXPECT_EQ(formatSignedBytes(0), "0 B");
    EXPECT_EQ(formatSignedBytes(-1536), "-1.5 KB");
    EXPECT_EQ(formatSignedBytes(2048), "+2 KB");
    // qint64 min is −2^63 = −8388608 TB.
    EXPECT_EQ(formatSignedBytes(std::numeric_limits<qint64>::min()), "-8388608 TB");
    EXPECT_EQ(formatSignedBytes(std::numeric_limits<qint64>::max()), "+8388608 TB");
}

TEST_P(ValueTextsTest, PercentText) {
    const struct {
        std::optional<double> value;
        const char* text;
    } cases[] = {
        {std::nullopt, "Not reported"},
        {0.5, "1%"},
        {12.49, "12%"},
        {-0.5, "-1%"},
        {-0.4, "0%"},
        {100, "100%"},
        {1234.5, "1235%"},
        {std::nan(""), "Not reported"},
        {std::numeric_limits<double>::infinity(), "Not reported"},
        {-std::numeric_limits<double>::infinity(), "Not reported"},
        {1e20, "100000000000000000000%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentText(c.value), QString::fromLatin1(c.text)) << c.text;
}

// Runs every TEST_P above once for each locale name.
INSTANTIATE_TEST_SUITE_P(Locales, ValueTextsTest, ::testing::Values("C", "de_DE"));

} // namespace
