#include "monitoring/codex_quota_reader.h"

#include "monitoring/codex_log_folder.h"
#include "monitoring/codex_quota_event.h"

#include <QFile>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <latch>

CodexQuotaReader::CodexQuotaReader(UserDefaults& defaults, QString codexHome, std::optional<QString> root,
                                   Clock clock)
    : m_defaults(defaults),
      m_codexHome(std::move(codexHome)),
      m_root(std::move(root)),
      m_clock(clock ? std::move(clock) : Clock(&CodexLogFile::coarseNowNs)) {
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    m_pool.setThreadPriority(QThread::LowPriority);
    m_buffers.resize(size_t(m_pool.maxThreadCount()) + 1);
}

CodexQuotaReader::~CodexQuotaReader() { m_pool.waitForDone(); }

CodexQuotaReader::Cost CodexQuotaReader::lastCost() const {
    QMutexLocker lock(&m_mutex);
    return m_lastCost;
}

CodexQuotaSnapshot CodexQuotaReader::read() {
    QMutexLocker lock(&m_mutex);
    // Taken before anything is listed, and the watch's events are taken
    // before any file is looked at, so that a change made while this read
    // runs is never mistaken for one already seen.
    const qint64 nowNs = m_clock();
    m_lastCost = {};
    const CodexLogFolder::LogAccess access =
        CodexLogFolder::chooseLogAccess(m_root, m_defaults, m_codexHome);
    if (access.sessionsPath != m_watchedPath) {
        m_watch.clear();
        m_watching = false;
        m_watchedPath = access.sessionsPath;
        m_snapshot.reset();
    }
    const CodexLogWatch::Changes changes = m_watch.takeChanges();
    // Counted from the last full pass only: walks for a new or removed log
    // re-read no appended file, so they must not put the pass off.
    const bool due = nowNs - m_lastFullPassNs >= kFullWalkIntervalNs || nowNs < m_lastFullPassNs;
    if (!m_watching || changes.rescan || due || !m_snapshot) {
        walk(access.sessionsPath, nowNs, due);
    } else {
        checkChanged(changes);
        if (m_picked.empty())
            return *m_snapshot;
    }
    readPicked(nowNs);
    m_snapshot = m_walkOrder.empty() ? CodexQuotaEvent::noFilesSnapshot(access.sessionsPath) : newest();
    return *m_snapshot;
}

void CodexQuotaReader::walk(const QString& sessionsPath, qint64 nowNs, bool readExtendedAfresh) {
    if (readExtendedAfresh)
        m_lastFullPassNs = nowNs;
    const std::string nativeRoot = QFile::encodeName(sessionsPath).toStdString();
    // Network and user-space file systems do not report changes made
    // elsewhere: every read walks them.
    bool watching = CodexLogWatch::reportsAllChanges(nativeRoot);
    bool entered = false;
    const std::vector<CodexLogFolder::ListedFile> files = CodexLogFolder::jsonlFiles(
        sessionsPath, m_folders, nowNs, [&](const std::string& folder) {
            entered = true;
            watching = watching && m_watch.watchFolder(folder);
        });
    m_watching = watching && entered;
    if (!m_watching)
        m_watch.clear(); // watches set before one failed are of no use

    const quint64 thisWalk = ++m_walks;
    m_walkOrder.clear();
    m_unwatchable.clear();
    m_picked.clear();
    m_lastCost.filesListed = qsizetype(files.size());
    for (const CodexLogFolder::ListedFile& file : files) {
        KnownFile& known = m_files[file.nativePath];
        known.file = file;
        known.listedBy = thisWalk;
        m_walkOrder.push_back(&known);
        if (file.isLink)
            m_unwatchable.push_back(&known);
        if (readExtendedAfresh && known.state && known.state->extended)
            known.state.reset();
        check(known);
    }
    std::erase_if(m_files, [&](const auto& entry) { return entry.second.listedBy != thisWalk; });
}

void CodexQuotaReader::checkChanged(const CodexLogWatch::Changes& changes) {
    m_picked.clear();
    for (const std::string& item : changes.items) {
        const auto known = m_files.find(item);
        if (known == m_files.end())
            continue; // not a log file
        known->second.file.status = CodexLogFolder::statusOf(item);
        check(known->second);
    }
    for (KnownFile* known : m_unwatchable) {
        if (changes.items.count(known->file.nativePath))
            continue;
        known->file.status = CodexLogFolder::statusOf(known->file.nativePath);
        check(*known);
    }
}

void CodexQuotaReader::check(KnownFile& known) {
    ++m_lastCost.filesChecked;
    if (!known.file.status.isRegular) {
        known.state.reset();
        return;
    }
    if (!known.state || !CodexLogFile::isCurrent(*known.state, known.file.status))
        m_picked.push_back(&known);
}

void CodexQuotaReader::readPicked(qint64 nowNs) {
    // Each file is read on its own; several at once when there are several.
    std::atomic<size_t> next = 0;
    std::atomic<qint64> bytesRead = 0;
    const auto work = [&](std::vector<char>& buffer) {
        qint64 bytes = 0;
        for (size_t i; (i = next.fetch_add(1)) < m_picked.size();) {
            KnownFile& known = *m_picked[i];
            if (!known.state)
                known.state = std::make_unique<CodexLogFileState>();
            if (!CodexLogFile::refresh(known.file, *known.state, nowNs, buffer, bytes))
                known.state.reset(); // unreadable now: try afresh next time
        }
        bytesRead += bytes;
    };
    const int helpers = int(std::min<size_t>(m_picked.size(), size_t(m_pool.maxThreadCount()))) - 1;
    std::latch done(std::max(helpers, 0));
    for (int h = 0; h < helpers; ++h)
        m_pool.start([&, h] {
            work(m_buffers[size_t(h) + 1]);
            done.count_down();
        });
    work(m_buffers[0]);
    done.wait();
    m_picked.clear();
    m_lastCost.bytesRead = bytesRead;
}

CodexQuotaSnapshot CodexQuotaReader::newest() const {
    const CodexQuotaSnapshot* best = nullptr;
    qint64 bestMoment = 0;
    for (const KnownFile* known : m_walkOrder) {
        // Later files win ties, as later lines do within a file.
        if (!known->state || !known->state->newest)
            continue;
        const CodexLogFileState& state = *known->state;
        if (!best || state.newestMoment >= bestMoment) {
            best = &*state.newest;
            bestMoment = state.newestMoment;
        }
    }
    return best ? *best : CodexQuotaEvent::noEventSnapshot(qsizetype(m_walkOrder.size()));
}
