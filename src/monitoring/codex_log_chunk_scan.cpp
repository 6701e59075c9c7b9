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

void Utf8Validator::resumeAfter(const unsigned char* p, qint64 offset) {
    m_low = 0x80;
    m_high = 0xBF;
    if (p[-1] >= 0xC0) {
        // A byte that can start no sequence is found only by what follows
        // it, which may never be looked at.
        if (!start(p[-1]))
            m_errorAt = offset - 1;
    } else if (p[-2] >= 0xE0)
        m_need = p[-2] >= 0xF0 ? 2 : 1;
    else if (p[-3] >= 0xF0)
        m_need = 1;
    else
        m_need = 0;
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

// What one load of a block tells: bit b stands for the block's byte b.
struct BlockMasks {
    quint64 names = 0;    // can start the member name (first, second and last bytes match)
    quint64 escapes = 0;  // start "\u"
    bool nonAscii = false; // among the bytes the UTF-8 check takes
};

// The scan over whole blocks, written once for every vector width. `Blocks`
// gives the width, the masks of the block at a position and the UTF-8 check
// of a block. Marker starts are looked for kLag bytes ahead of the bytes
// whose UTF-8 is checked, so that the load of a name's last bytes is the
// block the check takes; a block of ASCII outside a sequence needs no more.
template <typename Blocks>
void scanBlocks(const char* data, size_t size, size_t overlap, qint64 base, Utf8Validator& utf8,
                std::vector<size_t>& hits) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    size_t i = overlap - kLag;
    if constexpr (Blocks::kWidth > 0) {
        for (; i + kLag + Blocks::kWidth <= size; i += Blocks::kWidth) {
            const BlockMasks masks = Blocks::masks(data + i);
            if (masks.names | masks.escapes)
                takeHits(data, size, overlap, i, masks.names, masks.escapes, hits);
            if ((masks.nonAscii || utf8.midSequence()) && !utf8.failed())
                Blocks::checkUtf8(bytes + i + kLag, base + qint64(i + kLag), utf8);
        }
    }
    // Positions from `i` to the end, one at a time.
    const size_t checked = i + kLag;
    for (; i < size; ++i) {
        if (data[i] == '"' && i + kMemberNameLength <= size)
            takeHits(data, size, overlap, i, 1, 0, hits);
        else if (data[i] == '\\' && i + 1 < size && data[i + 1] == 'u')
            takeHits(data, size, overlap, i, 0, 1, hits);
    }
    if (checked < size)
        utf8.feed(bytes + checked, size - checked, base + qint64(checked));
}

// Without vectors: one position at a time.
struct ScalarBlocks {
    static constexpr size_t kWidth = 0;
    static BlockMasks masks(const char*) { return {}; }
    static void checkUtf8(const unsigned char*, qint64, Utf8Validator&) {}
};

#if defined(__SSE2__)
// Part of every x86-64 processor. It has no byte table lookup, so a block
// with non-ASCII bytes is checked one byte at a time.
struct Sse2Blocks {
    static constexpr size_t kWidth = 16;

    static BlockMasks masks(const char* at) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
        const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + kLag));
        const __m128i names = _mm_and_si128(
            _mm_and_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8('"')), _mm_cmpeq_epi8(second, _mm_set1_epi8('r'))),
            _mm_cmpeq_epi8(last, _mm_set1_epi8('"')));
        const __m128i escapes =
            _mm_and_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8('\\')), _mm_cmpeq_epi8(second, _mm_set1_epi8('u')));
        return {quint16(_mm_movemask_epi8(names)), quint16(_mm_movemask_epi8(escapes)), _mm_movemask_epi8(last) != 0};
    }

    static void checkUtf8(const unsigned char* block, qint64 offset, Utf8Validator& utf8) {
        utf8.feed(block, kWidth, offset);
    }
};
#else
using Sse2Blocks = ScalarBlocks;
#endif

#if defined(KD_X86)

#define KD_AVX2 __attribute__((target("avx2")))

// Thirty-two bytes at a time, and the UTF-8 check of a block by table
// lookups: each byte is judged with the three before it, which sit in
// memory (a chunk has kOverlapBytes in front of it), so a block needs no
// state carried from the one before.
struct Avx2Blocks {
    static constexpr size_t kWidth = 32;

    KD_AVX2 static __m256i load(const void* at) { return _mm256_loadu_si256(static_cast<const __m256i*>(at)); }

    KD_AVX2 static BlockMasks masks(const char* at) {
        const __m256i first = load(at);
        const __m256i second = load(at + 1);
        const __m256i last = load(at + kLag);
        const __m256i names = _mm256_and_si256(_mm256_and_si256(_mm256_cmpeq_epi8(first, _mm256_set1_epi8('"')),
                                                                _mm256_cmpeq_epi8(second, _mm256_set1_epi8('r'))),
                                               _mm256_cmpeq_epi8(last, _mm256_set1_epi8('"')));
        const __m256i escapes = _mm256_and_si256(_mm256_cmpeq_epi8(first, _mm256_set1_epi8('\\')),
                                                 _mm256_cmpeq_epi8(second, _mm256_set1_epi8('u')));
        return {quint32(_mm256_movemask_epi8(names)), quint32(_mm256_movemask_epi8(escapes)),
                _mm256_movemask_epi8(last) != 0};
    }

