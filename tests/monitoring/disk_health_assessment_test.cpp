/*
 * Tests DiskCapacity's health assessment and used percent against tables of hand-built capacities.
 * capacity() sets the sizes and the optional health counters, withUsed adds an explicit used byte
 * count, and failing sets the drive's own failure prediction. Each assessment row expects a score,
 * a level, the number of signal groups taken into account and a free percent.
 */
#include "monitoring/system_snapshot.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A nullopt field is a counter the disk did not report; an empty Counts reports nothing at all.
struct Counts {
    std::optional<bool> readOnly = std::nullopt;
    std::optional<quint64> readErrors = std::nullopt;
    std::optional<quint64> writeErrors = std::nullopt;
    std::optional<quint64> readRetries = std::nullopt;
    std::optional<quint64> writeRetries = std::nullopt;
};

DiskCapacity capacity(quint64 total, quint64 available, Counts counts) {
    DiskCapacity c;
    c.totalBytes = total;
    c.availableBytes = available;
    c.health.isVolumeReadOnly = counts.readOnly;
    c.health.readErrors = counts.readErrors;
    c.health.writeErrors = counts.writeErrors;
    c.health.readRetries = counts.readRetries;
    c.health.writeRetries = counts.writeRetries;
    return c;
}

// With usedBytes set, the percent is used / (used + available). For 240 used and 710 available
// that is 25.3 %, rounded up to 26, rather than the 29 % that size minus available would give.
DiskCapacity withUsed(DiskCapacity c, quint64 used) {
    c.usedBytes = used;
    return c;
}

// Passing false records a drive that reports it is fine, which scores like no report.
DiskCapacity failing(DiskCapacity c, bool isFailing = true) {
    c.health.smartFailing = isFailing;
    return c;
}

// Writable and every counter zero, which lets all four signal groups count.
const Counts clean{false, 0, 0, 0, 0};
constexpr quint64 kMax = std::numeric_limits<quint64>::max();

// Space alone, traced with clean counters: 20 % free or more scores 100, 15 % scores 92, 10–14 %
// scores 82, 5 % scores 72 and under 5 % scores 60. Penalties: 1–9 errors cost 30, and 10 or more
// cost 45. 99 retries cost 8, and 100 or more cost 20. A failure prediction costs 45. Saturated
// counters give 100 − 45 − 20 = 35. A zero size leaves the space group uncounted, and free percent
// then reads 0.
TEST(DiskHealthAssessmentTest, Table) {
    using L = DiskHealthLevel;
    const struct {
        const char* name;
        DiskCapacity capacity;
        qint64 score;
        DiskHealthLevel level;
        qint64 signalGroups;
        double freePercent;
    } cases[] = {
        {"nothing reported", capacity(0, 0, {}), 42, L::atRisk, 0, 0},
        {"nothing reported, free bytes ignored", capacity(0, 500, {}), 42, L::atRisk, 0, 0},
        {"half free, all clean", capacity(1000, 500, clean), 100, L::good, 4, 50},
        {"half free, no disk counters (total 85)", capacity(1000, 500, {false}), 85, L::good, 2, 50},
        {"12% free", capacity(100, 12, clean), 82, L::attention, 4, 12},
        {"just under 5%: 95.01 % used shows as 96", capacity(10000, 499, clean), 60, L::atRisk, 4, 4},
        {"exactly 5%", capacity(100, 5, clean), 72, L::attention, 4, 5},
        {"exactly 10%", capacity(100, 10, clean), 82, L::attention, 4, 10},
        {"exactly 15%", capacity(100, 15, clean), 92, L::good, 4, 15},
        {"exactly 20%", capacity(100, 20, clean), 100, L::good, 4, 20},
        {"worst", capacity(100, 3, {true, 12, std::nullopt, 150, std::nullopt}), 0, L::atRisk, 4, 3},
        {"more free than total", capacity(100, 250, clean), 100, L::good, 4, 100},
        {"read-only unknown", capacity(100, 50, {std::nullopt, 0, 0, 0, 0}), 92, L::good, 3, 50},
        {"one error", capacity(100, 50, {false, std::nullopt, 1, 0, 0}), 70, L::attention, 4, 50},
        {"nine errors", capacity(100, 50, {false, 4, 5, 0, 0}), 70, L::attention, 4, 50},
        {"ten errors", capacity(100, 50, {false, 5, 5, 0, 0}), 55, L::atRisk, 4, 50},
        {"99 retries", capacity(100, 50, {false, 0, 0, 99, std::nullopt}), 92, L::good, 4, 50},
        {"100 retries", capacity(100, 50, {false, 0, 0, 50, 50}), 80, L::attention, 4, 50},
        // A total of exactly 85 is good, 84 and 65 attention, 64 at risk.
        {"total 84", capacity(100, 15, {std::nullopt, 0, 0, 0, 0}), 84, L::attention, 3, 15},
        {"total 65", capacity(0, 0, clean), 65, L::attention, 3, 0},
        {"total 64", capacity(100, 5, {std::nullopt, 0, 0, 0, 0}), 64, L::atRisk, 3, 5},
        {"sums saturate", capacity(100, 50, {false, kMax, kMax, kMax, kMax}), 35, L::atRisk, 4, 50},
        {"drive predicts its failure", failing(capacity(100, 50, clean)), 55, L::atRisk, 4, 50},
        {"drive says it is fine", failing(capacity(100, 50, clean), false), 100, L::good, 4, 50},
        // 1000 blocks, 50 reserved for root: 240 used, 710 available → 26 % used.
        {"root reserve", withUsed(capacity(1000, 710, clean), 240), 100, L::good, 4, 74},
        {"root reserve, 82 % used", withUsed(capacity(1000, 171, clean), 779), 92, L::good, 4, 18},
    };
    for (const auto& c : cases) {
        const DiskHealthAssessment a = c.capacity.healthAssessment();
        EXPECT_EQ(a.score, c.score) << c.name;
        EXPECT_EQ(a.level, c.level) << c.name;
        EXPECT_EQ(a.signalCount, c.signalGroups) << c.name;
        // Free percent is 100 minus the rounded-up used percent, so 95.01 % used gives 4, not
        // 4.99.
        EXPECT_NEAR(a.freePercent, c.freePercent, 1e-9) << c.name;
    }
}

// Any fraction of a percent rounds up: 0.1 % gives 1 and 99.9 % gives 100. More available than the
// size gives 0. Used bytes on a disk reporting no size give 100. Two halves of the quint64 maximum
// must give 50 without overflow.
TEST(DiskUsedPercentTest, RoundedUpLikeDf) {
    const struct {
        DiskCapacity capacity;
        double percent;
    } cases[] = {
        {capacity(0, 0, {}), 0},
        {withUsed(capacity(0, 0, {}), 0), 0},
        {capacity(100, 100, {}), 0},
        {capacity(100, 150, {}), 0}, // more available than the size
        {capacity(1000, 999, {}), 1}, // 0.1 % shows as 1 %
        {capacity(1000, 500, {}), 50},
        {capacity(1000, 1, {}), 100}, // 99.9 %
        {withUsed(capacity(1000, 710, {}), 240), 26},
        {withUsed(capacity(0, 0, {}), 5), 100}, // a full disk reporting no size
        {withUsed(capacity(kMax, kMax / 2, {}), kMax / 2), 50}, // no overflow
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.capacity.usedPercent(), c.percent)
            << c.capacity.totalBytes << " " << c.capacity.availableBytes << " "
            << c.capacity.usedBytes.value_or(0);
}

} // namespace
