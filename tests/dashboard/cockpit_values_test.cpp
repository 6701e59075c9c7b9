/*
 * Tests the functions that turn cockpit inputs into displayed fields: summary pills, the disk
 * analysis, disk health and Codex quota panels, trend points and tint bands. Most tests start from
 * launchInputs, a fixed model at one instant. They change a single input and check the resulting
 * bilingual text, progress fraction and theme colour. Colours are compared against themeColor for
 * a role, sometimes under an explicit theme, so the expectations follow the palette rather than
 * literal values.
 */
#include "cockpit_model_fixture.h"

#include "dashboard/model/cockpit_content.h"
#include "dashboard/model/cockpit_theme.h"
#include "dashboard/model/cockpit_values.h"

#include <gtest/gtest.h>

#include <ostream>

// Gives gtest a readable form for QString, so failed comparisons print the texts themselves.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// Fixed launch instant in UTC; session and health times are measured from it, so durations in the
// tests are exact offsets.
const QDateTime kLaunch = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

// The model right after launch: one sample without CPU or disk rates, the
// quota placeholder, growth 0.
CockpitInputs launchInputs() {
    CockpitInputs inputs;
    inputs.system = CockpitModelFixture::launchSample();
    inputs.system.timestamp = kLaunch;
    // Growth is 0 rather than empty, so the panel shows "0 B" in green instead of the learning
    // text.
    inputs.diskGrowth.growthBytes = 0;
    inputs.diskGrowth.statusText = "Since launch disk history ready";
    inputs.codexQuota = CodexQuotaSnapshot::placeholder();
    DashboardTrendSample sample;
    sample.timestamp = kLaunch;
    sample.memoryUsedPercent = 50;
    sample.diskUsedPercent = 75;
    // A single trend sample at 50% memory; the memory pill still expects two points of 0.5 from
    // it.
    inputs.trend = {sample};
    inputs.sessionStartedAt = kLaunch;
    inputs.diskHealthCheckedAt = kLaunch;
    return inputs;
}

// Pills are checked by position: 0 CPU, 1 memory, 2 disk, 3 and 4 rate pills that show "--" while
// no rates are known, 5 battery, 6 Codex quota.
TEST(CockpitValues, LaunchStatePills) {
    const auto pills = summaryPillFields(launchInputs());
    EXPECT_EQ(pills[0].title, "处理器 / CPU");
    EXPECT_EQ(pills[0].value, "Not reported");
    EXPECT_FALSE(pills[0].progress.has_value());
    EXPECT_TRUE(pills[0].trend.isEmpty());
    EXPECT_EQ(pills[1].value, "50%");
    EXPECT_EQ(pills[1].detail, "8 GB / 16 GB");
    EXPECT_EQ(pills[1].trend, (QList<double>{0.5, 0.5}));
    EXPECT_EQ(pills[2].value, "75%");
    EXPECT_EQ(pills[2].detail, "250 GB 可用 / available");
    // Disk progress is the used percent as a fraction, 75 -> 0.75, while CPU has no progress
    // because no rate was reported.
    EXPECT_EQ(pills[2].progress, 0.75);
    EXPECT_EQ(pills[3].value, "--");
    EXPECT_EQ(pills[4].value, "--");
    EXPECT_FALSE(pills[3].progress.has_value());
    EXPECT_TRUE(pills[3].trend.isEmpty());
    EXPECT_EQ(pills[5].value, "Not reported");
    EXPECT_EQ(pills[5].detail, "无电池 / No battery");
    // With no battery the tint falls back to the normal theme's secondary label colour, the same
    // as batteryTint(nullopt).
    EXPECT_EQ(pills[5].tint, themeColor(ColorRole::secondaryLabel, Theme::normal));
    EXPECT_EQ(pills[6].value, "5h Not reported · 1w Not reported");
    EXPECT_EQ(pills[6].detail, "五小时 / 5h · 一周 / 1w");
    EXPECT_FALSE(pills[6].progress.has_value());
}

