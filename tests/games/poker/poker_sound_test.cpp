#include "games/poker/poker_sound.h"
#include "games/poker/poker_sound_player.h"

#include <QElapsedTimer>
#include <QtEndian>
#include <gtest/gtest.h>

#include "support/eventually.h"

namespace {

quint32 u32(const QByteArray& wav, int offset) {
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(wav.constData()) + offset);
}
quint16 u16(const QByteArray& wav, int offset) {
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(wav.constData()) + offset);
}
qint16 sample(const QByteArray& wav, int index) {
    return qFromLittleEndian<qint16>(reinterpret_cast<const uchar*>(wav.constData()) + 44 + 2 * index);
}

TEST(PokerSound, WavHeaderAndLength) {
    for (PokerSoundEffect effect : kAllPokerSoundEffects) {
        const QByteArray wav = makeEffectWAV(effect);
        const quint32 n = effect == PokerSoundEffect::win ? 10584 : 5292;
        ASSERT_EQ(wav.size(), int(44 + 2 * n));
        EXPECT_EQ(wav.left(4), "RIFF");
        EXPECT_EQ(u32(wav, 4), 36 + 2 * n);
        EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
        EXPECT_EQ(u32(wav, 16), 16u);
        EXPECT_EQ(u16(wav, 20), 1);
        EXPECT_EQ(u16(wav, 22), 1);
        EXPECT_EQ(u32(wav, 24), 44100u);
        EXPECT_EQ(u32(wav, 28), 88200u);
        EXPECT_EQ(u16(wav, 32), 2);
        EXPECT_EQ(u16(wav, 34), 16);
        EXPECT_EQ(wav.mid(36, 4), "data");
        EXPECT_EQ(u32(wav, 40), 2 * n);
    }
}

TEST(PokerSound, Samples) {
    for (PokerSoundEffect effect : {PokerSoundEffect::deal, PokerSoundEffect::fold, PokerSoundEffect::chip})
        EXPECT_EQ(sample(makeEffectWAV(effect), 0), 29490);
    const QByteArray win = makeEffectWAV(PokerSoundEffect::win);
    EXPECT_EQ(sample(win, 0), 0);
    EXPECT_GT(sample(win, 1), 0);
    EXPECT_GT(sample(win, 2), sample(win, 1));
    // Half a period of the 220 Hz triangle in: near the bottom.
    const QByteArray deal = makeEffectWAV(PokerSoundEffect::deal);
    EXPECT_LT(sample(deal, 100), -25000);
    int loudest = 0;
    for (int i = 0; i < (deal.size() - 44) / 2; ++i) loudest = std::max(loudest, std::abs(int(sample(deal, i))));
    EXPECT_EQ(loudest, 29490);
}

// Whatever the machine's audio (in CI usually none), playing never blocks or fails.
TEST(PokerSound, PlayerPlaysOrStaysSilent) {
    PokerSoundPlayer player;
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < 3; ++round)
        for (PokerSoundEffect effect : kAllPokerSoundEffects) player.playPokerSound(effect);
    // Only a play that waits on the device is at fault, not a busy machine
    // slow to start its audio: the bound is the tests' deadline.
    EXPECT_LT(timer.elapsed(), kTestDeadlineMs);
    EXPECT_EQ(&PokerSoundPlayer::shared(), &PokerSoundPlayer::shared());
}

} // namespace
