#include "monitoring/codex_log_scan.h"

#include "monitoring/codex_quota_event.h"

#include <algorithm>
#include <cstring>

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
#if defined(__SSE2__)
                while (i + 16 <= n &&
                       _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))) == 0)
                    i += 16;
#endif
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

// Calls `onName(i)` for each i where the quoted member name starts and
// `onEscape(i)` for each i where a "\u" starts, in increasing order of i.
// This is the reader's hot loop: most of a log is read only by it.
template <typename OnName, typename OnEscape>
void findMarkers(const char* data, size_t size, OnName onName, OnEscape onEscape) {
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen positions at a time: a position can start the name only when
    // its first, second and last bytes match, and an escape only when its
    // two bytes match; the rare positions that pass are checked in full.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i letterR = _mm_set1_epi8('r');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i letterU = _mm_set1_epi8('u');
    for (; i + 16 + kMemberNameLength - 1 <= size; i += 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
        const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + kMemberNameLength - 1));
        unsigned names = unsigned(_mm_movemask_epi8(_mm_and_si128(
            _mm_and_si128(_mm_cmpeq_epi8(first, quote), _mm_cmpeq_epi8(second, letterR)),
            _mm_cmpeq_epi8(last, quote))));
        unsigned escapes = unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(first, backslash), _mm_cmpeq_epi8(second, letterU))));
        while (names | escapes) {
            const unsigned bit = unsigned(__builtin_ctz(names | escapes));
            const unsigned mask = 1u << bit;
            if ((names & mask) && std::memcmp(data + i + bit, kMemberName, kMemberNameLength) == 0)
                onName(i + bit);
            if (escapes & mask)
                onEscape(i + bit);
            names &= ~mask;
            escapes &= ~mask;
        }
    }
#endif
    for (; i < size; ++i) {
        if (data[i] == '"' && i + kMemberNameLength <= size &&
            std::memcmp(data + i, kMemberName, kMemberNameLength) == 0)
            onName(i);
        else if (data[i] == '\\' && i + 1 < size && data[i + 1] == 'u')
            onEscape(i);
    }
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
        findMarkers(
            data, size,
            [&](size_t i) {
                if (i + kMemberNameLength > overlap && opensObject(data, size, i))
                    hits.push_back(i);
            },
            [&](size_t i) {
                if (i + 2 > overlap && escapeCouldSpellName(data, size, i))
                    hits.push_back(i);
            });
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
