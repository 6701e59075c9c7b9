/*
 * Checks the Linux readers for /proc/stat, /proc/meminfo, /proc/diskstats and
 * /sys/class/power_supply against a fake tree built by MachineFixture. Each test writes only the
 * files it needs, then hands m.proc() or m.sys() to a reader. The /proc and disk readers return an
 * empty result when a file is missing or malformed. The battery reader always returns a
 * BatterySnapshot, with "No battery" when none counts. The disk reader takes a clock function, so
 * its timestamp can be compared exactly.
 */
#include "machine_fixture.h"
#include "monitoring/linux_power_supply_reader.h"
#include "monitoring/linux_proc_readers.h"

#include <gtest/gtest.h>

namespace {

// A fixed instant handed to the disk reader through fixedNow, so the returned timestamp can be
// compared for equality.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1738312200, Qt::UTC);
QDateTime fixedNow() { return kNow; }

// --- /proc/stat ---

TEST(LinuxCPUTicksTest, FoldsTheKernelColumnsIntoFourCounters) {
    MachineFixture m;
    // Aggregate columns are user, nice, system, idle, iowait, irq, softirq, steal, guest,
    // guest_nice; only the line named exactly "cpu" is used, and the cpu0 line is ignored.
    m.write("proc/stat", "cpu  100 20 30 400 50 6 7 8 90 10\n"
                         "cpu0 1 2 3 4 5 6 7 8 9 10\n"
                         "intr 1 2 3\n");
    const auto ticks = readCPUTicks(m.proc());
    ASSERT_TRUE(ticks);
    EXPECT_EQ(ticks->user, 100u); // guest time is already inside user
    EXPECT_EQ(ticks->nice, 20u);
    // System gathers irq, softirq and steal: 30 + 6 + 7 + 8 = 51, while guest (90) and guest_nice
    // (10) are added nowhere.
    EXPECT_EQ(ticks->system, 30u + 6 + 7 + 8);
    // Idle includes iowait: 400 + 50 = 450.
    EXPECT_EQ(ticks->idle, 400u + 50);
}

// Four columns are enough (three fail below), and 5000000000 and 7000000000 must survive without
// truncation to 32 bits.
TEST(LinuxCPUTicksTest, CountersBeyond32BitsAndShortLines) {
    MachineFixture m;
    m.write("proc/stat", "cpu 5000000000 0 1 7000000000\n");
    const auto ticks = readCPUTicks(m.proc());
    ASSERT_TRUE(ticks);
    EXPECT_EQ(ticks->user, 5000000000u);
    EXPECT_EQ(ticks->idle, 7000000000u);
}

TEST(LinuxCPUTicksTest, UnreadableGivesNothing) {
    MachineFixture m;
    EXPECT_FALSE(readCPUTicks(m.proc())); // no file
    m.write("proc/stat", "cpu0 1 2 3 4\n");
    EXPECT_FALSE(readCPUTicks(m.proc())); // no aggregate line
    m.write("proc/stat", "cpu 1 2 3\n");
    EXPECT_FALSE(readCPUTicks(m.proc())); // too few columns
    // One non-numeric column rejects the whole line rather than reading it as zero.
    m.write("proc/stat", "cpu 1 2 x 4\n");
    EXPECT_FALSE(readCPUTicks(m.proc()));
}

// --- /proc/meminfo ---

TEST(LinuxMemoryTest, UsedIsTotalLessAvailable) {
    MachineFixture m;
    // Used = MemTotal − MemAvailable = 16000000 − 6000000 = 10000000 kB, times 1024 for bytes;
    // MemFree and Buffers play no part.
    m.write("proc/meminfo", "MemTotal:       16000000 kB\n"
                            "MemFree:         1000000 kB\n"
                            "MemAvailable:    6000000 kB\n"
                            "Buffers:          100000 kB\n");
    const auto memory = readMemorySample(m.proc());
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->totalBytes, 16000000ull * 1024);
    EXPECT_EQ(memory->usedBytes, 10000000ull * 1024);
}

TEST(LinuxMemoryTest, MissingFiguresGiveNothing) {
    MachineFixture m;
    EXPECT_FALSE(readMemorySample(m.proc()));
    // Without MemAvailable there is no fallback to MemFree; the sample is dropped.
    m.write("proc/meminfo", "MemTotal: 16000000 kB\nMemFree: 1000 kB\n");
    EXPECT_FALSE(readMemorySample(m.proc()));
}

