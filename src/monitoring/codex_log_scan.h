#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>
#include <vector>

// One fast pass over a byte range of a Codex session log. It finds the lines
// that can hold a "rate_limits" object without parsing JSON, checks that the
// bytes are UTF-8 (both in one pass per chunk, CodexLogChunkScan), and reads the line's own timestamp where that is safe, so
// that the reader parses only the few lines that can decide the newest event.
namespace CodexLogScan {

// A line that may hold a "rate_limits" object: the member name followed by
// ":" and "{", or a \u escape that could spell part of the name. Other lines
// cannot hold one and are never parsed.
struct Candidate {
    qint64 lineStart = 0;
    qint64 lineEnd = -1; // exclusive, before the line feed
    // Milliseconds since 1970 of the line's "timestamp", known only when the
    // line starts with it and names no other "timestamp", so that a parse
    // would give the same moment.
    std::optional<qint64> timestampMs;
};

struct Region {
    qint64 start = 0;
    qint64 end = 0;
    // Just after the last line feed in the range, or `start` when none.
    qint64 committedEnd = 0;
    bool committedValid = true; // [start, committedEnd) is UTF-8
    bool tailValid = true;      // [committedEnd, end) is complete UTF-8
    bool complete = true;       // every byte of the range could be read
    // In file order; a last one with lineStart >= committedEnd is the
    // unterminated last line, which ends at `end`.
    std::vector<Candidate> candidates;
};

// Scans [start, end) of an open file; `start` must be a line start. The
// buffer is reused between calls.
Region scanRegion(int fd, qint64 start, qint64 end, std::vector<char>& buffer);

// Reads [start, end) of an open file into `scratch` (grown when too small,
// never shrunk); the bytes read, or none on a short read.
std::optional<QByteArrayView> readRange(int fd, qint64 start, qint64 end, std::vector<char>& scratch);

} // namespace CodexLogScan
