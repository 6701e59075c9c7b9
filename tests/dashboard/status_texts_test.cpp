/*
 * Tests the status text helpers. A lookup pairs each known English status with a Chinese and
 * English display. Formatters cover session length, transfer rates, free-space tints and quota
 * reset times. Lookups are exact string matches, and unmatched text comes back unchanged.
 */
#include "dashboard/model/cockpit_values.h"
#include "dashboard/model/status_texts.h"

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

TEST(StatusTexts, EveryTableRowMapsToItsBilingualText) {
    const std::pair<const char*, const char*> rows[] = {
        {"Not reported", "未报告 / Not reported"},
        {"Unavailable", "不可用 / Unavailable"},
        {"No battery", "无电池 / No battery"},
        {"Charging", "充电中 / Charging"},
        {"On battery", "电池供电 / On battery"},
        {"No disk history yet", "暂无硬盘历史 / No disk history yet"},
        {"No disk I/O history yet", "暂无读写历史 / No disk I/O history yet"},
        {"24h history ready", "24小时历史就绪 / 24h history ready"},
        {"24h I/O history ready", "24小时读写历史就绪 / 24h I/O history ready"},
        {"Since launch disk history ready", "本次启动硬盘历史就绪 / Since launch disk history ready"},
        {"Since launch I/O ready", "本次启动读写就绪 / Since launch I/O ready"},
        {"Disk I/O counters reset", "磁盘计数已重置 / Disk I/O counters reset"},
        {"Disk I/O counters unavailable", "磁盘读写计数不可用 / Disk I/O counters unavailable"},
        {"IORegistry disk counters", "内核磁盘计数 / Kernel disk counters"},
        {"IORegistry physical disk signals", "内核物理盘信号 / Kernel physical disk signals"},
        {"Volume health signals only", "仅卷状态信号 / Volume health signals only"},
        {"Disk health signals unavailable", "健康信号不可用 / Disk health signals unavailable"},
        {"local Codex log signal", "本地 Codex 日志 / local Codex log signal"},
        {"No local quota event found", "未找到本地额度事件 / No local quota event found"},
        {"No Codex JSONL files found", "未找到 Codex JSONL 日志 / No Codex JSONL files found"},
        {"No Codex quota event found in local logs",
         "本地日志中未找到 Codex 额度事件 / No Codex quota event found in local logs"},
        {"Codex log authorization failed", "Codex 日志授权失败 / Codex log authorization failed"},
    };
    // The status is streamed on failure so the failing row is named.
    for (const auto& [status, display] : rows)
        EXPECT_EQ(localizedStatusText(QString::fromUtf8(status)), QString::fromUtf8(display)) << status;
}

TEST(StatusTexts, UnknownTextsPassThroughAndLearningGetsPrefix) {
    // Matching is case- and whitespace-sensitive: a lowercase or trailing-space variant passes
    // through unchanged, as does empty text.
    EXPECT_EQ(localizedStatusText("charging"), "charging");
    EXPECT_EQ(localizedStatusText("Charging "), "Charging ");
    EXPECT_EQ(localizedStatusText(""), "");
    // Only the exact prefix "Learning:" gets the Chinese prefix, even with nothing after it;
    // lowercase "learning:" does not.
    EXPECT_EQ(localizedStatusText("Learning: baseline in 2 samples"), "学习中 / Learning: baseline in 2 samples");
    EXPECT_EQ(localizedStatusText("Learning:"), "学习中 / Learning:");
    EXPECT_EQ(localizedStatusText("learning: x"), "learning: x");
}

TEST(StatusTexts, SessionDuration) {
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    struct Case { qint64 seconds; const char* text; };
    // Negative elapsed time shows 0 minutes. Under an hour shows minutes only, under a day shows
    // hours and minutes, and from 1440 minutes on it shows days, hours and minutes, each
    // truncated.
    for (const Case c : {
             Case{-600, "启动后计时 0分钟 / Session 0m"},
             Case{59, "启动后计时 0分钟 / Session 0m"},
             Case{3 * 60, "启动后计时 3分钟 / Session 3m"},
             Case{59 * 60 + 59, "启动后计时 59分钟 / Session 59m"},
             Case{60 * 60, "启动后计时 1小时 0分 / Session 1h 0m"},
             Case{125 * 60, "启动后计时 2小时 5分 / Session 2h 5m"},
             Case{1439 * 60, "启动后计时 23小时 59分 / Session 23h 59m"},
             Case{1440 * 60, "启动后计时 1天 0小时 0分 / Session 1d 0h 0m"},
             Case{(3 * 1440 + 61) * 60, "启动后计时 3天 1小时 1分 / Session 3d 1h 1m"},
         })
        EXPECT_EQ(sessionDurationText(start, start.addSecs(c.seconds)), QString::fromUtf8(c.text)) << c.seconds;
}

TEST(StatusTexts, CompactTransferRate) {
    // Units step by 1024 with a single letter and no space; 1536 gives 1.5K, and whole values drop
    // the decimal.
    EXPECT_EQ(bytesPerSecondText(0), "0B/s");
    EXPECT_EQ(bytesPerSecondText(512), "512B/s");
    EXPECT_EQ(bytesPerSecondText(1536), "1.5K/s");
    EXPECT_EQ(bytesPerSecondText(1048576), "1M/s");
    EXPECT_EQ(bytesPerSecondText(3ull << 30), "3G/s");
    EXPECT_EQ(bytesPerSecondText(5ull << 40), "5T/s");
}

TEST(StatusTexts, FreeSpaceTintThresholds) {
    auto tint = [](quint64 available, quint64 total) {
        return freeSpaceTint(DiskCapacity{total, available, {}});
    };
    // A free share below 10% is red, 10% up to under 20% is orange, and 20% and above is green;
    // 999 of 10000 is 9.99%.
    EXPECT_EQ(tint(999, 10'000), themeColor(ColorRole::paletteRed));  // 9.99 %
    EXPECT_EQ(tint(1'000, 10'000), themeColor(ColorRole::paletteOrange));
    EXPECT_EQ(tint(1'999, 10'000), themeColor(ColorRole::paletteOrange));
    EXPECT_EQ(tint(2'000, 10'000), themeColor(ColorRole::paletteGreen));
    EXPECT_EQ(tint(0, 0), themeColor(ColorRole::paletteRed));  // no total: 0 % free
}

TEST(StatusTexts, ResetTextWithoutTimeIsNotReported) {
    EXPECT_EQ(resetText(std::nullopt), "重置未报告 / Reset not reported");
    EXPECT_EQ(resetText(CodexQuotaWindow{42.0, std::nullopt, 300}), "重置未报告 / Reset not reported");
    // With a reset time the text is the prefix plus a formatted time; only its start and a minimum
    // length are checked, so no time format is pinned.
    const QString text = resetText(CodexQuotaWindow{42.0, QDateTime::fromSecsSinceEpoch(1'700'000'000), 300});
    EXPECT_TRUE(text.startsWith("重置 / Reset ")) << text.toStdString();
    EXPECT_GT(text.size(), QString("重置 / Reset ").size() + 6);
}

}  // namespace
