/*
 * Keeps one Codex log file's read state current and picks its newest quota event. refresh opens
 * the file and checks for growth: same device and inode, a larger size, and an unchanged
 * fingerprint of the part already read. Growth alone scans only from committedEnd; anything else
 * starts over from an empty state. takeEvents parses candidate lines newest first and keeps the
 * newest timed event, the last untimed one and the tail's event. newestEvent ranks these by time,
 * using the file's modification time for untimed ones, then by line position.
 */
#include "monitoring/codex_log_file_state.h"

#include "monitoring/codex_log_folder.h"
#include "monitoring/codex_log_scan.h"
#include "monitoring/codex_quota_event.h"
#include "platform/unique_fd.h"

#include <QHash>

#include <time.h>
#include <unistd.h>

namespace CodexLogFile {
namespace {

// Bytes at each end of the part already read that must be unchanged for a
// grown file to count as appended to.
constexpr qint64 kFingerprintBytes = 4096;

// Hashes up to 4096 bytes at each end of the read part, seeded with its length. For committedEnd
// 10000 that is 0..4096 and 5904..10000. For 3000 it is 0..3000 and an empty tail, because
// tailStart is never before headEnd.
std::optional<quint64> fingerprint(int fd, qint64 committedEnd, std::vector<char>& scratch) {
    const qint64 headEnd = std::min(committedEnd, kFingerprintBytes);
    const qint64 tailStart = std::max(headEnd, committedEnd - kFingerprintBytes);
    const auto head = CodexLogScan::readRange(fd, 0, headEnd, scratch);
    if (!head)
        return std::nullopt;
    // The head is hashed before the tail is read into the same scratch buffer.
    const size_t seed = qHashBits(head->data(), size_t(head->size()), size_t(committedEnd));
    const auto tail = CodexLogScan::readRange(fd, tailStart, committedEnd, scratch);
    if (!tail)
        return std::nullopt;
    return quint64(qHashBits(tail->data(), size_t(tail->size()), seed));
}

// Equal moments go to the later line in the file.
bool later(qint64 moment, qint64 position, qint64 otherMoment, qint64 otherPosition) {
    return moment > otherMoment || (moment == otherMoment && position > otherPosition);
}

// Parses the candidate lines of a scanned range, newest first, and keeps the
// events that can still decide the file's newest: a line whose own
// timestamp is known to be older than an event already kept is not parsed.
// Returns false when a line could no longer be read.
bool takeEvents(int fd, const CodexLogScan::Region& region, CodexLogFileState& state,
                std::vector<char>& scratch) {
    std::optional<CodexLogFileEvent> timed;
    qint64 timedMoment = 0;
    std::optional<CodexLogFileEvent> untimed;
    const bool hasPrior = state.newestTimed.has_value();
    const qint64 priorMoment = hasPrior ? orderingMoment(state.newestTimed->event.freshness) : 0;
    // The tail past committedEnd is scanned again on each refresh, so its event is found afresh
    // each time.
    state.tail.reset();
    for (auto c = region.candidates.rbegin(); c != region.candidates.rend(); ++c) {
        const bool isTail = c->lineStart >= region.committedEnd;
        if (c->lineEnd - c->lineStart > CodexQuotaEvent::kMaxLineBytes)
            continue;
        // Going newest first, a timed line no later than one kept from this range loses the tie by
        // position. A line older than the prior newest cannot win either; an equal one still can,
        // since this range comes later.
        if (!isTail && c->timestampMs &&
            ((timed && *c->timestampMs <= timedMoment) || (hasPrior && *c->timestampMs < priorMoment)))
            continue;
        const auto line = CodexLogScan::readRange(fd, c->lineStart, c->lineEnd, scratch);
        if (!line)
            return false;
        auto event = CodexQuotaEvent::parseQuotaEvent(*line, std::nullopt);
        if (!event)
            continue;
        CodexLogFileEvent found{std::move(*event), c->lineStart};
        if (isTail) {
            state.tail = std::move(found);
        } else if (found.event.freshness) {
            const qint64 moment = orderingMoment(found.event.freshness);
            // Strictly later only, so an earlier line with the same moment never replaces the
            // later one kept.
            if (!timed || moment > timedMoment) {
                timed = std::move(found);
                timedMoment = moment;
            }
        } else if (!untimed) {
            untimed = std::move(found);
        }
    }
    // The range follows everything read before, so its events win ties.
    if (timed && (!hasPrior || timedMoment >= priorMoment))
        state.newestTimed = std::move(timed);
    if (untimed)
        state.lastUntimed = std::move(untimed);
    return true;
}

} // namespace

// The coarse real-time clock is cheaper to read but only as fine as the kernel tick; the result is
// in nanoseconds.
qint64 coarseNowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A missing time maps to year one, so it sorts before any real date.
qint64 orderingMoment(const std::optional<QDateTime>& freshness) {
    static const qint64 yearOne =
        QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    return freshness ? freshness->toMSecsSinceEpoch() : yearOne;
}

QDateTime fileDate(qint64 modifiedNs) {
    // Whole milliseconds toward the past, also before 1970.
    qint64 ms = modifiedNs / 1000000;
    // Division truncates toward zero: -1500000 ns gives -1, the remainder -500000 is negative, so
    // ms becomes -2.
    if (modifiedNs % 1000000 < 0)
        --ms;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

bool isCurrent(const CodexLogFileState& state, const CodexLogFolder::FileStatus& status) {
    return state.isRead && CodexLogFolder::sameStatus(state.status, status) &&
           !CodexLogFolder::timesInDoubt(state.status.modifiedNs, state.status.changedNs, state.checkedNs);
}

bool refresh(const CodexLogFolder::ListedFile& file, CodexLogFileState& state, qint64 nowNs,
             std::vector<char>& buffer, qint64& bytesRead) {
    CodexLogFolder::FileStatus now;
    // A file that is not regular is never opened, and the invalid descriptor ends the refresh with
    // false.
    const UniqueFd opened(file.status.isRegular ? CodexLogFolder::openRegularFile(file.nativePath, &now) : -1);
    if (!opened.isValid())
        return false;

    const bool appended = state.isRead && state.status.device == now.device &&
                          state.status.inode == now.inode && now.size > state.status.size &&
                          fingerprint(opened.get(), state.committedEnd, buffer) == state.fingerprint;
    if (appended)
        state.extended = true;
    else
        state = CodexLogFileState();
    state.isRead = true;
    state.status = now;
    state.checkedNs = nowNs;

    const CodexLogScan::Region region =
        CodexLogScan::scanRegion(opened.get(), state.committedEnd, state.status.size, buffer);
    bytesRead += region.end - region.start;
    // The scan is done with the buffer: it holds the lines parsed now.
    if (!region.complete || !takeEvents(opened.get(), region, state, buffer))
        return false; // shrank while being read: read afresh next time
    // Once false, validity stays false until the file is read from scratch.
    state.valid = state.valid && region.committedValid;
    state.tailValid = region.tailValid;
    state.committedEnd = region.committedEnd;
    // Recomputed over the new committedEnd, for the growth check of the next refresh.
    const auto print = fingerprint(opened.get(), state.committedEnd, buffer);
    if (!print)
        return false;
    state.fingerprint = *print;
    state.newest = newestEvent(state);
    state.newestMoment = state.newest ? orderingMoment(state.newest->freshness) : 0;
    return true;
}

std::optional<CodexQuotaSnapshot> newestEvent(const CodexLogFileState& state) {
    if (!state.valid || !state.tailValid)
        return std::nullopt; // a file that is not UTF-8 is skipped whole
    const QDateTime date = fileDate(state.status.modifiedNs);
    const CodexLogFileEvent* best = nullptr;
    qint64 bestMoment = 0;
    for (const auto* candidate : {&state.newestTimed, &state.lastUntimed, &state.tail}) {
        if (!*candidate)
            continue;
        const auto& freshness = (*candidate)->event.freshness;
        // An event without its own time is ranked at the file's modification time.
        const qint64 moment = freshness ? orderingMoment(freshness) : orderingMoment(date);
        if (!best || later(moment, (*candidate)->lineStart, bestMoment, best->lineStart)) {
            best = &**candidate;
            bestMoment = moment;
        }
    }
    if (!best)
        return std::nullopt;
    CodexQuotaSnapshot event = best->event;
    if (!event.freshness)
        event.freshness = date;
    return event;
}

} // namespace CodexLogFile