    // The byte pairs that break UTF-8, as bits looked up from the high and
    // low half of the first byte and the high half of the second; a pair is
    // bad when all three lookups share a bit.
    static constexpr char kTooShort = 1 << 0;  // lead then no continuation
    static constexpr char kTooLong = 1 << 1;   // ASCII then continuation
    static constexpr char kOverlong3 = 1 << 2; // E0 then 80..9F
    static constexpr char kTooLarge = 1 << 3;  // F4 then 90..BF, or F5..FF
    static constexpr char kSurrogate = 1 << 4; // ED then A0..BF
    static constexpr char kOverlong2 = 1 << 5; // C0 or C1
    static constexpr char kTooLarge1000 = 1 << 6; // F5..FF then 80..8F
    static constexpr char kOverlong4 = 1 << 6; // F0 then 80..8F
    static constexpr char kTwoContinuations = char(1 << 7);
    static constexpr char kCarry = kTooShort | kTooLong | kTwoContinuations;

    KD_AVX2 static __m256i lookup(__m256i nibbles, const __m256i& table) {
        return _mm256_shuffle_epi8(table, nibbles);
    }

    KD_AVX2 static __m256i table(char b0, char b1, char b2, char b3, char b4, char b5, char b6, char b7, char b8,
                                 char b9, char b10, char b11, char b12, char b13, char b14, char b15) {
        return _mm256_setr_epi8(b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15, b0, b1, b2, b3,
                                b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15);
    }

    KD_AVX2 static bool isUtf8(const unsigned char* block) {
        const __m256i input = load(block);
        const __m256i prev1 = load(block - 1);
        const __m256i prev2 = load(block - 2);
        const __m256i prev3 = load(block - 3);
        const __m256i lowNibble = _mm256_set1_epi8(0x0F);
        const __m256i firstHigh = lookup(
            _mm256_and_si256(_mm256_srli_epi16(prev1, 4), lowNibble),
            table(kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTwoContinuations,
                  kTwoContinuations, kTwoContinuations, kTwoContinuations, kTooShort | kOverlong2, kTooShort,
                  kTooShort | kOverlong3 | kSurrogate, kTooShort | kTooLarge | kTooLarge1000 | kOverlong4));
        const char large = kCarry | kTooLarge | kTooLarge1000;
        const __m256i firstLow =
            lookup(_mm256_and_si256(prev1, lowNibble),
                   table(kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry,
                         kCarry | kTooLarge, large, large, large, large, large, large, large, large,
                         large | kSurrogate, large, large));
        const char continuation = kTooLong | kOverlong2 | kTwoContinuations;
        const __m256i secondHigh = lookup(
            _mm256_and_si256(_mm256_srli_epi16(input, 4), lowNibble),
            table(kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
                  continuation | kOverlong3 | kTooLarge1000 | kOverlong4, continuation | kOverlong3 | kTooLarge,
                  continuation | kSurrogate | kTooLarge, continuation | kSurrogate | kTooLarge, kTooShort, kTooShort,
                  kTooShort, kTooShort));
        const __m256i special = _mm256_and_si256(_mm256_and_si256(firstHigh, firstLow), secondHigh);
        // A byte two after a three- or four-byte lead, or three after a
        // four-byte lead, must be a continuation: its 0x80 bit is then set
        // in `special` exactly when it is one.
        const __m256i mustContinue =
            _mm256_and_si256(_mm256_or_si256(_mm256_subs_epu8(prev2, _mm256_set1_epi8(char(0xE0 - 0x80))),
                                             _mm256_subs_epu8(prev3, _mm256_set1_epi8(char(0xF0 - 0x80)))),
                             _mm256_set1_epi8(char(0x80)));
        return _mm256_testz_si256(_mm256_xor_si256(special, mustContinue), _mm256_xor_si256(special, mustContinue));
    }

    KD_AVX2 static void checkUtf8(const unsigned char* block, qint64 offset, Utf8Validator& utf8) {
        if (isUtf8(block)) {
            utf8.resumeAfter(block + kWidth, offset + qint64(kWidth));
        } else {
            // Rare: find the exact byte one at a time.
            utf8.resumeAfter(block, offset);
            utf8.feed(block, kWidth, offset);
        }
    }
};

// Every call inlined, so the blocks' vector code is compiled into this one
// function with the instruction set it may use.
KD_AVX2 __attribute__((flatten)) void scanAvx2(const char* data, size_t size, size_t overlap, qint64 base,
                                               Utf8Validator& utf8, std::vector<size_t>& hits) {
    scanBlocks<Avx2Blocks>(data, size, overlap, base, utf8, hits);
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
    scanBlocks<Sse2Blocks>(data, size, overlap, base, utf8, hits);
}

} // namespace CodexLogChunkScan
