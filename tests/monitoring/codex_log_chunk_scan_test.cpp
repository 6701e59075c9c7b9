/*
 * Checks the chunked log scan against simpler references. Random log-like text, some of it made
 * invalid, goes through scanChunk in chunks of random size. Its UTF-8 verdict is compared with a
 * validator fed one byte at a time, and its wide pass with the baseline pass. The scan helper
 * keeps one Utf8Validator for the whole text and carries the last kOverlapBytes of each chunk into
 * the next, so sequences and markers cut by a chunk border must be judged as if the text came
 * whole. Hit indexes come back relative to the buffer and are turned into file offsets with each
 * chunk's base.
 */
#include "monitoring/codex_log_chunk_scan.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace CodexLogChunkScan;

namespace {

// What one chunked scan yields: the hits, plus the validator's errorAt and midSequence as they
// stand after the last chunk; the tests read a negative errorAt as no invalid byte.
struct Outcome {
    std::vector<qint64> hits; // file offsets
    qint64 errorAt = -1;
    bool midSequence = false;
};

// Scans `text` in chunks of `chunk` bytes as the reader does: each chunk
// behind the last kOverlapBytes of the one before (line feeds at first).
Outcome scan(const std::string& text, size_t chunk, Instructions instructions) {
    Outcome outcome;
    // Room for the carried overlap followed by one chunk.
    std::vector<char> buffer(kOverlapBytes + chunk);
    std::memset(buffer.data(), '\n', kOverlapBytes);
    Utf8Validator utf8;
    std::vector<size_t> hits;
    for (size_t offset = 0; offset < text.size(); offset += chunk) {
        const size_t length = std::min(chunk, text.size() - offset);
        std::memcpy(buffer.data() + kOverlapBytes, text.data() + offset, length);
        const size_t size = kOverlapBytes + length;
        // Buffer index i stands for file offset base + i. With chunk 100, the second pass has
        // offset 100, so index kOverlapBytes maps back to offset 100 and the overlap bytes map to
        // the offsets they came from; for the first chunk base is negative.
        const qint64 base = qint64(offset) - qint64(kOverlapBytes);
        hits.clear();
        // The same validator goes into every call, so its state spans chunk borders.
        scanChunk(buffer.data(), size, kOverlapBytes, base, utf8, hits, instructions);
        for (const size_t i : hits)
            outcome.hits.push_back(base + qint64(i));
        // Keeps the newest kOverlapBytes of the stream; when the last chunk is shorter than the
        // overlap, part of the old overlap moves forward with it.
        std::memmove(buffer.data(), buffer.data() + size - kOverlapBytes, kOverlapBytes);
    }
    outcome.errorAt = utf8.errorAt();
    outcome.midSequence = utf8.midSequence();
    return outcome;
}

// The first byte at which `text` stops being UTF-8, taken one byte at a time.
qint64 firstBadByte(const std::string& text, bool* midSequence) {
    Utf8Validator one;
    // Feeding stops once the validator fails, so errorAt is the first failing offset and later
    // bytes cannot change it.
    for (size_t i = 0; i < text.size() && !one.failed(); ++i)
        one.feed(reinterpret_cast<const unsigned char*>(text.data()) + i, 1, qint64(i));
    *midSequence = one.midSequence();
    return one.errorAt();
}

// Log-like text with markers, escapes and characters of every length, and
// now and then a byte that breaks UTF-8.
std::string randomText(QRandomGenerator& random, size_t length, bool breakIt) {
    // The pieces include markers with and without spacing, a null payload, an escaped letter at
    // the key's start, a broken escape, multi-byte characters and line feeds, so random joins put
    // each of them at every chunk position.
    static const char* const pieces[] = {
        "plain words ", "\"rate_limits\":{\"primary\":", "\"rate_limits\" : {", "\"rate_limits\":null",
        "\\u0072ate", "\\u00e9", "\\uZZ", "最近的变更 ", "é", "😀", "\n", "{\"timestamp\":\"2026-01-01T00:00:00.000Z\"",
        "\xed\x9f\xbf", "\xf4\x8f\xbf\xbf", "\xef\xbf\xbd"};
    static const char* const breakers[] = {"\x80", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe4\xb8",
                                           "\xff", "\xf0\x8f\xbf\xbf", "\xe0\x9f\xbf", "\xc3",
                                           "\xc1\xbf", "\xf5\x80\x80\x80", "\xf8\x88\x80\x80\x80"};
    std::string text;
    while (text.size() < length)
        text += pieces[random.bounded(int(std::size(pieces)))];
    // One breaker goes in at a random byte position, which may land inside a multi-byte character
    // of the text around it.
    if (breakIt)
        text.insert(size_t(random.bounded(int(text.size()))), breakers[random.bounded(int(std::size(breakers)))]);
    return text;
}

// Odd rounds carry a breaker; chunk sizes of 1 to 699 bytes, one-byte chunks included, make
// sequences straddle borders.
TEST(CodexLogChunkScanTest, BaselinePassAgreesWithAByteByByteCheck) {
    QRandomGenerator random(20261216);
    for (int round = 0; round < 400; ++round) {
        const std::string text = randomText(random, size_t(random.bounded(1, 3000)), round % 2 == 1);
        const size_t chunk = size_t(random.bounded(1, 700));
        bool midSequence = false;
        const qint64 expectedError = firstBadByte(text, &midSequence);
        const Outcome baseline = scan(text, chunk, Instructions::baseline);
        EXPECT_EQ(baseline.errorAt, expectedError) << "round " << round;
        // The state at the end is compared only when no error was found, since the reference stops
        // feeding at the first failure.
        if (expectedError < 0) {
            EXPECT_EQ(baseline.midSequence, midSequence) << "round " << round;
        }
    }
}

TEST(CodexLogChunkScanTest, WidePassAgreesWithTheBaseline) {
    // Without AVX2 there is no second pass to compare.
    if (best() != Instructions::avx2)
        GTEST_SKIP() << "this processor has no AVX2: only the baseline pass runs here";
    QRandomGenerator random(20261216);
    for (int round = 0; round < 400; ++round) {
        const std::string text = randomText(random, size_t(random.bounded(1, 3000)), round % 2 == 1);
        const size_t chunk = size_t(random.bounded(1, 700));
        const Outcome baseline = scan(text, chunk, Instructions::baseline);
        const Outcome wide = scan(text, chunk, Instructions::avx2);
        // Hits must match in number, order and offset.
        EXPECT_EQ(wide.hits, baseline.hits) << "round " << round;
        EXPECT_EQ(wide.errorAt, baseline.errorAt) << "round " << round;
        if (baseline.errorAt < 0) {
            EXPECT_EQ(wide.midSequence, baseline.midSequence) << "round " << round;
        }
    }
}

TEST(CodexLogChunkScanTest, FindsMarkersThatCanMakeALineAnEvent) {
    const struct {
        const char* text;
        std::vector<qint64> hits;
    } cases[] = {
        {"{\"rate_limits\":{}}", {1}},
        {"{\"rate_limits\" :\t{}}", {1}},
        {"{\"rate_limits\":null}", {}},
        {"{\"rate_limits\"", {1}}, // cut off: parsed to be safe
        {"{\"\\u0072ate_limits\":{}}", {2}},
        {"\\u00e9 \\u0041", {}},
        {"\\u", {0}},
    };
    // When best() is the baseline, the same pass simply runs twice.
    for (const auto& c : cases)
        for (const Instructions instructions : {Instructions::baseline, best()})
            EXPECT_EQ(scan(c.text, 4096, instructions).hits, c.hits) << c.text;
}

} // namespace
