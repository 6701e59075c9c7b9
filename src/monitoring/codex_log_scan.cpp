#include "monitoring/codex_log_scan.h"

#include "monitoring/codex_log_chunk_scan.h"
#include "monitoring/codex_quota_event.h"

#include <algorithm>
#include <cstring>

#include <unistd.h>


namespace CodexLogScan {
namespace {

// Small enough to stay in the core's own cache between the read and the
// scan, and few pages to touch when a read starts with fresh buffers.
constexpr size_t kChunkBytes = 128 << 10;
using CodexLogChunkScan::kOverlapBytes;

constexpr char kTimestampName[] = "\"timestamp\"";
constexpr char kTimestampPrefix[] = "{\"timestamp\":\"";
constexpr size_t kTimestampPrefixLength = sizeof kTimestampPrefix - 1;

const char* find(const char* from, const char* to, const char* needle, size_t length) {
    if (from >= to)
        return nullptr;
    return static_cast<const char*>(::memmem(from, size_t(to - from), needle, length));
}

// The line's own timestamp, when the line begins with it and names no other
// "timestamp" and holds no \u escape (which could spell one), so the JSON
// parse of the line cannot see another.
std::optional<qint64> ownTimestamp(const char* line, size_t length) {
    if (length < kTimestampPrefixLength ||
        std::memcmp(line, kTimestampPrefix, kTimestampPrefixLength) != 0)
        return std::nullopt;
    const char* end = line + length;
    const char* valueStart = line + kTimestampPrefixLength;
    const char* valueEnd = static_cast<const char*>(std::memchr(valueStart, '"', size_t(end - valueStart)));
    if (!valueEnd || std::memchr(valueStart, '\\', size_t(valueEnd - valueStart)))
        return std::nullopt;
    if (find(line + 1 + sizeof kTimestampName - 1, end, kTimestampName, sizeof kTimestampName - 1) ||
        find(line, end, "\\u", 2))
        return std::nullopt;
    const auto moment = CodexQuotaEvent::parseInternetDateTime(
        QByteArrayView(valueStart, valueEnd - valueStart));
    if (!moment)
        return std::nullopt;
    return moment->toMSecsSinceEpoch();
}

bool readFully(int fd, char* into, size_t length, qint64 offset) {
    while (length > 0) {
        const ssize_t n = ::pread(fd, into, length, offset);
        if (n <= 0)
            return false;
        into += n;
        length -= size_t(n);
        offset += n;
    }
    return true;
}

} // namespace

Region scanRegion(int fd, qint64 start, qint64 end, std::vector<char>& buffer) {
    Region region;
    region.start = start;
    region.end = end;
    region.committedEnd = start;
    // Never shrunk: growing it again would clear the bytes it gains.
    if (buffer.size() < kOverlapBytes + kChunkBytes)
        buffer.resize(kOverlapBytes + kChunkBytes);
    // The range starts a line: in front of its first chunk, line feeds.
    std::memset(buffer.data(), '\n', kOverlapBytes);
    CodexLogChunkScan::Utf8Validator utf8;
    std::vector<size_t> hits;
    qint64 offset = start; // file offset of the chunk's first new byte
    while (offset < end) {
        const size_t length = size_t(std::min<qint64>(kChunkBytes, end - offset));
        char* chunk = buffer.data() + kOverlapBytes;
        if (!readFully(fd, chunk, length, offset)) {
            region.complete = false;
            break;
        }
        const char* data = buffer.data();
        const size_t size = kOverlapBytes + length;
        const qint64 base = offset - qint64(kOverlapBytes); // file offset of data[0]

        // A candidate line left open by the previous chunk ends at the first
        // line feed of this one.
        if (!region.candidates.empty() && region.candidates.back().lineEnd < 0) {
            if (const void* lf = std::memchr(chunk, '\n', length))
                region.candidates.back().lineEnd = offset + (static_cast<const char*>(lf) - chunk);
        }

        hits.clear();
        CodexLogChunkScan::scanChunk(data, size, kOverlapBytes, base, utf8, hits);
        for (const size_t i : hits) {
            const void* lf = ::memrchr(data, '\n', i);
            const qint64 lineStart =
                lf ? base + (static_cast<const char*>(lf) - data) + 1 : region.committedEnd;
            if (!region.candidates.empty() && region.candidates.back().lineStart == lineStart)
                continue;
            Candidate candidate;
            candidate.lineStart = lineStart;
            const void* next = std::memchr(data + i, '\n', size - i);
            if (next)
                candidate.lineEnd = base + (static_cast<const char*>(next) - data);
            if (next && lineStart >= base) {
                const char* line = data + (lineStart - base);
                candidate.timestampMs = ownTimestamp(line, static_cast<const char*>(next) - line);
            }
            region.candidates.push_back(candidate);
        }

        if (const void* lf = ::memrchr(chunk, '\n', length))
            region.committedEnd = offset + (static_cast<const char*>(lf) - chunk) + 1;
        offset += qint64(length);
        std::memmove(buffer.data(), data + size - kOverlapBytes, kOverlapBytes);
    }
    if (!region.complete)
        return region;
    // The unterminated last line ends at the end of the range.
    if (!region.candidates.empty() && region.candidates.back().lineEnd < 0)
        region.candidates.back().lineEnd = end;
    const qint64 errorAt = utf8.errorAt();
    region.committedValid = errorAt < 0 || errorAt >= region.committedEnd;
    region.tailValid = errorAt < 0 && !utf8.midSequence();
    return region;
}

std::optional<QByteArrayView> readRange(int fd, qint64 start, qint64 end, std::vector<char>& scratch) {
    const size_t length = size_t(end - start);
    if (scratch.size() < length)
        scratch.resize(length);
    if (!readFully(fd, scratch.data(), length, start))
        return std::nullopt;
    return QByteArrayView(scratch.data(), qsizetype(length));
}

} // namespace CodexLogScan
