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

void Utf8Validator::resync(const unsigned char* p) {
    m_need = 0;
    m_low = 0x80;
    m_high = 0xBF;
    // The last lead byte among the three before `p`, if its sequence is
    // still open.
    for (int back = 1; back <= 3; ++back) {
        const unsigned char c = p[-back];
        if (c < 0x80)
            return;
        if (c < 0xC0)
            continue; // a continuation byte: its lead lies further back
        const int continuations = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        if (continuations < back)
            return; // complete
        start(c);
        m_need = continuations - (back - 1);
        if (back > 1) {
            m_low = 0x80; // the range limits only the first continuation
            m_high = 0xBF;
        }
        return;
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

// The UTF-8 check of 32 bytes given the 32 before them, by table lookups on
// the high and low halves of each byte pair (after Keiser and Lemire,
// "Validating UTF-8 In Less Than One Instruction Per Byte", 2021).
constexpr uint8_t kTooShort = 1 << 0;
constexpr uint8_t kTooLong = 1 << 1;
constexpr uint8_t kOverlong3 = 1 << 2;
constexpr uint8_t kTooLarge = 1 << 3;
constexpr uint8_t kSurrogate = 1 << 4;
constexpr uint8_t kOverlong2 = 1 << 5;
constexpr uint8_t kTooLarge1000 = 1 << 6;
constexpr uint8_t kOverlong4 = 1 << 6;
constexpr uint8_t kTwoConts = 1 << 7;
constexpr uint8_t kCarry = kTooShort | kTooLong | kTwoConts;

KD_AVX2 __m256i table(uint8_t a0, uint8_t a1, uint8_t a2, uint8_t a3, uint8_t a4, uint8_t a5, uint8_t a6,
                      uint8_t a7, uint8_t a8, uint8_t a9, uint8_t a10, uint8_t a11, uint8_t a12, uint8_t a13,
                      uint8_t a14, uint8_t a15) {
    return _mm256_setr_epi8(char(a0), char(a1), char(a2), char(a3), char(a4), char(a5), char(a6), char(a7),
                            char(a8), char(a9), char(a10), char(a11), char(a12), char(a13), char(a14), char(a15),
                            char(a0), char(a1), char(a2), char(a3), char(a4), char(a5), char(a6), char(a7),
                            char(a8), char(a9), char(a10), char(a11), char(a12), char(a13), char(a14), char(a15));
}

struct Utf8Tables {
    __m256i byte1High, byte1Low, byte2High, incompleteLimit;
};

KD_AVX2 Utf8Tables utf8Tables() {
    Utf8Tables t;
    t.byte1High = table(kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
                        kTwoConts, kTwoConts, kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort,
                        kTooShort | kOverlong3 | kSurrogate, kTooShort | kTooLarge | kTooLarge1000 | kOverlong4);
    t.byte1Low = table(kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry,
                       kCarry | kTooLarge, kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
                       kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
                       kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
                       kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
                       kCarry | kTooLarge | kTooLarge1000 | kSurrogate, kCarry | kTooLarge | kTooLarge1000,
                       kCarry | kTooLarge | kTooLarge1000);
    t.byte2High = table(kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
                        kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
                        kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
                        kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
                        kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge, kTooShort, kTooShort,
                        kTooShort, kTooShort);
    // A block ends inside a sequence when one of its last three bytes leads
    // a sequence longer than the bytes left.
    t.incompleteLimit = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, char(0xF0 - 1), char(0xE0 - 1),
                                         char(0xC0 - 1));
    return t;
}

// The bytes of `block` shifted in from the end of `previous`, by `n`.
template <int n>
KD_AVX2 __m256i before(__m256i block, __m256i previous) {
    return _mm256_alignr_epi8(block, _mm256_permute2x128_si256(previous, block, 0x21), 16 - n);
}

KD_AVX2 __m256i highNibbles(__m256i v) { return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F)); }

KD_AVX2 __m256i utf8Errors(const Utf8Tables& t, __m256i block, __m256i previous) {
    const __m256i prev1 = before<1>(block, previous);
    const __m256i special = _mm256_and_si256(
        _mm256_and_si256(_mm256_shuffle_epi8(t.byte1High, highNibbles(prev1)),
                         _mm256_shuffle_epi8(t.byte1Low, _mm256_and_si256(prev1, _mm256_set1_epi8(0x0F)))),
        _mm256_shuffle_epi8(t.byte2High, highNibbles(block)));
    const __m256i third = _mm256_subs_epu8(before<2>(block, previous), _mm256_set1_epi8(char(0xE0 - 0x80)));
    const __m256i fourth = _mm256_subs_epu8(before<3>(block, previous), _mm256_set1_epi8(char(0xF0 - 0x80)));
    const __m256i mustContinue = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(char(0x80)));
    return _mm256_xor_si256(mustContinue, special);
}

KD_AVX2 void scanAvx2(const char* data, size_t size, size_t overlap, qint64 base, Utf8Validator& utf8,
                      std::vector<size_t>& hits) {
    static const Utf8Tables tables = utf8Tables();
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    const __m256i quote = _mm256_set1_epi8('"');
    const __m256i letterR = _mm256_set1_epi8('r');
    const __m256i backslash = _mm256_set1_epi8('\\');
    const __m256i letterU = _mm256_set1_epi8('u');
    bool checking = !utf8.failed();
    __m256i previous = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + overlap - 32));
    __m256i incomplete = _mm256_subs_epu8(previous, tables.incompleteLimit);
    __m256i errors = _mm256_setzero_si256();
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
        if (!checking)
            continue;
        if (_mm256_movemask_epi8(last) == 0) {
            errors = _mm256_or_si256(errors, incomplete); // a sequence cut short by ASCII
            incomplete = _mm256_setzero_si256();
        } else {
            errors = _mm256_or_si256(errors, utf8Errors(tables, last, previous));
            incomplete = _mm256_subs_epu8(last, tables.incompleteLimit);
        }
        previous = last;
        if (!_mm256_testz_si256(errors, errors)) {
            // Find the first bad byte from this block on, one byte at a time.
            checking = false;
            utf8.resync(bytes + i + kLag);
            utf8.feed(bytes + i + kLag, size - (i + kLag), base + qint64(i + kLag));
        }
    }
    if (checking)
        utf8.resync(bytes + i + kLag);
    scanRest(data, size, overlap, base, i, checking ? i + kLag : size, utf8, hits);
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
