/*
 * Checks the pure functions that turn a system sample and a quota snapshot into display data:
 * menuBarCockpitMetrics gives the popover's five cards and touchBarMetricSnapshots gives the
 * strip's five segments. Each entry carries text, a progress fraction and a colour role. The cases
 * pin rounding, clamping, the "Not reported" fallbacks and the band edges where the colour
 * changes.
 */
#include "app/menu_bar_popover_view.h"
#include "app/touch_bar_controller.h"

#include <gtest/gtest.h>

namespace {

// Disk is 600 of 1000 bytes used, so 60%. CPU 37.4 shows as "37%" with progress 0.374, and memory
// 61.5 shows as "62%".
SystemSnapshot sample() {
    SystemSnapshot s;
    s.cpuUsage = 37.4;
    s.memoryUsedPercent = 61.5;
    s.diskCapacity.totalBytes = 1000;
    s.diskCapacity.availableBytes = 400;
    s.battery.percent = 55;
    return s;
}

CodexQuotaSnapshot quotaWith(std::optional<double> fiveHour, std::optional<double> weekly) {
    // Starts from the placeholder, so a window passed as nullopt stays unreported.
    CodexQuotaSnapshot q = CodexQuotaSnapshot::placeholder();
    if (fiveHour) q.fiveHourLimit = CodexQuotaWindow{fiveHour, std::nullopt, 300};
    if (weekly) q.weeklyLimit = CodexQuotaWindow{weekly, std::nullopt, 10080};
    return q;
}

TEST(PopoverMetrics, FiveCardsInOrder) {
    const auto metrics = menuBarCockpitMetrics(sample(), quotaWith(42, 80));
    ASSERT_EQ(metrics.size(), 5);
    const MenuBarCockpitMetric expected[] = {
        {"CPU", "处理器", "37%", 0.374, ColorRole::blue},
        {"Mem", "内存", "62%", 0.615, ColorRole::teal},
        {"Disk", "硬盘已用", "60%", 0.6, ColorRole::green},
        {"Codex 5h", "五小时剩余", "42%", 0.42, ColorRole::purple},
        {"Codex 1w", "一周剩余", "80%", 0.8, ColorRole::purple},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(metrics[i].title, expected[i].title);
        EXPECT_EQ(metrics[i].subtitle, expected[i].subtitle);
        EXPECT_EQ(metrics[i].value, expected[i].value);
        EXPECT_NEAR(metrics[i].progress, expected[i].progress, 1e-9);
        EXPECT_EQ(metrics[i].tint, expected[i].tint);
    }
}

TEST(PopoverMetrics, LaunchValuesAndPlaceholderQuota) {
    // A default sample has no CPU figure yet ("Not reported", progress 0). A disk with no total
    // reads 0% used.
    const auto metrics = menuBarCockpitMetrics(SystemSnapshot{}, CodexQuotaSnapshot::placeholder());
    EXPECT_EQ(metrics[0].value, "Not reported");
    EXPECT_EQ(metrics[0].progress, 0);
    EXPECT_EQ(metrics[0].tint, ColorRole::blue);
    EXPECT_EQ(metrics[2].value, "0%"); // no total
    EXPECT_EQ(metrics[2].tint, ColorRole::green);
    for (int i : {3, 4}) {
        EXPECT_EQ(metrics[i].value, "Not reported");
        EXPECT_EQ(metrics[i].progress, 0);
        // Unreported quota windows are red, the same tint as an exhausted quota.
        EXPECT_EQ(metrics[i].tint, ColorRole::red);
    }
}

// Disk and quota bands compare the unrounded figure.
TEST(SurfaceMetrics, DiskAndQuotaBands) {
    struct DiskCase {
        quint64 available;
        QString popover;
        QString strip;
        ColorRole tint;
    };
    const DiskCase disks[] = {
        // The tint follows the whole percent shown, which rounds up like df.
        {104, "90%", "Disk 90%", ColorRole::red},    // 89.6 used
        {254, "75%", "Disk 75%", ColorRole::orange}, // 74.6 used
        {260, "74%", "Disk 74%", ColorRole::green},
        {250, "75%", "Disk 75%", ColorRole::orange},
        {100, "90%", "Disk 90%", ColorRole::red},
        {1500, "0%", "Disk 0%", ColorRole::green}, // more available than total
    };
    // Total is 1000, so used = 1000 - available. For example, 104 available gives 89.6 used, shown
    // as 90% and red. The popover and the strip must agree on both value and tint.
    for (const DiskCase& c : disks) {
        SystemSnapshot s = sample();
        s.diskCapacity.totalBytes = 1000;
        s.diskCapacity.availableBytes = c.available;
        // A default-constructed quota is passed because only the disk card is checked.
        EXPECT_EQ(menuBarCockpitMetrics(s, {})[2].value, c.popover);
        EXPECT_EQ(menuBarCockpitMetrics(s, {})[2].tint, c.tint);
        const auto strip = touchBarMetricSnapshots(s, {});
        EXPECT_EQ(strip.at(TouchBarMetric::disk).text, c.strip);
        EXPECT_EQ(strip.at(TouchBarMetric::disk).color, c.tint);
    }

    struct QuotaCase {
        double remaining;
        QString text;
        ColorRole tint;
    };
    const QuotaCase quotas[] = {
        {14.6, "15%", ColorRole::red}, {15, "15%", ColorRole::orange}, {35, "35%", ColorRole::purple}};
    for (const QuotaCase& c : quotas) {
        EXPECT_EQ(menuBarCockpitMetrics(sample(), quotaWith(c.remaining, std::nullopt))[3].tint, c.tint);
        const auto codex = touchBarMetricSnapshots(sample(), quotaWith(c.remaining, std::nullopt)).at(TouchBarMetric::codex);
        EXPECT_EQ(codex.text, "Codex 5h " + c.text + " · 1w Not reported");
        EXPECT_EQ(codex.color, c.tint);
    }
    // Above 100 fills the bar.
    EXPECT_EQ(menuBarCockpitMetrics(sample(), quotaWith(130, std::nullopt))[3].progress, 1);
}

TEST(TouchBarMetrics, StripTable) {
    const auto strip = touchBarMetricSnapshots(sample(), quotaWith(42, 80));
    ASSERT_EQ(strip.size(), 5u);
    EXPECT_EQ(strip.at(TouchBarMetric::cpu), (TouchBarMetricSnapshot{"CPU 37%", 0.374, ColorRole::blue}));
    EXPECT_EQ(strip.at(TouchBarMetric::memory), (TouchBarMetricSnapshot{"Mem 62%", 0.615, ColorRole::teal}));
    EXPECT_EQ(strip.at(TouchBarMetric::battery), (TouchBarMetricSnapshot{"Batt 55%", 0.55, ColorRole::green}));
    // The combined Codex segment takes its progress and colour from the five-hour figure (0.42,
    // purple), not the weekly one.
    EXPECT_EQ(strip.at(TouchBarMetric::codex), (TouchBarMetricSnapshot{"Codex 5h 42% · 1w 80%", 0.42, ColorRole::purple}));
}

TEST(TouchBarMetrics, BatteryAndFirstSample) {
    SystemSnapshot s; // the launch sample of a machine without a battery
    const auto strip = touchBarMetricSnapshots(s, CodexQuotaSnapshot::placeholder());
    // A default snapshot also means no battery, which gets the neutral secondaryLabel colour
    // instead of a band colour.
    EXPECT_EQ(strip.at(TouchBarMetric::cpu), (TouchBarMetricSnapshot{"CPU Not reported", 0, ColorRole::blue}));
    EXPECT_EQ(strip.at(TouchBarMetric::battery),
              (TouchBarMetricSnapshot{"Batt Not reported", 0, ColorRole::secondaryLabel}));
    EXPECT_EQ(strip.at(TouchBarMetric::codex),
              (TouchBarMetricSnapshot{"Codex 5h Not reported · 1w Not reported", 0, ColorRole::red}));
    struct Case {
        double percent;
        ColorRole color;
    };
    // Battery bands: under 20 is red, 20 up to somewhere at or below 50 is orange, and 50 is
    // green.
    for (const Case& c : {Case{19.9, ColorRole::red}, Case{20, ColorRole::orange}, Case{50, ColorRole::green}}) {
        s.battery.percent = c.percent;
        EXPECT_EQ(touchBarMetricSnapshots(s, {}).at(TouchBarMetric::battery).color, c.color);
    }
    // CPU text keeps the raw 140%, while progress clamps into [0, 1]. The -3 below clamps to 0.
    s.cpuUsage = 140;
    EXPECT_EQ(touchBarMetricSnapshots(s, {}).at(TouchBarMetric::cpu).text, "CPU 140%");
    EXPECT_EQ(touchBarMetricSnapshots(s, {}).at(TouchBarMetric::cpu).progress, 1);
    s.cpuUsage = -3;
    EXPECT_EQ(touchBarMetricSnapshots(s, {}).at(TouchBarMetric::cpu).progress, 0);
}

} // namespace
