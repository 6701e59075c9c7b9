#pragma once

#include "games/poker/poker_sound.h"

#include <QObject>

#include <map>
#include <memory>

class AudioOutput;

// Plays the table's four effects through the default audio output. Each
// effect is synthesized once and kept with its own output, so different
// effects may sound together while a repeated one plays again. Without an
// audio output (or one that refuses the format) the effect stays silent.
class PokerSoundPlayer final : public QObject, public PokerSoundOutput {
    Q_OBJECT
public:
    // The process-wide player, made on the first request to play (it lives
    // as long as the application object).
    static PokerSoundPlayer& shared();

    explicit PokerSoundPlayer(QObject* parent = nullptr);
    ~PokerSoundPlayer() override;

    void playPokerSound(PokerSoundEffect effect) override;
    bool hasPlayer(PokerSoundEffect effect) const { return m_players.count(effect) > 0; }

private:
    struct Player;
    std::map<PokerSoundEffect, std::unique_ptr<Player>> m_players;
};
