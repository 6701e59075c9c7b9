#include "monitoring/codex_quota_reader.h"

#include "monitoring/codex_log_folder.h"
#include "monitoring/codex_quota_event.h"

#include <QMutexLocker>

CodexQuotaReader::CodexQuotaReader(UserDefaults& defaults, QString codexHome, std::optional<QString> root,
                                   Clock clock)
    : m_defaults(defaults),
      m_codexHome(std::move(codexHome)),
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
        CodexLogFolder::chooseLogAccess(m_root, m_defaults, m_codexHome);
    const std::vector<CodexLogFolder::ListedFile> files =
        CodexLogFolder::jsonlFiles(access.sessionsPath, m_folders, nowNs);
    m_lastCost.filesListed = qsizetype(files.size());
    if (files.empty()) {
        m_files.clear();
        return CodexQuotaEvent::noFilesSnapshot(access.sessionsPath);
    }

    const quint64 thisRead = ++m_reads;
    const CodexQuotaSnapshot* best = nullptr;
    qint64 bestMoment = 0;
    for (const CodexLogFolder::ListedFile& file : files) {
        if (!file.status.isRegular)
            continue;
        KnownFile& known = m_files[file.nativePath];
        known.listedBy = thisRead;
        if (!CodexLogFile::isCurrent(known.state, file.status) &&
            !CodexLogFile::refresh(file, known.state, nowNs, m_buffer, m_lastCost.bytesRead)) {
            known.state = CodexLogFileState(); // unreadable now: try afresh next time
            continue;
        }
        // Later files win ties, as later lines do within a file. Map
        // elements stay where they are while others are added.
        const auto& newest = known.state.newest;
        if (newest && (!best || known.state.newestMoment >= bestMoment)) {
            best = &*newest;
            bestMoment = known.state.newestMoment;
        }
    }
    std::erase_if(m_files, [&](const auto& entry) { return entry.second.listedBy != thisRead; });
    return best ? *best : CodexQuotaEvent::noEventSnapshot(qsizetype(files.size()));
}
