/*
 * Declares what card pictures are painted with: a seeded, repeatable 64-bit random generator, a
 * colour set for one picture, a hue/saturation/lightness colour helper and a family of shape
 * painters that share one signature. Each painter takes the QPainter, the box to fill, the palette
 * and the generator by reference. The painters draw from one shared ArtRandom, whose state
 * advances on every draw. So a picture repeats exactly only when the same seed is used and the
 * shapes are called in the same order.
 */
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

#include <algorithm>

// The pieces the card pictures are painted with: a fixed random sequence,
// the colours of one picture, and the shapes the words of a title draw.

// A fixed random sequence (splitmix64), the same on every machine.
class ArtRandom {
public:
    // The seed is the whole starting state, so two generators built with equal seeds return
    // identical sequences.
    explicit ArtRandom(quint64 seed) : m_state(seed) {}
    quint64 next() {
        // The state steps by a fixed odd constant, wrapping modulo 2^64, so it passes through
        // every 64-bit value before repeating. The shifts and multiplies below then scatter those
        // steps into well-mixed output.
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, 1).
    double unit() { return double(next() >> 11) / double(1ull << 53); }
    // For example, between(2, 6) with unit() = 0.25 gives 2 + 4 * 0.25 = 3; high itself is never
    // returned when high > low.
    double between(double low, double high) { return low + (high - low) * unit(); }
    // n below 1 is treated as 1, so below(0) returns 0. below(5) returns a remainder from 0 to 4.
    int below(int n) { return int(next() % quint64(std::max(1, n))); }

private:
    // Only next() changes this. unit, between and below each call next() exactly once, so each
    // consumes one step of the sequence.
    quint64 m_state;
};

// The colours of one picture.
struct Palette {
    QColor skyTop, skyBottom, groundTop, groundBottom, main, second, light, ink;
};

// A colour by hue (degrees, any), saturation and lightness (0 to 1).
QColor hsl(double hue, double saturation, double lightness, double alpha = 1);

// The shapes; each fills the box it is given.
void drawLanterns(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawFox(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawMarket(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawComet(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawPaper(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawWaves(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawClock(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawKnight(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawGreenery(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawOrchard(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawBamboo(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawMountains(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawTerraces(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawClouds(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawBread(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawKite(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawIron(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawSnow(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawPlanet(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawEchoes(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawShelves(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawRoad(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawWhale(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawGlass(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawThunder(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawTeacup(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawLedger(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawRails(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawSilk(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawRooftops(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawLighthouse(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawKiln(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawCourt(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawBlossoms(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawSignalTower(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawLetters(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
void drawStars(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r);
