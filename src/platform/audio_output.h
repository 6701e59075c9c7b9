#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QIODevice>
#include <QObject>

#include <memory>

class QAudioSink;

// The bytes an audio output still has to play, read by the sink as it needs
// them. Appending wakes a sink that ran dry.
class AudioSampleQueue final : public QIODevice {
    Q_OBJECT
public:
    explicit AudioSampleQueue(QObject* parent = nullptr);

    // Drops what is queued and queues `pcm` alone.
    void replace(const QByteArray& pcm);
    // Queues `pcm` behind what is still queued.
    void append(const QByteArray& pcm);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QByteArray m_pending;
    qint64 m_readPosition = 0;
};

// One stream of raw PCM to the default audio output. Without an output
// device, or with one that refuses the format, it stays silent: every call
// still succeeds and nothing is played. Never blocks.
class AudioOutput final : public QObject {
    Q_OBJECT
public:
    explicit AudioOutput(const QAudioFormat& format, QObject* parent = nullptr);
    ~AudioOutput() override;

    // Whether the default output took the format; false means silence.
    bool isAvailable() const { return m_sink != nullptr; }
    const QAudioFormat& format() const { return m_format; }
    // Whether the default output device exists and takes `format`.
    static bool supports(const QAudioFormat& format);

    // Plays `pcm` in place of whatever this output has not yet handed to
    // the device (what the device holds already still sounds first).
    void play(const QByteArray& pcm);
    // Plays `pcm` after what this output still has to play.
    void enqueue(const QByteArray& pcm);

private:
    QAudioFormat m_format;
    AudioSampleQueue m_queue;
    std::unique_ptr<QAudioSink> m_sink;
};