// --- /proc/diskstats ---

TEST(LinuxDiskIOTest, SumsWholePhysicalDevicesOnly) {
    // Counted are sda (100 read, 1000 written sectors), nvme0n1 (200, 2000), the USB disk sdb (1,
    // 1) and cciss/c0d0 (2, 3). Partitions and virtual devices carry 99999 so that any wrong
    // inclusion shows in the sum.
    MachineFixture m;
    m.addDisk("sda", {});
    m.addDisk("nvme0n1", {});
    m.addDisk("sdb", {.usb = true});        // external disks count too
    // hardware = false puts the folder under sys/devices/virtual/block with no "device" link,
    // which is what excludes loop, dm, md and zram here.
    m.addDisk("loop0", {.hardware = false});
    m.addDisk("dm-0", {.hardware = false});
    m.addDisk("md0", {.hardware = false});
    m.addDisk("zram0", {.hardware = false});
    // In sysfs the slash of "cciss/c0d0" becomes "!", so the reader must map the diskstats name to
    // this folder name to count it.
    m.addDisk("cciss!c0d0", {});
    // major minor name reads merged sectors-read ms writes merged sectors-written ...
    m.write("proc/diskstats",
            "   8       0 sda 10 0 100 0 20 0 1000 0 0 0 0\n"
            "   8       1 sda1 10 0 99999 0 20 0 99999 0 0 0 0\n"
            " 259       0 nvme0n1 10 0 200 0 20 0 2000 0 0 0 0 0 0 0 0 0 0\n"
            " 259       1 nvme0n1p1 10 0 99999 0 20 0 99999 0 0 0 0\n"
            "   8      16 sdb 1 0 1 0 1 0 1 0 0 0 0\n"
            "   7       0 loop0 1 0 99999 0 1 0 99999 0 0 0 0\n"
            " 253       0 dm-0 1 0 99999 0 1 0 99999 0 0 0 0\n"
            "   9       0 md0 1 0 99999 0 1 0 99999 0 0 0 0\n"
            " 252       0 zram0 1 0 99999 0 1 0 99999 0 0 0 0\n"
            " 104       0 cciss/c0d0 1 0 2 0 1 0 3 0 0 0 0\n");
    const auto totals = readDiskIOTotals(m.proc(), m.sys(), fixedNow);
    ASSERT_TRUE(totals);
    // Sectors are 512 bytes: (100 + 200 + 1 + 2) × 512 = 155136.
    EXPECT_EQ(totals->readBytes, (100u + 200 + 1 + 2) * 512u);
    EXPECT_EQ(totals->writeBytes, (1000u + 2000 + 1 + 3) * 512u);
    EXPECT_EQ(totals->timestamp, kNow);
}

TEST(LinuxDiskIOTest, NoPhysicalDeviceGivesNothing) {
    MachineFixture m;
    // A missing diskstats file gives nothing.
    EXPECT_FALSE(readDiskIOTotals(m.proc(), m.sys(), fixedNow));
    m.addDisk("loop0", {.hardware = false});
    m.write("proc/diskstats", "   7       0 loop0 1 0 5 0 1 0 5 0 0 0 0\n");
    // Only virtual devices also give nothing, not zero totals.
    EXPECT_FALSE(readDiskIOTotals(m.proc(), m.sys(), fixedNow));
}

// --- /sys/class/power_supply ---

TEST(LinuxBatteryTest, NoBattery) {
    // An online Mains supply and a battery whose scope is Device still leave the machine with no
    // battery.
    MachineFixture m;
    m.write("sys/class/power_supply/AC/type", "Mains\n");
    m.write("sys/class/power_supply/AC/online", "1\n");
    // A wireless mouse's battery is not the machine's.
    m.write("sys/class/power_supply/hidpp_battery_0/type", "Battery\n");
    m.write("sys/class/power_supply/hidpp_battery_0/scope", "Device\n");
    m.write("sys/class/power_supply/hidpp_battery_0/capacity", "40\n");
    const BatterySnapshot b = readBattery(m.sys());
    EXPECT_EQ(b, (BatterySnapshot{std::nullopt, std::nullopt, std::nullopt, "No battery"}));
    // A power_supply root that does not exist reads the same as one with no battery.
    EXPECT_EQ(readBattery(m.sys() + "/nowhere").statusText, "No battery");
}

