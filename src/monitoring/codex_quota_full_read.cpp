/*
 * Reads the quota the plain way. Every JSONL file listed under the folder is read whole, and files
 * that are not regular, fail to read or are not valid UTF-8 are skipped. Each non-empty line goes
 * through parseQuotaEvent, with the file's modification date as the fallback freshness. The event
 * with the greatest ordering moment wins.
 */
#include "monitoring/codex_quota_full_read.h"

#include "monitoring/codex_log_file_state.h"
#include "monitoring/codex_log_folder.h"
#include "monitoring/codex_quota_event.h"
#include "platform/unique_fd.h"

#include <QStringDecoder>

#include <unistd.h>

namespace {

std::optional<QByteArray> readWhole(const std::string& nativePath) {
    CodexLogFolder::FileStatus status;
    const UniqueFd fd(CodexLogFolder::openRegularFile(nativePath, &status));
    if (!fd.isValid())
        return std::nullopt;
    QByteArray bytes;
    char chunk[1 << 16];
    ssize_t n;
    // Reads in 64 KiB chunks until end of file; a read error drops the whole file rather than
    // keeping a partial one.
    while ((n = ::read(fd.get(), chunk, sizeof chunk)) > 0)
        bytes.append(chunk, n);
    if (n < 0)
        return std::nullopt;
    return bytes;
}

bool isUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes); // decodes only when converted
    Q_UNUSED(text);
    return !decoder.hasError();
}

} // namespace

CodexQuotaSnapshot readCodexQuotaFully(const QString& sessionsPath) {
    const auto files = CodexLogFolder::jsonlFiles(sessionsPath);
    if (files.empty())
        return CodexQuotaEvent::noFilesSnapshot(sessionsPath);
    std::optional<CodexQuotaSnapshot> best;
    qint64 bestMoment = 0;
    for (const auto& file : files) {
        if (!file.status.isRegular)
            continue;
        const auto bytes = readWhole(file.nativePath);
        if (!bytes || !isUtf8(*bytes))
            continue;
        const QDateTime date = CodexLogFile::fileDate(file.status.modifiedNs);
        for (const QByteArray& line : bytes->split('\n')) {
            if (line.isEmpty())
                continue;
            auto event = CodexQuotaEvent::parseQuotaEvent(line, date);
            if (!event)
                continue;
            const qint64 moment = CodexLogFile::orderingMoment(event->freshness);
            // The >= lets a later line or file replace an earlier one of equal moment, so later
            // ones win ties.
            if (!best || moment >= bestMoment) {
                best = std::move(event);
                bestMoment = moment;
            }
        }
    }
    // The count is of every listed file, skipped ones included.
    return best ? *best : CodexQuotaEvent::noEventSnapshot(qsizetype(files.size()));
}
