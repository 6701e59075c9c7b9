/*
 * Tests the Normal/Sport theme switch in the dashboard title bar against a UserDefaults store in a
 * temporary file. The control reads the stored Boolean when it is built and follows later changes
 * from any writer. Clicking writes the key only when the choice differs, and each write here emits
 * one changed signal carrying the key.
 */
#include "dashboard/title_bar_controls.h"

#include "platform/user_defaults.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TitlebarControlsTest : public ::testing::Test {
protected:
    // Each test gets a fresh directory, so the key starts absent; dir is declared before defaults
    // because members are built in declaration order.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    const QString key = QStringLiteral("dashboardSportThemeEnabled");
};

TEST_F(TitlebarControlsTest, AbsentKeyShowsNormalAndChoosingStoresBoolean) {
    DashboardTitlebarControls controls(defaults);
    EXPECT_EQ(controls.size(), QSize(312, 30));
    EXPECT_TRUE(controls.normalButton()->isChecked());
    EXPECT_FALSE(controls.sportButton()->isChecked());

    // The spy is attached after construction, so only writes caused by clicks are counted.
    QSignalSpy changes(&defaults, &UserDefaults::changed);
    controls.sportButton()->click();
    EXPECT_EQ(defaults.boolValue(key), true);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toString(), key);
    EXPECT_TRUE(controls.sportButton()->isChecked());

    controls.normalButton()->click();
    EXPECT_EQ(defaults.boolValue(key), false);
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(TitlebarControlsTest, ChoosingTheShownThemeWritesNothing) {
    DashboardTitlebarControls controls(defaults);
    QSignalSpy changes(&defaults, &UserDefaults::changed);
    controls.normalButton()->click();
    // Clicking the already checked Normal leaves the key absent rather than storing false.
    EXPECT_FALSE(defaults.contains(key));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(controls.normalButton()->isChecked());
}

TEST_F(TitlebarControlsTest, FollowsTheStoredValueFromAnyWriter) {
    defaults.setValue(key, true);
    DashboardTitlebarControls controls(defaults);
    EXPECT_TRUE(controls.sportButton()->isChecked());
    defaults.setValue(key, QString("true")); // not a Boolean: normal
    EXPECT_TRUE(controls.normalButton()->isChecked());
    EXPECT_FALSE(sportThemeEnabled(defaults));
}

TEST_F(TitlebarControlsTest, HelpTextAndActiveMarkForScreenReaders) {
    DashboardTitlebarControls controls(defaults);
    EXPECT_EQ(controls.sportButton()->toolTip(), QStringLiteral("切换主界面主题 / Toggle dashboard theme"));
    EXPECT_EQ(controls.activeMark()->accessibleName(), QStringLiteral("运行中 / Active"));
    EXPECT_EQ(controls.normalButton()->text(), QStringLiteral("Normal"));
    EXPECT_EQ(controls.sportButton()->text(), QStringLiteral("Sport"));
}

} // namespace
