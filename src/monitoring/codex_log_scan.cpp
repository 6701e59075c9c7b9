#include "monitoring/codex_log_scan.h"

#include "monitoring/codex_quota_event.h"

#include <algorithm>
#include <cstring>

#include <unistd.h>

namespace CodexLogScan {
namespace {

constexpr size_t kChunkBytes = 1 << 20;
// Bytes of the previous chunk kept in front of the next one, so that a
// pattern cut by a chunk boundary is still seen whole.
constexpr size_t kOverlapBytes = 64;

constexpr char kMemberName[] = "\"rate_limits\"";
constexpr size_t kMemberNameLength = sizeof kMemberName - 1;
constexpr char kTimestampName[] = "\"timestamp\"";
constexpr char kTimestampPrefix[] = "{\"timestamp\":\"";
constexpr size_t kTimestampPrefixLength = sizeof kTimestampPrefix - 1;

// Streaming UTF-8 check (well-formed sequences only: no overlong forms, no
// surrogates, nothing above U+10FFFF) that remembers the first bad byte.
class Utf8Validator {
public:
    void feed(const unsigned char* p, size_t n, qint64 base) {
        if (m_errorAt >= 0)
            return;
        size_t i = 0;
        while (i < n) {
            if (m_need == 0) {
                while (i + 8 <= n) {
                    quint64 word;
                    std::memcpy(&word, p + i, 8);
                    if (word & 0x8080808080808080ull)
                        break;
                    i += 8;
                }
                if (i >= n)
                    break;
                const unsigned char c = p[i];
                if (c < 0x80) {
                    ++i;
                    continue;
                }
                if (!start(c)) {
                    m_errorAt = base + qint64(i);
                    return;
                }
            } else {
                const unsigned char c = p[i];
                if (c < m_low || c > m_high) {
                    m_errorAt = base + qint64(i);
                    return;
                }
                --m_need;
                m_low = 0x80;
                m_high = 0xBF;
            }
            ++i;
        }
    }
    qint64 errorAt() const { return m_errorAt; }
    bool midSequence() const { return m_need != 0; }

private:
    bool start(unsigned char c) {
        m_low = 0x80;
        m_high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            m_need = 1;
        else if (c == 0xE0)
            m_need = 2, m_low = 0xA0;
        else if (c == 0xED)
            m_need = 2, m_high = 0x9F;
        else if (c >= 0xE1 && c <= 0xEF)
            m_need = 2;
        else if (c == 0xF0)
            m_need = 3, m_low = 0x90;
        else if (c == 0xF4)
            m_need = 3, m_high = 0x8F;
        else if (c >= 0xF1 && c <= 0xF3)
            m_need = 3;
        else
            return false;
        return true;
    }

    int m_need = 0;
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
    qint64 m_errorAt = -1;
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Whether the member name at `at` is followed by ":" and "{". Running out
// of bytes counts as yes: the line is then parsed, which is always safe.
bool opensObject(const char* data, size_t size, size_t at) {
    size_t i = at + kMemberNameLength;
    while (i < size && isJsonSpace(data[i]))
        ++i;
    if (i == size)
        return true;
    if (data[i] != ':')
        return false;
    ++i;
    while (i < size && isJsonSpace(data[i]))
        ++i;
    return i == size || data[i] == '{';
}

// Whether the \u escape at `at` could stand for a character of the member
// name ("rate_limits"); running out of bytes counts as yes.
bool escapeCouldSpellName(const char* data, size_t size, size_t at) {
    if (at + 6 > size)
        return true;
    int code = 0;
    for (size_t i = at + 2; i < at + 6; ++i) {
        const int digit = hexDigit(data[i]);
        if (digit < 0)
            return false;
        code = code * 16 + digit;
    }
    return code < 0x80 && std::strchr("rate_limits", code) != nullptr && code != 0;
}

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
    buffer.resize(kOverlapBytes + kChunkBytes);
    Utf8Validator utf8;
    std::vector<size_t> hits;
    size_t overlap = 0;   // bytes in front of the chunk, from the previous one
    qint64 offset = start; // file offset of the chunk's first new byte
    while (offset < end) {
        const size_t length = size_t(std::min<qint64>(kChunkBytes, end - offset));
        char* chunk = buffer.data() + overlap;
        if (!readFully(fd, chunk, length, offset)) {
            region.complete = false;
            break;
        }
        utf8.feed(reinterpret_cast<const unsigned char*>(chunk), length, offset);

        const char* data = buffer.data();
        const size_t size = overlap + length;
        const qint64 base = offset - qint64(overlap); // file offset of data[0]

        // A candidate line left open by the previous chunk ends at the first
        // line feed of this one.
        if (!region.candidates.empty() && region.candidates.back().lineEnd < 0) {
            if (const void* lf = std::memchr(chunk, '\n', length))
                region.candidates.back().lineEnd = offset + (static_cast<const char*>(lf) - chunk);
        }

        hits.clear();
        for (const char* at = data; (at = find(at, data + size, kMemberName, kMemberNameLength)); ++at) {
            const size_t i = size_t(at - data);
            if (i + kMemberNameLength > overlap && opensObject(data, size, i))
                hits.push_back(i);
        }
        for (const char* at = data; (at = find(at, data + size, "\\u", 2)); ++at) {
            const size_t i = size_t(at - data);
            if (i + 2 > overlap && escapeCouldSpellName(data, size, i))
                hits.push_back(i);
        }
        std::sort(hits.begin(), hits.end());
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
        overlap = std::min(kOverlapBytes, size);
        std::memmove(buffer.data(), data + size - overlap, overlap);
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

std::optional<std::vector<char>> readRange(int fd, qint64 start, qint64 end) {
    std::vector<char> bytes(size_t(end - start));
    if (!readFully(fd, bytes.data(), bytes.size(), start))
        return std::nullopt;
    return bytes;
}

} // namespace CodexLogScan
