#include "monitoring/codex_log_chunk_scan.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KD_X86 1
#endif

namespace CodexLogChunkScan {

void Utf8Validator::feed(const unsigned char* p, size_t n, qint64 base) {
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

bool Utf8Validator::start(unsigned char c) {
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

namespace {

// Marker starts are looked for this many bytes ahead of the bytes whose
// UTF-8 is checked, so one load of the name's last byte serves both.
constexpr size_t kLag = kMemberNameLength - 1;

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

// Checks the candidates of one block: bit b of `names` or `escapes` stands
// for position `at` + b.
void takeHits(const char* data, size_t size, size_t overlap, size_t at, quint64 names, quint64 escapes,
              std::vector<size_t>& hits) {
    while (names | escapes) {
        const int bit = __builtin_ctzll(names | escapes);
        const quint64 mask = quint64(1) << bit;
        const size_t i = at + size_t(bit);
        if ((names & mask) && i + kMemberNameLength > overlap &&
            std::memcmp(data + i, kMemberName, kMemberNameLength) == 0 && opensObject(data, size, i))
            hits.push_back(i);
        else if ((escapes & mask) && i + 2 > overlap && escapeCouldSpellName(data, size, i))
            hits.push_back(i);
        names &= ~mask;
        escapes &= ~mask;
    }
}

// Positions from `i` to the end, one at a time; the UTF-8 check takes the
// bytes from `checked` on.
void scanRest(const char* data, size_t size, size_t overlap, qint64 base, size_t i, size_t checked,
              Utf8Validator& utf8, std::vector<size_t>& hits) {
    for (; i < size; ++i) {
        if (data[i] == '"' && i + kMemberNameLength <= size)
            takeHits(data, size, overlap, i, 1, 0, hits);
        else if (data[i] == '\\' && i + 1 < size && data[i + 1] == 'u')
            takeHits(data, size, overlap, i, 0, 1, hits);
    }
    if (checked < size)
        utf8.feed(reinterpret_cast<const unsigned char*>(data) + checked, size - checked, base + qint64(checked));
}

void scanBaseline(const char* data, size_t size, size_t overlap, qint64 base, Utf8Validator& utf8,
                  std::vector<size_t>& hits) {
    size_t i = overlap - kLag;
#if defined(__SSE2__)
    // Sixteen positions at a time: a position can start the name only when
    // its first, second and last bytes match, and an escape only when its
    // two bytes match. The load of the name's last bytes is the block the
    // UTF-8 check takes; a block of ASCII outside a sequence needs no more.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i letterR = _mm_set1_epi8('r');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i letterU = _mm_set1_epi8('u');
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    for (; i + kLag + 16 <= size; i += 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
        const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + kLag));
        const unsigned names = unsigned(_mm_movemask_epi8(_mm_and_si128(
            _mm_and_si128(_mm_cmpeq_epi8(first, quote), _mm_cmpeq_epi8(second, letterR)),
            _mm_cmpeq_epi8(last, quote))));
        const unsigned escapes = unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(first, backslash), _mm_cmpeq_epi8(second, letterU))));
        if (names | escapes)
            takeHits(data, size, overlap, i, names, escapes, hits);
        if (_mm_movemask_epi8(last) != 0 || utf8.midSequence())
            utf8.feed(bytes + i + kLag, 16, base + qint64(i + kLag));
    }
#endif
    scanRest(data, size, overlap, base, i, i + kLag, utf8, hits);
}

#if defined(KD_X86)

#define KD_AVX2 __attribute__((target("avx2")))

KD_AVX2 void scanAvx2(const char* data, size_t size, size_t overlap, qint64 base, Utf8Validator& utf8,
                      std::vector<size_t>& hits) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    const __m256i quote = _mm256_set1_epi8('"');
    const __m256i letterR = _mm256_set1_epi8('r');
    const __m256i backslash = _mm256_set1_epi8('\\');
    const __m256i letterU = _mm256_set1_epi8('u');
    size_t i = overlap - kLag;
    for (; i + kLag + 32 <= size; i += 32) {
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 1));
        const __m256i last = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + kLag));
        const quint64 names = quint32(_mm256_movemask_epi8(_mm256_and_si256(
            _mm256_and_si256(_mm256_cmpeq_epi8(first, quote), _mm256_cmpeq_epi8(second, letterR)),
            _mm256_cmpeq_epi8(last, quote))));
        const quint64 escapes = quint32(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(first, backslash), _mm256_cmpeq_epi8(second, letterU))));
        if (names | escapes)
            takeHits(data, size, overlap, i, names, escapes, hits);
        // A block of ASCII outside a sequence needs no more checking.
        if (_mm256_movemask_epi8(last) != 0 || utf8.midSequence())
            utf8.feed(bytes + i + kLag, 32, base + qint64(i + kLag));
    }
    scanRest(data, size, overlap, base, i, i + kLag, utf8, hits);
}

#endif

} // namespace

Instructions best() {
#if defined(KD_X86)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 ? Instructions::avx2 : Instructions::baseline;
#else
    return Instructions::baseline;
#endif
}

void scanChunk(const char* data, size_t size, size_t overlap, qint64 base, Utf8Validator& utf8,
               std::vector<size_t>& hits, Instructions instructions) {
#if defined(KD_X86)
    if (instructions == Instructions::avx2) {
        scanAvx2(data, size, overlap, base, utf8, hits);
        return;
    }
#endif
    scanBaseline(data, size, overlap, base, utf8, hits);
}

} // namespace CodexLogChunkScan
