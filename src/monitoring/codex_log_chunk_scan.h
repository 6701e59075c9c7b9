#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <vector>

// The byte-level pass of the Codex log scan: in one pass over each chunk it
// checks that the bytes are UTF-8 and finds where a "rate_limits" member or
// a \u escape that could spell part of its name starts: the load of a
// name's last bytes is the block the UTF-8 check takes, and a block of ASCII
// needs no more. It uses AVX2 where the processor has it (with the UTF-8
// check done by table lookups too), else SSE2; both give the same results.
namespace CodexLogChunkScan {

inline constexpr char kMemberName[] = "\"rate_limits\"";
inline constexpr size_t kMemberNameLength = sizeof kMemberName - 1;
// Bytes of the previous chunk that a chunk must have in front of it: a
// marker cut by the chunk boundary is then seen whole, and the UTF-8 check
// sees the bytes before the chunk.
inline constexpr size_t kOverlapBytes = 64;

// Streaming UTF-8 check (well-formed sequences only: no overlong forms, no
// surrogates, nothing above U+10FFFF) that remembers the first bad byte.
class Utf8Validator {
public:
    // Checks `n` bytes at `p`, which sit at file offset `base`.
    void feed(const unsigned char* p, size_t n, qint64 base);
    // Takes up the state after the three bytes before `p` (at file offset
    // `offset`), which must be UTF-8 as far as they go but for the last
    // (checked by other means).
    void resumeAfter(const unsigned char* p, qint64 offset);
    qint64 errorAt() const { return m_errorAt; }
    bool failed() const { return m_errorAt >= 0; }
    // Whether the bytes so far end inside a sequence; meaningful only while
    // no bad byte was found.
    bool midSequence() const { return m_need != 0; }

private:
    bool start(unsigned char c);

    int m_need = 0;
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
    qint64 m_errorAt = -1;
};

enum class Instructions { baseline, avx2 };
// AVX2 when this processor has it.
Instructions best();

// Scans `data` of `size` bytes whose first `overlap` bytes (at least
// kOverlapBytes) were part of the previous chunk and whose byte 0 sits at
// file offset `base`. The new bytes go through `utf8`; `hits` receives, in
// increasing order, each position where a member name that opens an object
// or a \u escape that could spell part of the name starts and ends in the
// new bytes. Running out of bytes while checking counts as a hit.
void scanChunk(const char* data, size_t size, size_t overlap, qint64 base, Utf8Validator& utf8,
               std::vector<size_t>& hits, Instructions instructions = best());

} // namespace CodexLogChunkScan
