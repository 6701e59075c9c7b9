#pragma once

#include "monitoring/codex_log_folder.h"
#include "monitoring/codex_quota_snapshot.h"

#include <optional>
#include <vector>

#include <sys/types.h>


// One remembered event of a log file, with where its line starts.
struct CodexLogFileEvent {
    CodexQuotaSnapshot event; // `freshness` unset for an event without its own timestamp
    qint64 lineStart = 0;
};

// What the quota reader remembers of one log file between reads: enough to
// tell whether the file changed, to go on reading where it stopped, and to
// give the file's newest event again without reading it.
struct CodexLogFileState {
    bool isRead = false;      // false until the file has been read once
    CodexLogFolder::FileStatus status; // as read
    qint64 checkedNs = 0;     // coarse wall clock before the status was taken
    qint64 committedEnd = 0;  // just after the last line feed read
    quint64 fingerprint = 0;  // of the first and last bytes of [0, committedEnd)
    bool valid = true;        // [0, committedEnd) is UTF-8
    bool tailValid = true;    // [committedEnd, size) is complete UTF-8
    // Carried on over an append since the file was last read whole: only a
    // read from the start can tell whether the part read before is unchanged.
    bool extended = false;
    std::optional<CodexLogFileEvent> newestTimed; // last event with the latest own timestamp
    std::optional<CodexLogFileEvent> lastUntimed; // last event without its own timestamp
    std::optional<CodexLogFileEvent> tail;        // event of an unterminated last line
    // The file's newest event (see `newestEvent`) and its ordering moment.
    std::optional<CodexQuotaSnapshot> newest;
    qint64 newestMoment = 0;
};

namespace CodexLogFile {

// Whether `state` still describes a file of this status, so that it need
// not be read: same identity, size and times, and times not so recent that
// a change could have left them as they were.
bool isCurrent(const CodexLogFileState& state, const CodexLogFolder::FileStatus& status);

// Brings `state` up to date with `file`: carried on over what was appended
// when the part already read is unchanged, else read afresh. False when the
// file cannot be read. `nowNs` is the coarse wall clock, taken before the
// walk that listed the file; `buffer` is scratch space kept between calls;
// `bytesRead` grows by what was read.
bool refresh(const CodexLogFolder::ListedFile& file, CodexLogFileState& state, qint64 nowNs,
             std::vector<char>& buffer, qint64& bytesRead);

// The coarse wall clock in nanoseconds since 1970, in the steps in which the
// kernel advances file times.
qint64 coarseNowNs();

// The file's newest event with its `freshness` filled in: the last of the
// events with the latest moment, where an event without its own timestamp
// takes the file's modification date.
std::optional<CodexQuotaSnapshot> newestEvent(const CodexLogFileState& state);

// The moment by which events are ordered: `freshness`, or the first moment
// of year 1 (UTC) when it is absent.
qint64 orderingMoment(const std::optional<QDateTime>& freshness);

// The file date of a modification time in nanoseconds since 1970.
QDateTime fileDate(qint64 modifiedNs);

} // namespace CodexLogFile
