#include "games/poker/poker_sound_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QPointer>
#include <QtEndian>

namespace {

constexpr int kWavHeaderSize = 44;

// The format written in our own WAV header.
QAudioFormat formatOf(const QByteArray& wav) {
    QAudioFormat format;
    if (wav.size() < kWavHeaderSize) return format;
    const auto* bytes = reinterpret_cast<const uchar*>(wav.constData());
    if (qFromLittleEndian<quint16>(bytes + 20) != 1 || qFromLittleEndian<quint16>(bytes + 34) != 16)
        return format;
    format.setChannelCount(qFromLittleEndian<quint16>(bytes + 22));
    format.setSampleRate(int(qFromLittleEndian<quint32>(bytes + 24)));
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

} // namespace

struct PokerSoundPlayer::Player {
    QByteArray samples;
    QBuffer buffer;
    std::unique_ptr<QAudioSink> sink;
};

PokerSoundPlayer& PokerSoundPlayer::shared() {
    static QPointer<PokerSoundPlayer> instance;
    if (!instance) instance = new PokerSoundPlayer(QCoreApplication::instance());
    return *instance;
}

PokerSoundPlayer::PokerSoundPlayer(QObject* parent) : QObject(parent) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return;
    for (PokerSoundEffect effect : kAllPokerSoundEffects) {
        const QByteArray wav = makeEffectWAV(effect);
        const QAudioFormat format = formatOf(wav);
        if (!format.isValid() || !device.isFormatSupported(format)) continue;
        auto player = std::make_unique<Player>();
        player->samples = wav.mid(kWavHeaderSize);
        player->buffer.setData(player->samples);
        if (!player->buffer.open(QIODevice::ReadOnly)) continue;
        player->sink = std::make_unique<QAudioSink>(device, format);
        player->sink->setVolume(0.7);
        m_players.emplace(effect, std::move(player));
    }
}

PokerSoundPlayer::~PokerSoundPlayer() {
    for (auto& [effect, player] : m_players) player->sink->stop();
}

void PokerSoundPlayer::playPokerSound(PokerSoundEffect effect) {
    const auto it = m_players.find(effect);
    if (it == m_players.end()) return;
    Player& player = *it->second;
    if (player.sink->state() != QAudio::StoppedState) player.sink->stop();
    player.buffer.seek(0);
    player.sink->start(&player.buffer);
}
