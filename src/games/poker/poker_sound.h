#pragma once

#include <QByteArray>

#include <array>

enum class PokerSoundEffect { deal, win, fold, chip };

inline constexpr std::array<PokerSoundEffect, 4> kAllPokerSoundEffects{
    PokerSoundEffect::deal, PokerSoundEffect::win, PokerSoundEffect::fold, PokerSoundEffect::chip};

// The complete WAV file (PCM, mono, 16-bit, 44,100 Hz) of one effect: a short
// decaying triangle tone, or a sine for `win`. Synthesized, never read from disk.
QByteArray makeEffectWAV(PokerSoundEffect effect);

// Where the table sends its sounds; the engine calls it only while its sound
// switch is on.
class PokerSoundOutput {
public:
    virtual ~PokerSoundOutput() = default;
    // Plays the effect from its beginning. Never fails or blocks.
    virtual void playPokerSound(PokerSoundEffect effect) = 0;
};
