#pragma once

#include <QList>
#include <QString>

#include <memory>

class UserDefaults;

// The short sounds of the spider and card collection pages, in the order of
// their outcomes: a run picked up, a move made, a game started or a row dealt
// (or a card drawn that was owned already), an undo, a refusal or failure, a
// win (or a new card drawn).
enum class SoundEffect { select, move, deal, undo, error, victory };

// What the game hub store plays its outcomes through.
class SoundEffectPlayer {
public:
    virtual ~SoundEffectPlayer() = default;
    virtual void play(SoundEffect effect) = 0;
};

// Where synthesized effects go: mono float samples at 44,100 Hz, played after
// whatever is still queued, so effects follow one another in call order.
class SoundEffectsOutput {
public:
    virtual ~SoundEffectsOutput() = default;
    virtual void schedule(const QList<float>& samples) = 0;
};

// Synthesized feedback sounds. Nothing is recorded: each play builds a fresh
// buffer of equally weighted sine partials under a short linear attack and an
// exponential decay. The settings switch "kestova.spider.sound-enabled"
// (read at every play, never written; on when absent) silences them all.
class SoundEffects final : public SoundEffectPlayer {
public:
    using Effect = SoundEffect;

    static constexpr double sampleRate = 44100.0;
    static constexpr const char* enabledKey = "kestova.spider.sound-enabled";

    // The process-wide player over the standard settings and the default
    // audio output (silent when there is none); made on first use.
    static SoundEffects& shared();

    // The default audio output, silent when there is none.
    static std::unique_ptr<SoundEffectsOutput> deviceOutput();

    // `defaults` must outlive the player.
    SoundEffects(UserDefaults& defaults, std::unique_ptr<SoundEffectsOutput> output);
    ~SoundEffects() override;

    void play(Effect effect) override;
    bool isEnabled() const;

    // The effect's samples: 44,100 × its duration frames (truncated), mono.
    static QList<float> makeBuffer(Effect effect);

private:
    UserDefaults& m_defaults;
    std::unique_ptr<SoundEffectsOutput> m_output;
};