TEST(CockpitValues, LaunchStateDiskAnalysis) {
    const CockpitInputs inputs = launchInputs();
    // 59 seconds after launch still reads as 0 minutes, and the check at 60 seconds reads 1, so
    // minutes are truncated rather than rounded.
    const DiskAnalysisPanelFields panel = diskAnalysisPanelFields(inputs, kLaunch.addSecs(59));
    EXPECT_EQ(panel.subtitle, "启动后计时 0分钟 / Session 0m");
    EXPECT_EQ(panel.diskUsed.value, "75%");
    EXPECT_EQ(panel.diskUsed.percent, 75.0);
    EXPECT_EQ(panel.diskUsed.detail, "250 GB 可用 / 1000 GB total");
    EXPECT_EQ(panel.growth.value, "0 B");
    EXPECT_EQ(panel.growth.color, themeColor(ColorRole::paletteGreen));
    EXPECT_EQ(panel.growth.detail, "本次启动硬盘历史就绪 / Since launch disk history ready");
    // With no disk rates, both the value and the detail of the read and write tiles show the
    // learning text.
    EXPECT_EQ(panel.read.value, "学习中 / Learning");
    EXPECT_EQ(panel.read.detail, "实时读取 / Live read 学习中 / learning");
    EXPECT_EQ(panel.write.value, "学习中 / Learning");
    EXPECT_EQ(panel.write.detail, "实时写入 / Live write 学习中 / learning");
    // Write keeps its red colour even while learning.
    EXPECT_EQ(panel.write.color, themeColor(ColorRole::paletteRed));
    EXPECT_EQ(diskAnalysisPanelFields(inputs, kLaunch.addSecs(60)).subtitle, "启动后计时 1分钟 / Session 1m");
}

TEST(CockpitValues, GrowthAndLiveRates) {
    CockpitInputs inputs = launchInputs();
    // -1536 bytes formats as -1.5 KB, so units step by 1024 and a shrink keeps its minus sign;
    // shrinking is green, like zero growth.
    inputs.diskGrowth.growthBytes = -1536;
    inputs.system.diskIO.readBytesPerSecond = 2048;
    inputs.system.diskIO.writeBytesPerSecond = 0;
    // The read tile's value is the 24h total, 1048576 -> 1 MB, while its detail shows the live
    // rate, 2048 -> 2 KB/s.
    inputs.system.diskIO.readBytes24h = 1048576;
    const DiskAnalysisPanelFields panel = diskAnalysisPanelFields(inputs, kLaunch);
    EXPECT_EQ(panel.growth.value, "-1.5 KB");
    EXPECT_EQ(panel.growth.color, themeColor(ColorRole::paletteGreen));
    EXPECT_EQ(panel.read.value, "1 MB");
    EXPECT_EQ(panel.read.detail, "实时读取 / Live read 2 KB/s");
    // After a counter reset the value learns again while the rate shows.
    EXPECT_EQ(panel.write.value, "学习中 / Learning");
    EXPECT_EQ(panel.write.detail, "实时写入 / Live write 0 B/s");

    // Positive growth gets a plus sign, 2048 -> +2 KB, and turns orange.
    inputs.diskGrowth.growthBytes = 2048;
    EXPECT_EQ(diskAnalysisPanelFields(inputs, kLaunch).growth.value, "+2 KB");
    EXPECT_EQ(diskAnalysisPanelFields(inputs, kLaunch).growth.color, themeColor(ColorRole::paletteOrange));
    // Cleared growth means not yet known: learning text in the normal theme's secondary label
    // colour.
    inputs.diskGrowth.growthBytes.reset();
    EXPECT_EQ(diskAnalysisPanelFields(inputs, kLaunch).growth.value, "学习中 / Learning");
    EXPECT_EQ(diskAnalysisPanelFields(inputs, kLaunch).growth.color, themeColor(ColorRole::secondaryLabel, Theme::normal));
    // A status that begins with "Learning:" gets the Chinese prefix in the growth detail.
    inputs.diskGrowth.statusText = "Learning: two samples";
    EXPECT_EQ(diskAnalysisPanelFields(inputs, kLaunch).growth.detail, "学习中 / Learning: two samples");
}

// Samples without the field are skipped rather than zeroed, so four samples with one gap give
// three points. Percents are divided by 100: 10 -> 0.1, 150 is clamped to 1.0 and -5 to 0.0.
TEST(CockpitValues, TrendPointsSkipGapsAndClamp) {
    QList<DashboardTrendSample> samples(4);
    samples[0].cpuUsage = 10;
    samples[2].cpuUsage = 150;
    samples[3].cpuUsage = -5;
    EXPECT_EQ(trendPoints(samples, &DashboardTrendSample::cpuUsage), (QList<double>{0.1, 1.0, 0.0}));
    // No sample has a battery value, so the list is empty, just as it is when there are no samples
    // at all.
    EXPECT_TRUE(trendPoints(samples, &DashboardTrendSample::batteryPercent).isEmpty());
    EXPECT_TRUE(trendPoints({}, &DashboardTrendSample::cpuUsage).isEmpty());
}

