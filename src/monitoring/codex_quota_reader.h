#pragma once

#include "monitoring/codex_log_file_state.h"
#include "monitoring/codex_quota_snapshot.h"

#include <QMutex>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class UserDefaults;

// Reads the newest rate-limit event from the Codex session logs.
//
// Each read chooses the folder anew (`root`, else the stored folder, else
// the Codex folder's "sessions") and lists every log file, but reads only what
// changed since the last read: a file whose identity, size and times are
// unchanged keeps its remembered result, a file that grew is read from where
// the last read stopped (when the part already read is unchanged), and
// anything else is read again. The snapshot is the same as a full re-read's.
//
// `read` may be called from any thread, one caller at a time; the remembered
// state is guarded.
class CodexQuotaReader final : public CodexQuotaReading {
public:
    // Coarse wall clock in nanoseconds since 1970; tests move it ahead to
    // stand for time passing between changes.
    using Clock = std::function<qint64()>;

    // `defaults` holds the stored folder and must outlive the reader;
    // `codexHome` is the Codex tool's own folder (AppPaths::codexHomeDirectory).
    CodexQuotaReader(UserDefaults& defaults, QString codexHome, std::optional<QString> root = std::nullopt,
                     Clock clock = {});

    CodexQuotaSnapshot read() override;

    // What the last read cost: log files listed, and bytes of them read.
    struct Cost {
        qsizetype filesListed = 0;
        qint64 bytesRead = 0;
    };
    Cost lastCost() const;

private:
    UserDefaults& m_defaults;
    const QString m_codexHome;
    const std::optional<QString> m_root;
    const Clock m_clock;

    mutable QMutex m_mutex;
    struct KnownFile {
        CodexLogFileState state;
        quint64 listedBy = 0; // the read that last listed the file
    };
    std::unordered_map<std::string, KnownFile> m_files;
    CodexLogFolder::FolderListingCache m_folders;
    quint64 m_reads = 0;
    std::vector<char> m_buffer;
    Cost m_lastCost;
};
