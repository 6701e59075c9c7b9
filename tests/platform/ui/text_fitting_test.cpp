#include "platform/ui/fitted_text.h"
#include "platform/ui/wrapping_label.h"

#include <QApplication>
#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

QFont pixelFont(int size) {
    QFont font = QApplication::font();
    font.setPixelSize(size);
    return font;
}

double advance(const QFont& font, const QString& text) { return QFontMetricsF(font).horizontalAdvance(text); }

// A text that does not fit takes the largest size at which it does, never
// less than the minimum share; one that fits keeps its font.
TEST(FittedFont, ShrinksToTheLargestSizeThatFitsAndNoFurther) {
    const QString text = QStringLiteral("跟注 1,234,567 / Call");
    const QFont full = pixelFont(20);
    const double natural = advance(full, text);

    EXPECT_EQ(fittedFont(text, full, natural + 1, 0.5).pixelSize(), 20);
    EXPECT_EQ(fittedFont(text, full, natural * 0.6, 1.0).pixelSize(), 20);

    for (const double share : {0.9, 0.75, 0.62}) {
        const double width = natural * share;
        const int size = fittedFont(text, full, width, 0.5).pixelSize();
        EXPECT_LE(advance(pixelFont(size), text), width) << share;
        EXPECT_GT(advance(pixelFont(size + 1), text), width) << share;
    }

    // Too narrow even at the minimum: the minimum, which is then cut.
    EXPECT_EQ(fittedFont(text, full, natural * 0.2, 0.72).pixelSize(), 14);
}

// Lines break between words, inside a word with no room to break, and at
// line feeds; past the last line allowed the rest is cut with an ellipsis.
TEST(WrappedLines, BreakAnywhereNeededAndCutTheLastLine) {
    const QFont font = pixelFont(13);
    const double width = advance(font, QStringLiteral("MMMMMMMMMM"));

    const QString unbroken(60, QLatin1Char('W'));
    const QStringList all = wrappedLines(unbroken, font, width, 100);
    ASSERT_GT(all.size(), 2);
    EXPECT_EQ(all.join(QString()), unbroken);
    for (const QString& line : all) EXPECT_LE(advance(font, line), width) << line.toStdString();

    const QStringList two = wrappedLines(unbroken, font, width, 2);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0], all[0]);
    EXPECT_TRUE(two[1].endsWith(QChar(0x2026)));
    EXPECT_LE(advance(font, two[1]), width);

    EXPECT_EQ(wrappedLines(QStringLiteral("one\ntwo"), font, width, 3), (QStringList{"one", "two"}));
    EXPECT_EQ(wrappedLines(QStringLiteral("short words"), font, width * 3, 1), QStringList{"short words"});
    EXPECT_TRUE(wrappedLines(QString(), font, width, 2).isEmpty());
}

}  // namespace
