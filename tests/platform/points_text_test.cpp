/*
 * Checks that formattedPoints groups digits by QLocale's current default at each call, so a locale
 * change while running takes effect at once.
 */
#include "platform/points_text.h"

#include <QLocale>
#include <gtest/gtest.h>

// Points follow the user's locale, including a change of it while running.
TEST(PointsText, GroupsDigitsInTheCurrentLocale) {
    // Kept so that the default locale can be restored for later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(formattedPoints(0), QStringLiteral("0"));
    EXPECT_EQ(formattedPoints(2500), QStringLiteral("2,500"));
    EXPECT_EQ(formattedPoints(1000000), QStringLiteral("1,000,000"));
    EXPECT_EQ(formattedPoints(-50), QStringLiteral("-50"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(formattedPoints(2500), QStringLiteral("2.500"));
    QLocale::setDefault(before);
}
