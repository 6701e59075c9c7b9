/*
 * Exercises AudioSampleQueue, a QIODevice that hands out appended bytes in order and emits
 * readyRead on each append. It also exercises AudioOutput, whose calls must not fail whether or
 * not the machine can play the format.
 */
#include "platform/audio_output.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

TEST(AudioSampleQueue, ReadsAppendedBytesInOrderAndWakesTheReader) {
    AudioSampleQueue queue;
    QSignalSpy wakes(&queue, &QIODevice::readyRead);
    queue.append("abc");
    EXPECT_EQ(queue.read(2), "ab");
    queue.append("def");
    // One readyRead per append, whatever reads happen in between: two appends, a count of 2.
    EXPECT_EQ(wakes.count(), 2);
    // After 2 of the first 6 bytes are read, "c" plus "def" remain, 4 bytes.
    EXPECT_EQ(queue.bytesAvailable(), 4);
    EXPECT_EQ(queue.read(10), "cdef");
    // Drained: the reader gets nothing until more comes.
    EXPECT_EQ(queue.read(10), "");
    queue.append("g");
    EXPECT_EQ(queue.read(10), "g");
}

TEST(AudioSampleQueue, ReplaceDropsWhatWasQueued) {
    AudioSampleQueue queue;
    queue.append("abcdef");
    EXPECT_EQ(queue.read(2), "ab");
    queue.replace("xy");
    EXPECT_EQ(queue.read(10), "xy");
}

// Whatever the machine's audio (in CI usually none), playing never fails.
TEST(AudioOutput, PlaysOrStaysSilent) {
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    AudioOutput output(format);
    EXPECT_EQ(output.isAvailable(), AudioOutput::supports(format));
    // 882 bytes of mono Int16 at 44100 Hz are 441 samples, 10 ms of silence.
    const QByteArray silence(882, '\0');
    output.enqueue(silence);
    output.enqueue(silence);
    output.play(silence);
    QAudioFormat invalid;
    // A default QAudioFormat is invalid, so this output is never available, yet enqueue must still
    // be accepted.
    AudioOutput refused(invalid);
    EXPECT_FALSE(refused.isAvailable());
    refused.enqueue(silence);
}

} // namespace
