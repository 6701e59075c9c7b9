/*
 * Builds one audio output per effect when constructed, keeping the synthesized samples without
 * their WAV header. Playing looks up the effect and hands its samples to that effect's output. An
 * effect gets no entry, and so stays silent, when AudioOutput rejects its format or its output
 * reports itself unavailable.
 */
#include "games/poker/poker_sound_player.h"

#include "platform/audio_output.h"

#include <QAudioFormat>
#include <QCoreApplication>
#include <QPointer>
#include <QtEndian>

namespace {

constexpr int kWavHeaderSize = 44;

// The format written in our own WAV header.
QAudioFormat formatOf(const QByteArray& wav) {
    QAudioFormat format;
    // A header that is too short, or not 16-bit PCM, gives a default-constructed format.
    if (wav.size() < kWavHeaderSize) return format;
    const auto* bytes = reinterpret_cast<const uchar*>(wav.constData());
    // The offsets follow the 44-byte header that makeEffectWAV writes: format code at 20, channels
    // at 22, sample rate at 24 and bits per sample at 34.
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
    std::unique_ptr<AudioOutput> output;
};

PokerSoundPlayer& PokerSoundPlayer::shared() {
    // The QPointer becomes null when the application object deletes the player, so a later call
    // makes a new one.
    static QPointer<PokerSoundPlayer> instance;
    if (!instance) instance = new PokerSoundPlayer(QCoreApplication::instance());
    return *instance;
}

PokerSoundPlayer::PokerSoundPlayer(QObject* parent) : QObject(parent) {
    for (PokerSoundEffect effect : kAllPokerSoundEffects) {
        const QByteArray wav = makeEffectWAV(effect);
        const QAudioFormat format = formatOf(wav);
        if (!AudioOutput::supports(format)) continue;
        auto player = std::make_unique<Player>();
        // Only the PCM data is kept, since the format already carries what the header said.
        player->samples = wav.mid(kWavHeaderSize);
        player->output = std::make_unique<AudioOutput>(format);
        if (player->output->isAvailable()) m_players.emplace(effect, std::move(player));
    }
}

PokerSoundPlayer::~PokerSoundPlayer() = default;

void PokerSoundPlayer::playPokerSound(PokerSoundEffect effect) {
    const auto it = m_players.find(effect);
    if (it != m_players.end()) it->second->output->play(it->second->samples);
}
