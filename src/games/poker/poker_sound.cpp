/*
 * Synthesizes each table effect as a complete in-memory WAV file. The file is a 44-byte RIFF
 * header followed by 16-bit little-endian mono samples. The samples are a decaying triangle tone,
 * or a sine for win, at the effect's own frequency.
 */
#include "games/poker/poker_sound.h"

#include <QtEndian>

#include <cmath>
#include <numbers>

namespace {

constexpr int kSampleRate = 44100;

void appendUInt32(QByteArray& out, quint32 v) {
    char bytes[4];
    qToLittleEndian(v, bytes);
    out.append(bytes, 4);
}

void appendUInt16(QByteArray& out, quint16 v) {
    char bytes[2];
    qToLittleEndian(v, bytes);
    out.append(bytes, 2);
}

double frequency(PokerSoundEffect effect) {
    switch (effect) {
    case PokerSoundEffect::deal: return 220;
    case PokerSoundEffect::win: return 523.25;
    case PokerSoundEffect::fold: return 140;
    case PokerSoundEffect::chip: return 330;
    }
    return 0;
}

} // namespace

QByteArray makeEffectWAV(PokerSoundEffect effect) {
    const double duration = effect == PokerSoundEffect::win ? 0.24 : 0.12;
    const double f = frequency(effect);
    // n is the sample count, floored. The win effect is twice as long as the others.
    const quint32 n = quint32(std::floor(kSampleRate * duration));

    QByteArray wav;
    wav.reserve(int(44 + 2 * n));
    wav.append("RIFF", 4);
    // The RIFF size counts everything after its own 8-byte preamble: 36 header bytes plus 2 bytes
    // per sample.
    appendUInt32(wav, 36 + 2 * n);
    wav.append("WAVE", 4);
    wav.append("fmt ", 4);
    appendUInt32(wav, 16);
    appendUInt16(wav, 1); // PCM
    appendUInt16(wav, 1); // mono
    appendUInt32(wav, kSampleRate);
    // The byte rate and block align follow from mono 16-bit audio: 2 bytes per sample frame.
    appendUInt32(wav, kSampleRate * 2);
    appendUInt16(wav, 2);
    appendUInt16(wav, 16);
    wav.append("data", 4);
    appendUInt32(wav, 2 * n);

    for (quint32 i = 0; i < n; ++i) {
        const double t = double(i) / kSampleRate;
        // The envelope starts at 0.9 and falls by a factor of e every 0.4 of the effect's
        // duration.
        const double envelope = 0.9 * std::exp(-t / (0.4 * duration));
        double wave;
        if (effect == PokerSoundEffect::win) {
            wave = std::sin(2 * std::numbers::pi * f * t);
        } else {
            const double x = t * f;
            // The triangle wave comes from the fractional phase. At phase 0 it is 0.5 × 4 − 1 =
            // +1, at phase 0.5 it is −1, and it returns to +1 as the phase nears 1.
            wave = std::abs(x - std::floor(x) - 0.5) * 4 - 1; // starts at +1
        }
        const double v = envelope * wave;
        // The value is clamped to [−1, 1] before scaling, so the 16-bit cast stays within range.
        const double scaled = v >= 1 ? 32767.0 : std::max(v, -1.0) * 32767.0;
        appendUInt16(wav, quint16(qint16(scaled)));
    }
    return wav;
}
