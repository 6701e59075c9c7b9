#pragma once

#include "monitoring/codex_log_file_state.h"
#include "monitoring/codex_log_watch.h"
#include "monitoring/codex_quota_snapshot.h"

#include <QMutex>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class UserDefaults;

// Reads the newest rate-limit event from the Codex session logs.
//
// Each read chooses the folder anew (`root`, else the stored folder, else
// the Codex folder's "sessions"), but reads only what changed since the last
// read: a file whose identity, size and times are unchanged keeps its
// remembered result, a file that grew is read from where the last read
// stopped (when the ends of the part already read are unchanged), and
// anything else is read again. The snapshot is the same as a full re-read's.
//
// The folders of the tree are watched (inotify), so that a read in which
// nothing changed lists nothing. The whole tree is walked again, every file's
// status compared, when the watch reports a new, removed or renamed item, on
// the first read of a folder, at least once a minute, and on every read while
// the watch cannot be set up. That walk also reads again from the start every
// file read by appends since it was last read whole, so that an edit inside
// the part read before is found too.
//
// Files are read in parallel on low-priority threads; the newest event is
// still chosen in walk order, so the result does not depend on timing.
//
// `read` may be called from any thread, one caller at a time; the remembered
// state is guarded.
class CodexQuotaReader final : public CodexQuotaReading {
public:
    // Coarse wall clock in nanoseconds since 1970; tests move it ahead to
    // stand for time passing between changes.
    using Clock = std::function<qint64()>;

    // The longest time between two full passes: walks of the whole tree that
    // also re-read from the start every file read by appends since.
    static constexpr qint64 kFullWalkIntervalNs = 60'000'000'000;

    // `defaults` holds the stored folder and must outlive the reader;
    // `codexHome` is the Codex tool's own folder (AppPaths::codexHomeDirectory).
    CodexQuotaReader(UserDefaults& defaults, QString codexHome, std::optional<QString> root = std::nullopt,
                     Clock clock = {});
    ~CodexQuotaReader() override;

    CodexQuotaSnapshot read() override;

    // What the last read cost: log files listed (0 when the watch showed that
    // nothing needed listing), files looked at, and bytes of them read.
    struct Cost {
        qsizetype filesListed = 0;
        qsizetype filesChecked = 0;
        qint64 bytesRead = 0;
    };
    Cost lastCost() const;

private:
    struct KnownFile {
        CodexLogFolder::ListedFile file; // as last listed or looked at
        // None until read. Made by the thread that reads the file, so a first
        // read does not build every file's state on the listing thread.
        std::unique_ptr<CodexLogFileState> state;
        quint64 listedBy = 0; // the walk that last listed the file
    };

    // Walks the tree: lists, sets the watch, and picks the files to read.
    void walk(const QString& sessionsPath, qint64 nowNs, bool readExtendedAfresh);
    // Looks again at the files the watch named and those it cannot watch.
    void checkChanged(const CodexLogWatch::Changes& changes);
    // Picks `known` for reading when its state does not match its status.
    void check(KnownFile& known);
    void readPicked(qint64 nowNs);
    CodexQuotaSnapshot newest() const;

    UserDefaults& m_defaults;
    const QString m_codexHome;
    const std::optional<QString> m_root;
    const Clock m_clock;

    mutable QMutex m_mutex;
    std::unordered_map<std::string, KnownFile> m_files;
    std::vector<KnownFile*> m_walkOrder;   // every listed file, in walk order
    std::vector<KnownFile*> m_unwatchable; // listed through links
    std::vector<KnownFile*> m_picked;      // to be read by this read
    CodexLogFolder::FolderListingCache m_folders;
    quint64 m_walks = 0;

    CodexLogWatch m_watch;
    QString m_watchedPath;       // the sessions folder the watch and state are of
    bool m_watching = false;     // every folder of the last walk is watched
    qint64 m_lastFullPassNs = 0; // when the last full pass began
    std::optional<CodexQuotaSnapshot> m_snapshot; // of the last read

    QThreadPool m_pool;
    std::vector<std::vector<char>> m_buffers; // one per reading thread
    Cost m_lastCost;
};