// BAT0 gives 30000000 / 40000000 = 75%, preferred over its capacity of 99. Time left is energy_now
// / power_now = 3 h = 180 minutes. BAT1, which has only a capacity, leaves these figures
// unchanged.
TEST(LinuxBatteryTest, DischargingFromEnergyFigures) {
    MachineFixture m;
    m.write("sys/class/power_supply/AC/type", "Mains\n");
    m.write("sys/class/power_supply/AC/online", "0\n");
    m.write("sys/class/power_supply/BAT0/type", "Battery\n");
    m.write("sys/class/power_supply/BAT0/status", "Discharging\n");
    m.write("sys/class/power_supply/BAT0/energy_now", "30000000\n");
    m.write("sys/class/power_supply/BAT0/energy_full", "40000000\n");
    m.write("sys/class/power_supply/BAT0/power_now", "10000000\n");
    m.write("sys/class/power_supply/BAT0/capacity", "99\n");
    m.write("sys/class/power_supply/BAT1/type", "Battery\n");
    m.write("sys/class/power_supply/BAT1/capacity", "10\n");
    const BatterySnapshot b = readBattery(m.sys());
    EXPECT_EQ(b, (BatterySnapshot{75.0, false, 180, "On battery"}));

    // time_to_empty_now is in seconds and wins over the computed figure: 3000 s = 50 minutes.
    m.write("sys/class/power_supply/BAT0/time_to_empty_now", "3000\n");
    EXPECT_EQ(readBattery(m.sys()).timeRemainingMinutes, 50);
}

TEST(LinuxBatteryTest, LevelFallsBackToChargeThenCapacity) {
    MachineFixture m;
    m.write("sys/class/power_supply/BAT0/type", "Battery\n");
    m.write("sys/class/power_supply/BAT0/status", "Discharging\n");
    m.write("sys/class/power_supply/BAT0/capacity", "64\n");
    m.write("sys/class/power_supply/BAT0/energy_now", "100\n"); // no energy_full
    // energy_now without energy_full is unusable, and there is no charge pair yet, so capacity
    // (64) is used.
    EXPECT_EQ(readBattery(m.sys()).percent, 64.0);
    m.write("sys/class/power_supply/BAT0/charge_now", "1000\n");
    m.write("sys/class/power_supply/BAT0/charge_full", "4000\n");
    // charge_now / charge_full = 1000 / 4000 = 25%.
    EXPECT_EQ(readBattery(m.sys()).percent, 25.0);
    m.write("sys/class/power_supply/BAT0/charge_full", "0\n");
    // A charge_full of 0 falls back to capacity instead of dividing by zero.
    EXPECT_EQ(readBattery(m.sys()).percent, 64.0);
}

TEST(LinuxBatteryTest, ChargingState) {
    MachineFixture m;
    m.write("sys/class/power_supply/BAT0/type", "Battery\n");
    m.write("sys/class/power_supply/BAT0/capacity", "100\n");
    m.write("sys/class/power_supply/BAT0/energy_now", "100\n");
    m.write("sys/class/power_supply/BAT0/power_now", "10\n");
    // Without a Mains supply the battery's status decides; full on AC still
    // counts as charging, and no time to empty is given on AC.
    for (const char* status : {"Charging", "Full", "Not charging"}) {
        // The status is written without a trailing newline here, so the reader must match it
        // either way.
        m.write("sys/class/power_supply/BAT0/status", status);
        EXPECT_EQ(readBattery(m.sys()), (BatterySnapshot{100.0, true, std::nullopt, "Charging"})) << status;
    }
    m.write("sys/class/power_supply/BAT0/status", "Discharging");
    EXPECT_EQ(readBattery(m.sys()).statusText, "On battery");
    // An online Mains supply wins over the battery's status.
    m.write("sys/class/power_supply/ADP1/type", "Mains\n");
    m.write("sys/class/power_supply/ADP1/online", "1\n");
    EXPECT_EQ(readBattery(m.sys()), (BatterySnapshot{100.0, true, std::nullopt, "Charging"}));
}

} // namespace
