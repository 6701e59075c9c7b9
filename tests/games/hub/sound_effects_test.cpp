#include "games/hub/sound_effects.h"

#include "platform/user_defaults.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/eventually.h"

#include <cmath>
#include <numbers>

namespace {

using Effect = SoundEffect;

class RecordingOutput final : public SoundEffectsOutput {
public:
    explicit RecordingOutput(QList<QList<float>>& scheduled) : m_scheduled(scheduled) {}
    void schedule(const QList<float>& samples) override { m_scheduled.append(samples); }

private:
    QList<QList<float>>& m_scheduled;
};

class SoundEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        defaults = std::make_unique<UserDefaults>(folder.filePath("user-defaults.json"));
        effects = std::make_unique<SoundEffects>(*defaults, std::make_unique<RecordingOutput>(scheduled));
    }

    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults;
    QList<QList<float>> scheduled;
    std::unique_ptr<SoundEffects> effects;
};

TEST_F(SoundEffectsTest, EffectsSoundUnlessTheSwitchIsStoredOff) {
    effects->play(Effect::select);
    ASSERT_EQ(scheduled.size(), 1);
    EXPECT_EQ(scheduled[0], SoundEffects::makeBuffer(Effect::select));

    defaults->setValue(SoundEffects::enabledKey, false);
    EXPECT_FALSE(effects->isEnabled());
    effects->play(Effect::victory);
    EXPECT_EQ(scheduled.size(), 1);

    defaults->setValue(SoundEffects::enabledKey, true);
    effects->play(Effect::victory);
    EXPECT_EQ(scheduled.size(), 2);
}

TEST_F(SoundEffectsTest, EffectsAreQueuedInCallOrder) {
    effects->play(Effect::move);
    effects->play(Effect::error);
    effects->play(Effect::move);
    ASSERT_EQ(scheduled.size(), 3);
    EXPECT_EQ(scheduled[0], SoundEffects::makeBuffer(Effect::move));
    EXPECT_EQ(scheduled[1], SoundEffects::makeBuffer(Effect::error));
    EXPECT_EQ(scheduled[2], scheduled[0]);
}

// 44,100 × D truncated: select and move end in a half and lose it; 1.15 in
// double precision makes victory one frame short of the decimal product.
TEST(SoundEffectsBuffer, FrameCountsAreTruncated) {
    const std::pair<Effect, qsizetype> table[] = {
        {Effect::select, 1984}, {Effect::move, 3748},  {Effect::deal, 4851},
        {Effect::undo, 6174},   {Effect::error, 5292}, {Effect::victory, 50714},
    };
    for (const auto& [effect, frames] : table) {
        const QList<float> buffer = SoundEffects::makeBuffer(effect);
        EXPECT_EQ(buffer.size(), frames) << int(effect);
        EXPECT_EQ(buffer.value(0), 0.0f) << int(effect);  // the attack starts at zero
        const float peak = std::abs(*std::max_element(buffer.begin(), buffer.end(),
                                                      [](float a, float b) { return std::abs(a) < std::abs(b); }));
        EXPECT_GT(peak, 0.0f);
        EXPECT_LE(peak, 0.22f);
    }
}

TEST(SoundEffectsBuffer, SamplesFollowTheEnvelopeAndPartials) {
    // A frame of `move` past the attack: both partials, equal weight, decayed.
    const QList<float> move = SoundEffects::makeBuffer(Effect::move);
    const int i = 1000;
    const double t = i / 44100.0, p = t / 0.085;
    const double s = std::sin(2 * std::numbers::pi * 520 * t) + std::sin(2 * std::numbers::pi * 780 * t);
    EXPECT_FLOAT_EQ(move[i], float(std::exp(-5.0 * p) * 1.0 * s / 2) * 0.20f);

    // Early in the victory chord only the first note sounds, at a quarter of
    // the level it would have alone; the attack is still rising.
    const QList<float> victory = SoundEffects::makeBuffer(Effect::victory);
    const int j = 2000;  // p ≈ 0.039 < 0.075
    const double tj = j / 44100.0, pj = tj / 1.15;
    const double single = std::sin(2 * std::numbers::pi * 523.25 * tj);
    EXPECT_FLOAT_EQ(victory[j], float(std::exp(-1.35 * pj) * std::min(28 * pj, 1.0) * single / 4) * 0.22f);
    // Past the last entry (p > 0.225) all four notes sound.
    const int k = 12000;
    const double tk = k / 44100.0, pk = tk / 1.15;
    double chord = 0;
    for (double f : {523.25, 659.25, 783.99, 1046.5}) chord += std::sin(2 * std::numbers::pi * f * tk);
    EXPECT_FLOAT_EQ(victory[k], float(std::exp(-1.35 * pk) * chord / 4) * 0.22f);
}

// Whatever the machine's audio (in CI usually none), playing never fails or blocks.
TEST_F(SoundEffectsTest, DeviceOutputPlaysOrStaysSilent) {
    SoundEffects device(*defaults, SoundEffects::deviceOutput());
    QElapsedTimer timer;
    timer.start();
    device.play(Effect::select);
    device.play(Effect::deal);
    // Only a play that waits on the device is at fault, not a busy machine
    // slow to start its audio: the bound is the tests' deadline.
    EXPECT_LT(timer.elapsed(), kTestDeadlineMs);
}

} // namespace
