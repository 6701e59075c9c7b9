#include "platform/audio_output.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>

#include <cstring>

AudioSampleQueue::AudioSampleQueue(QObject* parent) : QIODevice(parent) {
    // Unbuffered: what is queued stays here, so `replace` can drop it.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void AudioSampleQueue::replace(const QByteArray& pcm) {
    m_pending = pcm;
    m_readPosition = 0;
    emit readyRead();
}

void AudioSampleQueue::append(const QByteArray& pcm) {
    // Drop what was read already, so the queue does not grow without end.
    m_pending.remove(0, m_readPosition);
    m_readPosition = 0;
    m_pending.append(pcm);
    emit readyRead();
}

qint64 AudioSampleQueue::bytesAvailable() const {
    return m_pending.size() - m_readPosition + QIODevice::bytesAvailable();
}

qint64 AudioSampleQueue::readData(char* data, qint64 maxSize) {
    const qint64 count = std::min(maxSize, qint64(m_pending.size()) - m_readPosition);
    if (count <= 0) return 0;
    std::memcpy(data, m_pending.constData() + m_readPosition, size_t(count));
    m_readPosition += count;
    return count;
}

qint64 AudioSampleQueue::writeData(const char*, qint64) { return -1; }

bool AudioOutput::supports(const QAudioFormat& format) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    return !device.isNull() && format.isValid() && device.isFormatSupported(format);
}

AudioOutput::AudioOutput(const QAudioFormat& format, QObject* parent) : QObject(parent), m_format(format) {
    if (!supports(format)) return;
    m_sink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
    m_sink->setVolume(0.7);
}

AudioOutput::~AudioOutput() {
    if (m_sink) m_sink->stop();
}

void AudioOutput::play(const QByteArray& pcm) {
    if (!m_sink) return;
    // Not stop and start: a sink started again after a stop stays silent.
    m_queue.replace(pcm);
    if (m_sink->state() == QAudio::StoppedState) m_sink->start(&m_queue);
}

void AudioOutput::enqueue(const QByteArray& pcm) {
    if (!m_sink) return;
    m_queue.append(pcm);
    // A sink that ran dry pulls again on its own once the queue grows; one
    // that stopped (never started, or an error) is started anew.
    if (m_sink->state() == QAudio::StoppedState) m_sink->start(&m_queue);
}
