/*
 * Tests MonitoringScheduler: the interval rule read from user defaults, one immediate tick posted
 * when it starts or restarts, restarts only on an interval change, and stop making it ignore later
 * changes. The fixture's members are built in declaration order: the temporary folder, then
 * defaults stored in it, then the tick counter, and last the scheduler that uses both. Tests drive
 * the event loop by hand with settle().
 */
#include "monitoring/monitoring_scheduler.h"

#include "platform/user_defaults.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include "support/eventually.h"

namespace {

const QString kSportKey = QStringLiteral("dashboardSportThemeEnabled");

class MonitoringSchedulerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    int ticks = 0;
    // The callback only counts calls, so each expectation on ticks counts refreshes.
    MonitoringScheduler scheduler{defaults, [this] { ++ticks; }};

    // Delivers what was posted for the next turn of the event loop, but runs
    // no timer: the counts below hold however long each step takes.
    void settle() { QCoreApplication::sendPostedEvents(); }
};

// Only a boolean true selects 1 second; the string "true" and the integer 1 both keep the
// 120-second default.
TEST_F(MonitoringSchedulerTest, IntervalRule) {
    EXPECT_EQ(MonitoringScheduler::monitoringInterval(defaults), 120);
    defaults.setValue(kSportKey, true);
    EXPECT_EQ(MonitoringScheduler::monitoringInterval(defaults), 1);
    defaults.setValue(kSportKey, false);
    EXPECT_EQ(MonitoringScheduler::monitoringInterval(defaults), 120);
    defaults.setValue(kSportKey, QStringLiteral("true"));
    EXPECT_EQ(MonitoringScheduler::monitoringInterval(defaults), 120);
    defaults.setValue(kSportKey, 1);
    EXPECT_EQ(MonitoringScheduler::monitoringInterval(defaults), 120);
}

TEST_F(MonitoringSchedulerTest, StartsWithOneImmediateTick) {
    EXPECT_FALSE(scheduler.isRunning());
    // A defaults change while stopped starts nothing.
    defaults.setValue("other", 1); // stopped: changes start nothing
    settle();
    EXPECT_FALSE(scheduler.isRunning());

    scheduler.applyMonitoringInterval();
    EXPECT_EQ(ticks, 0); // on the next turn of the event loop
    settle();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(scheduler.currentInterval(), 120);
    ASSERT_TRUE(scheduler.timer());
    // The timer is set in milliseconds: 120 s × 1000.
    EXPECT_EQ(scheduler.timer()->interval(), 120'000);
    EXPECT_TRUE(scheduler.timer()->isActive());

    scheduler.applyMonitoringInterval(); // same interval: nothing
    settle();
    EXPECT_EQ(ticks, 1);
}

TEST_F(MonitoringSchedulerTest, RestartsOnlyWhenTheIntervalChanges) {
    scheduler.applyMonitoringInterval();
    settle();
    const QTimer* normalTimer = scheduler.timer();

    // An unrelated key leaves both the timer and the tick count alone.
    defaults.setValue("brannock_other_key", 5);
    settle();
    EXPECT_EQ(scheduler.timer(), normalTimer);
    EXPECT_EQ(ticks, 1);

    defaults.setValue(kSportKey, true);
    settle();
    EXPECT_EQ(scheduler.currentInterval(), 1);
    EXPECT_EQ(ticks, 2); // the immediate refresh of the restart
    // Then one per second.
    ASSERT_TRUE(scheduler.timer());
    EXPECT_EQ(scheduler.timer()->interval(), 1000);
    // The only check that waits on the real one-second timer.
    EXPECT_EVENTUALLY(ticks >= 3);

    defaults.setValue(kSportKey, false);
    const int before = ticks;
    settle();
    EXPECT_EQ(scheduler.currentInterval(), 120);
    // Switching back gives exactly one immediate tick, on the next event-loop turn.
    EXPECT_EQ(ticks, before + 1);
}

TEST_F(MonitoringSchedulerTest, StopForgetsTheInterval) {
    scheduler.applyMonitoringInterval();
    settle();
    scheduler.stop();
    EXPECT_FALSE(scheduler.isRunning());
    // After stop there is no current interval, so a later change cannot count as "same interval".
    EXPECT_FALSE(scheduler.currentInterval());
    defaults.setValue(kSportKey, true);
    settle();
    EXPECT_FALSE(scheduler.isRunning());
    EXPECT_EQ(ticks, 1);
}

} // namespace
