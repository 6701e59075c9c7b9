#include "monitoring/codex_quota_reader.h"

#include "monitoring/codex_log_folder.h"
#include "monitoring/codex_quota_event.h"

#include <QMutexLocker>

CodexQuotaReader::CodexQuotaReader(UserDefaults& defaults, QString home, std::optional<QString> root,
                                   Clock clock)
    : m_defaults(defaults),
      m_home(std::move(home)),
      m_root(std::move(root)),
      m_clock(clock ? std::move(clock) : Clock(&CodexLogFile::coarseNowNs)) {}

CodexQuotaReader::Cost CodexQuotaReader::lastCost() const {
    QMutexLocker lock(&m_mutex);
    return m_lastCost;
}

CodexQuotaSnapshot CodexQuotaReader::read() {
    QMutexLocker lock(&m_mutex);
    // Taken before anything is listed, so that a change made while this read
    // runs is never mistaken for one already seen.
    const qint64 nowNs = m_clock();
    m_lastCost = {};
    const CodexLogFolder::LogAccess access =
        CodexLogFolder::chooseLogAccess(m_root, m_defaults, m_home);
    const std::vector<CodexLogFolder::ListedFile> files =
        CodexLogFolder::jsonlFiles(access.sessionsPath);
    m_lastCost.filesListed = qsizetype(files.size());
    if (files.empty()) {
        m_files.clear();
        return CodexQuotaEvent::noFilesSnapshot(access.sessionsPath);
    }

    // Files no longer listed are forgotten with the old table.
    QHash<QByteArray, CodexLogFileState> current;
    current.reserve(qsizetype(files.size()));
    std::optional<CodexQuotaSnapshot> best;
    qint64 bestMoment = 0;
    for (const CodexLogFolder::ListedFile& file : files) {
        std::optional<CodexLogFileState> known;
        if (auto it = m_files.find(file.nativePath); it != m_files.end())
            known = std::move(it.value());
        auto state = CodexLogFile::refreshed(file, std::move(known), nowNs, m_buffer,
                                             m_lastCost.bytesRead);
        if (!state)
            continue;
        // Later files win ties, as later lines do within a file.
        if (auto event = CodexLogFile::newestEvent(*state)) {
            const qint64 moment = CodexLogFile::orderingMoment(event->freshness);
            if (!best || moment >= bestMoment) {
                best = std::move(event);
                bestMoment = moment;
            }
        }
        current.insert(file.nativePath, std::move(*state));
    }
    m_files = std::move(current);
    return best ? *best : CodexQuotaEvent::noEventSnapshot(qsizetype(files.size()));
}