// Out-of-range inputs keep their number in the text, for example 130%, while progress is clamped
// to 0..1.
TEST(CockpitValues, PillProgressClipsWhileValueShowsTheNumber) {
    CockpitInputs inputs = launchInputs();
    inputs.system.cpuUsage = 130;
    inputs.system.memoryUsedPercent = -3;
    DashboardTrendSample newest;
    newest.diskReadActivityPercent = 50;
    inputs.trend.append(newest);
    // 52428800 bytes per second is 50 * 1024 * 1024, shown compactly as 50M/s.
    inputs.system.diskIO.readBytesPerSecond = 52'428'800;
    const auto pills = summaryPillFields(inputs);
    EXPECT_EQ(pills[0].value, "130%");
    EXPECT_EQ(pills[0].progress, 1.0);
    EXPECT_EQ(pills[1].progress, 0.0);
    EXPECT_EQ(pills[3].value, "50M/s");
    EXPECT_EQ(pills[3].progress, 0.5);  // from the newest trend sample, not the live rate
}

TEST(CockpitValues, DiskUsedEdges) {
    // A zero total, and an available count larger than the total, both give 0 instead of a
    // division by zero or a negative share; 125 available of 1000 is 87.5% used.
    EXPECT_EQ(diskUsedPercent({0, 0, {}}), 0);
    EXPECT_EQ(diskUsedPercent({100, 200, {}}), 0);
    EXPECT_EQ(roundedPercentText(diskUsedPercent({1000, 125, {}})), "88%");  // 87.5 rounds away from zero
}

// Bands are half-open: below 20 is red, 20 up to under 50 is orange, 50 and above is green, and
// unknown is the secondary label colour.
TEST(CockpitValues, BatteryTintBands) {
    EXPECT_EQ(batteryTint(std::nullopt), themeColor(ColorRole::secondaryLabel, Theme::normal));
    EXPECT_EQ(batteryTint(19.9), themeColor(ColorRole::red, Theme::normal));
    EXPECT_EQ(batteryTint(20), themeColor(ColorRole::paletteOrange));
    EXPECT_EQ(batteryTint(49.9), themeColor(ColorRole::paletteOrange));
    EXPECT_EQ(batteryTint(50), themeColor(ColorRole::paletteGreen));
}

// Only a weekly window is set. The five-hour side falls back to "Not reported" with no percent,
// and the weekly percent 64 shows as 64%.
TEST(CockpitValues, CodexPanelWithOnlyAWeeklyWindow) {
    CodexQuotaSnapshot quota = CodexQuotaSnapshot::placeholder();
    quota.sourceDescription = "local Codex log signal";
    quota.weeklyLimit = CodexQuotaWindow{64.0, std::nullopt, 10080};
    quota.planType = "plus";
    const CodexQuotaPanelFields panel = codexQuotaPanelFields(quota);
    EXPECT_EQ(panel.fiveHour.value, "Not reported");
    EXPECT_FALSE(panel.fiveHour.percent.has_value());
    EXPECT_EQ(panel.fiveHour.detail, "重置未报告 / Reset not reported");
    EXPECT_EQ(panel.weekly.value, "64%");
    EXPECT_EQ(panel.weekly.percent, 64.0);
    EXPECT_EQ(panel.plan.value, "plus");
    // The plan detail is the source description passed through the status text lookup.
    EXPECT_EQ(panel.plan.detail, "本地 Codex 日志 / local Codex log signal");
    EXPECT_EQ(codexWindowsText(quota), "5h Not reported · 1w 64%");
    // Without a plan type, the plan value is the localized not-reported text.
    quota.planType.reset();
    EXPECT_EQ(codexQuotaPanelFields(quota).plan.value, "未报告 / Not reported");
}

