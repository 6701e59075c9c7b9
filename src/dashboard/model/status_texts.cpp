/*
 * Maps the monitoring core's English status strings to bilingual display strings by exact lookup
 * in a fixed table, and formats the time since launch as a bilingual session text. A status that
 * is not in the table passes through unchanged, so it still shows, untranslated.
 */
#include "dashboard/model/status_texts.h"

#include <array>
#include <utility>

namespace {

// Searched top to bottom for an exact match.
constexpr std::array<std::pair<const char*, const char*>, 22> kStatusTexts{{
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
}};

}  // namespace

QString localizedStatusText(const QString& status) {
    // The comparison is exact and case-sensitive, and the first matching row wins, so a duplicate
    // English key further down would never be used.
    for (const auto& [english, display] : kStatusTexts)
        if (status == QLatin1String(english)) return QString::fromUtf8(display);
    // The English text is kept whole after the prefix, so "Learning: 3/10" becomes "学习中 /
    // Learning: 3/10".
    if (status.startsWith(QLatin1String("Learning:"))) return QStringLiteral("学习中 / ") + status;
    return status;
}

QString sessionDurationText(const QDateTime& start, const QDateTime& now) {
    const qint64 elapsedMs = start.msecsTo(now);
    // Anything under a minute counts as 0 minutes, and so does a negative span from a start after
    // now. Otherwise integer division drops the partial minute.
    const qint64 minutes = elapsedMs < 60'000 ? 0 : elapsedMs / 60'000;
    const qint64 days = minutes / 1440;
    const qint64 hours = minutes % 1440 / 60;
    const qint64 rest = minutes % 60;
    // For example, 1565 minutes gives days 1, hours 2 (125 / 60) and rest 5, shown as 1d 2h 5m.
    // The day branch is tested first, so the hours shown stay below 24.
    if (minutes >= 1440)
        return QStringLiteral("启动后计时 %1天 %2小时 %3分 / Session %1d %2h %3m").arg(days).arg(hours).arg(rest);
    if (minutes >= 60)
        return QStringLiteral("启动后计时 %1小时 %2分 / Session %1h %2m").arg(hours).arg(rest);
    return QStringLiteral("启动后计时 %1分钟 / Session %1m").arg(rest);
}
