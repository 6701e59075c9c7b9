#pragma once

// Helpers for the Codex quota tests: running under a German locale, and
// writing session-log fixtures in the shape the Codex tool writes them.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ostream>
#include <string>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace codex_test {

// Switches the process (C library and Qt) to a German locale, whose decimal
// separator is a comma, and back again. When the system has no German locale
// one is built into a temporary folder; `active()` is false when that fails.
class GermanLocale {
public:
    GermanLocale() {
        m_previous = std::setlocale(LC_ALL, nullptr);
        m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr || (buildLocale() &&
                   std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr);
        if (m_active)
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~GermanLocale() {
        std::setlocale(LC_ALL, m_previous.c_str());
        QLocale::setDefault(QLocale::c());
    }
    bool active() const { return m_active; }

private:
    // Built once per machine into the temporary folder and shared by every
    // test process (building takes a few seconds).
    static bool buildLocale() {
        static const bool built = [] {
            const QString root = QDir::tempPath() + QStringLiteral("/kestova-test-locales");
            const QString target = root + QStringLiteral("/de_DE.UTF-8");
            if (!QFileInfo::exists(target + QStringLiteral("/LC_NUMERIC"))) {
                QDir().mkpath(root);
                QTemporaryDir staging(root + QStringLiteral("/building-XXXXXX"));
                const QString built = staging.filePath(QStringLiteral("de_DE.UTF-8"));
                if (!staging.isValid() ||
                    QProcess::execute(QStringLiteral("localedef"),
                                      {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                       QStringLiteral("UTF-8"), built}) != 0)
                    return false;
                // Another process may have finished first; either copy will do.
                QDir().rename(built, target);
            }
            ::setenv("LOCPATH", QFile::encodeName(root).constData(), 1);
            return true;
        }();
        return built;
    }

    std::string m_previous;
    bool m_active = false;
};

// Test parameter: run under the C locale, or under the German one.
enum class Locale { c, german };

inline std::string localeName(const ::testing::TestParamInfo<Locale>& info) {
    return info.param == Locale::c ? "C" : "German";
}

// A line the Codex tool writes with a "rate_limits" payload; `rateLimits` is
// the payload's JSON text (or "null").
inline QByteArray tokenCountLine(const QByteArray& timestamp, const QByteArray& rateLimits) {
    return "{\"timestamp\":\"" + timestamp +
           "\",\"type\":\"event_msg\",\"payload\":{\"type\":\"token_count\",\"info\":{"
           "\"total_token_usage\":{\"input_tokens\":1200,\"cached_input_tokens\":800,"
           "\"output_tokens\":90,\"reasoning_output_tokens\":40,\"total_tokens\":1290},"
           "\"model_context_window\":258400},\"rate_limits\":" +
           rateLimits + "}}";
}

// A payload in the current shape, with the two windows' used percents.
inline QByteArray rateLimits(double primaryUsed, double secondaryUsed,
                             qint64 primaryResets = 1772455200, qint64 secondaryResets = 1772820300) {
    return "{\"limit_id\":null,\"primary\":{\"used_percent\":" + QByteArray::number(primaryUsed) +
           ",\"window_minutes\":300,\"resets_at\":" + QByteArray::number(primaryResets) +
           "},\"secondary\":{\"used_percent\":" + QByteArray::number(secondaryUsed) +
           ",\"window_minutes\":10080,\"resets_at\":" + QByteArray::number(secondaryResets) +
           "},\"credits\":{\"has_credits\":false,\"unlimited\":false,\"balance\":null},"
           "\"individual_limit\":null,\"plan_type\":\"plus\",\"rate_limit_reached_type\":null}";
}

// Lines of other kinds, which most of a log is made of.
inline QByteArray otherLine(const QByteArray& timestamp, int size = 200) {
    return "{\"timestamp\":\"" + timestamp +
           "\",\"type\":\"response_item\",\"payload\":{\"type\":\"message\",\"role\":\"assistant\","
           "\"content\":[{\"type\":\"output_text\",\"text\":\"" + QByteArray(size, 'x') + "\"}]}}";
}

// Writes `contents` to `path` below `root`, making the folders on the way.
inline QString writeFile(const QString& root, const QString& path, const QByteArray& contents) {
    const QString full = root + QLatin1Char('/') + path;
    QDir().mkpath(full.section(QLatin1Char('/'), 0, -2));
    QFile file(full);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << full.toStdString();
    file.write(contents);
    return full;
}

} // namespace codex_test