TEST(CockpitValues, DiskHealthPanelWithoutSignals) {
    DiskCapacity disk{1000, 500, {}};
    disk.health.sourceDescription = "Volume health signals only";
    const DiskHealthPanelFields panel = diskHealthPanelFields(disk);
    EXPECT_EQ(panel.subtitle, "内部硬盘 / Internal disk · 仅卷状态信号 / Volume health signals only");
    // With these signals absent, the score loses 8, 10 and 5 from 100, giving 77, which ranks as
    // Attention in orange.
    EXPECT_EQ(panel.score.score, 100 - 8 - 10 - 5);
    EXPECT_EQ(panel.score.status, "注意 / Attention");
    EXPECT_EQ(panel.levelColor, themeColor(ColorRole::paletteOrange));
    EXPECT_EQ(panel.tiles[0].value, "50%");
    EXPECT_EQ(panel.tiles[0].detail, "500 B 可用 / available");
    // Tiles 1 to 3 each show the unknown text in the normal theme's secondary label colour.
    for (int i : {1, 2, 3}) {
        EXPECT_EQ(panel.tiles[i].value, "未报告 / Unknown") << i;
        EXPECT_EQ(panel.tiles[i].tint, themeColor(ColorRole::secondaryLabel, Theme::normal)) << i;
    }
    // Unreported counts appear as -- in the read, write and retry detail.
    EXPECT_EQ(panel.tiles[2].detail, "读 -- · 写 -- · 重试 -- / R · W · retries");
    // Passing the sport theme drops the subtitle and asks for a compact score.
    EXPECT_TRUE(diskHealthPanelFields(disk, {true}).subtitle.isEmpty());
    EXPECT_TRUE(diskHealthPanelFields(disk, {true}).score.compact);
    // The unknown tiles stay readable on the sport look's dark cards.
    EXPECT_EQ(diskHealthPanelFields(disk, {true}).tiles[1].tint, themeColor(ColorRole::secondaryLabel, Theme::sport));
    EXPECT_GT(themeColor(ColorRole::secondaryLabel, Theme::sport).lightness(), 200);
}

TEST(CockpitValues, DiskHealthSignals) {
    DiskCapacity disk{1000, 500, {}};
    disk.health.deviceName = "Samsung SSD";
    disk.health.mediumType = "SSD";
    // An unrecognised source description passes unchanged into the subtitle after the device name
    // and medium.
    disk.health.sourceDescription = "odd source";
    disk.health.writeErrors = 0;
    // The tile value is the sum of reported read and write errors, and retries are left out: write
    // 0, read unset and 4 retries give "0 · Clear" in green.
    disk.health.readRetries = 4;
    disk.health.isVolumeReadOnly = true;
    // smartCapable false gives Unsupported. Set to true it gives Detected in cyan, and
    // smartFailing then overrides that with Failing in red and drops the score status to At Risk.
    disk.health.smartCapable = false;
    DiskHealthPanelFields panel = diskHealthPanelFields(disk);
    EXPECT_EQ(panel.subtitle, "Samsung SSD · SSD · odd source");
    EXPECT_EQ(panel.tiles[1].value, "只读 / Read-only");
    EXPECT_EQ(panel.tiles[1].tint, themeColor(ColorRole::paletteRed));
    EXPECT_EQ(panel.tiles[2].value, "0 · 正常 / Clear");
    EXPECT_EQ(panel.tiles[2].tint, themeColor(ColorRole::paletteGreen));
    EXPECT_EQ(panel.tiles[2].detail, "读 -- · 写 0 · 重试 4 / R · W · retries");
    EXPECT_EQ(panel.tiles[3].value, "不支持 / Unsupported");
    EXPECT_EQ(panel.tiles[3].tint, themeColor(ColorRole::secondaryLabel, Theme::normal));
    disk.health.smartCapable = true;
    EXPECT_EQ(diskHealthPanelFields(disk).tiles[3].value, "可识别 / Detected");
    EXPECT_EQ(diskHealthPanelFields(disk).tiles[3].tint, themeColor(ColorRole::paletteCyan));
    disk.health.smartFailing = true;
    panel = diskHealthPanelFields(disk);
    EXPECT_EQ(panel.tiles[3].value, "故障预警 / Failing");
    EXPECT_EQ(panel.tiles[3].tint, themeColor(ColorRole::paletteRed));
    EXPECT_EQ(panel.score.status, "风险 / At Risk");
    // Cleared so the next block sees only the error counts.
    disk.health.smartFailing = false;

    disk.health.readErrors = 2;
    disk.health.writeErrors = 1;
    disk.health.smartCapable = true;
    disk.health.isVolumeReadOnly = false;
    panel = diskHealthPanelFields(disk);
    // Two read errors and one write error sum to 3 and turn the tile red.
    EXPECT_EQ(panel.tiles[2].value, "3 · 检查 / Check");
    EXPECT_EQ(panel.tiles[2].tint, themeColor(ColorRole::paletteRed));
    EXPECT_EQ(panel.tiles[1].value, "可写 / Writable");
    EXPECT_EQ(panel.tiles[3].value, "可识别 / Detected");
    EXPECT_EQ(panel.tiles[3].tint, themeColor(ColorRole::paletteCyan));

    // Counts that overflow together still read as errors, never as clear.
    disk.health.readErrors = std::numeric_limits<quint64>::max();
    // With writeErrors still 1, max plus 1 wraps to 0 in 64-bit unsigned arithmetic, which a plain
    // sum would show as clear.
    EXPECT_EQ(ioErrorTint(disk.health), themeColor(ColorRole::paletteRed));
}

}  // namespace
