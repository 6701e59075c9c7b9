/*
 * Paints a repeatable picture for one card. The collection kind plus the card's key (or its id) is
 * hashed into the seed of a single ArtRandom stream. The title's words pick up to two motifs from
 * a fixed table, or one of four fallback shapes, and the premiere year picks an era and the
 * horizon height. Sky, sun or moon, ground and era texture go straight onto one RGB image; the
 * motifs go on a separate transparent layer, which is blurred for dramas, composited, and finished
 * with a vignette. Every random draw comes from that one stream in a fixed order, so reordering or
 * adding a draw anywhere changes the art of every card.
 */
#include "card_art/card_art.h"

#include "card_art/card_art_shapes.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// 64-bit FNV-1a: each byte is xored into the hash, then the hash is multiplied by the FNV prime,
// wrapping modulo 2^64. An empty array returns the starting value unchanged.
quint64 fnv1a(const QByteArray& bytes) {
    quint64 hash = 0xCBF29CE484222325ull;
    for (const char c : bytes) {
        hash ^= quint8(c);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// The look of a decade.
enum class Era { film, video, flat, neon };

// Each bound is an exclusive upper year: 1999 is film, 2000 video, 2019 flat, and 2020 or later
// neon. Any year before 2000, including zero or a negative one, counts as film.
Era eraOf(int year) {
    if (year < 2000) return Era::film;
    if (year < 2010) return Era::video;
    if (year < 2020) return Era::flat;
    return Era::neon;
}

// Where a shape goes: across the land below the horizon, over the whole
// sky, or as a thing in the picture (the lead one in the middle, a second
// one smaller in an upper corner).
enum class Place { land, sky, thing };

using Draw = void (*)(QPainter&, const QRectF&, const Palette&, ArtRandom&);

// What a word brings to the picture: the hue it leans to, whether it
// belongs to the night, and the shape it draws where.
struct Motif {
    // A base hue in degrees. hsl() wraps it, so paletteFor may add offsets such as +180 or +140
    // freely.
    double hue;
    bool night;
    Place place;
    Draw draw;
};

// The frame of the picture and where its horizon lies.
struct Scene {
    QRectF frame;
    // A y coordinate in the frame's pixels; sky fills above it and ground below it.
    double horizon;
};

// Every word the catalogs' titles use that has a shape of its own. Other
// words fall back to a shape chosen from the card's number.
const QHash<QString, Motif>& motifs() {
    // Keys must be lower-case a–z only, because cardArtWords lowercases titles and splits on
    // anything else. Several words share a draw function (clock/tower, night/pocket/midnight,
    // tide/river/ferry/harbor). renderCardArt keeps one motif per draw function, so "Clock Tower"
    // yields a single clock. The table is built once, on first call.
    static const QHash<QString, Motif> table{
        {"lantern", {28, true, Place::thing, drawLanterns}},    {"fox", {22, false, Place::thing, drawFox}},
        {"night", {235, true, Place::sky, drawStars}},        {"market", {12, false, Place::thing, drawMarket}},
        {"paper", {42, false, Place::thing, drawPaper}},        {"comet", {205, true, Place::thing, drawComet}},
        {"tide", {192, false, Place::land, drawWaves}},        {"clock", {38, false, Place::thing, drawClock}},
        {"tower", {30, false, Place::thing, drawClock}},        {"moss", {100, false, Place::land, drawGreenery}},
        {"knight", {115, false, Place::thing, drawKnight}},     {"cloud", {205, false, Place::thing, drawClouds}},
        {"bakery", {32, false, Place::thing, drawBread}},       {"iron", {210, false, Place::thing, drawIron}},
        {"kite", {8, false, Place::thing, drawKite}},           {"boy", {20, false, Place::thing, drawKite}},
        {"winter", {200, false, Place::sky, drawSnow}},       {"orchard", {10, false, Place::land, drawOrchard}},
        {"pocket", {275, true, Place::sky, drawStars}},       {"planet", {265, true, Place::thing, drawPlanet}},
        {"echo", {28, false, Place::thing, drawEchoes}},        {"library", {26, false, Place::thing, drawShelves}},
        {"salt", {40, false, Place::land, drawRoad}},          {"road", {38, false, Place::land, drawRoad}},
        {"glass", {185, false, Place::thing, drawGlass}},       {"whale", {200, false, Place::thing, drawWhale}},
        {"thunder", {262, true, Place::thing, drawThunder}},    {"teahouse", {25, false, Place::thing, drawTeacup}},
        {"river", {188, false, Place::land, drawWaves}},       {"ledger", {40, false, Place::thing, drawLedger}},
        {"north", {215, false, Place::land, drawRails}},       {"station", {215, false, Place::land, drawRails}},
        {"stories", {30, false, Place::thing, drawPaper}},      {"silk", {330, false, Place::thing, drawSilk}},
        {"lane", {25, false, Place::thing, drawSilk}},          {"rooftop", {120, false, Place::land, drawRooftops}},
        {"garden", {105, false, Place::land, drawGreenery}},   {"lighthouse", {205, true, Place::thing, drawLighthouse}},
        {"clinic", {180, false, Place::thing, drawLighthouse}}, {"old", {20, false, Place::thing, drawKiln}},
        {"kiln", {18, false, Place::thing, drawKiln}},          {"midnight", {230, true, Place::sky, drawStars}},
        {"ferry", {210, true, Place::land, drawWaves}},        {"bamboo", {95, false, Place::land, drawBamboo}},
        {"court", {90, false, Place::thing, drawCourt}},        {"second", {340, false, Place::thing, drawBlossoms}},
        {"spring", {335, false, Place::thing, drawBlossoms}},   {"signal", {220, true, Place::thing, drawSignalTower}},
        {"letters", {40, false, Place::thing, drawLetters}},    {"tea", {95, false, Place::land, drawTerraces}},
        {"mountain", {110, false, Place::land, drawTerraces}}, {"harbor", {205, true, Place::land, drawWaves}},
        {"lights", {45, true, Place::thing, drawLanterns}},
    };
    return table;
}

// Used when no title word is in the table. The seed that also starts the card's random stream
// picks one of the four shapes by remainder, so a card keeps the same fallback across runs.
const Motif& fallbackMotif(quint64 seed) {
    static const Motif shapes[] = {{200, false, Place::land, drawWaves}, {110, false, Place::land, drawMountains}, {330, false, Place::thing, drawSilk},
                                   {40, false, Place::thing, drawEchoes}};
    return shapes[seed % std::size(shapes)];
}

// Every colour comes from one hue. The era fixes saturation and sky lightness, anime cards gain
// 0.12 saturation up to 1, and night darkens the sky. For example, a film anime night card gets
// saturation 0.32 + 0.12 = 0.44 and skyLight 0.2, so skyTop has lightness 0.08 and saturation
// about 0.35. Exactly three random draws are taken, in this order: sky hue, ground hue, second
// hue.
Palette paletteFor(double hue, bool night, Era era, bool anime, ArtRandom& r) {
    // The decade's look: faded warm film, soft early video, clean flat
    // colour, deep neon.
    double saturation = 0.6, skyLight = 0.72;
    switch (era) {
    case Era::film: saturation = 0.32; skyLight = 0.7; break;
    case Era::video: saturation = 0.5; skyLight = 0.76; break;
    case Era::flat: saturation = 0.62; skyLight = 0.8; break;
    case Era::neon: saturation = 0.85; skyLight = 0.42; break;
    }
    if (anime) saturation = std::min(1.0, saturation + 0.12);
    // This runs after the anime step, so at night only the saturation keeps the era's value.
    if (night) skyLight = era == Era::neon ? 0.14 : 0.2;
    // At night the sky hue centres on 230 whatever the motif. By day it sits opposite the motif
    // hue, so a fox (hue 22) gets a sky near 202.
    const double skyHue = night ? 230 + r.between(-15, 15) : hue + 180 + r.between(-30, 30);
    Palette c;
    c.skyTop = hsl(skyHue, saturation * 0.8, skyLight - 0.12);
    // The 0.9 cap keeps a flat-era day horizon (0.8 + 0.1) from going any whiter.
    c.skyBottom = hsl(night ? skyHue + 30 : hue + 20, saturation * 0.7, std::min(0.9, skyLight + (night ? 0.12 : 0.1)));
    c.groundTop = hsl(hue + r.between(-20, 20), saturation * 0.6, night ? 0.22 : 0.48);
    c.groundBottom = hsl(hue, saturation * 0.6, night ? 0.1 : 0.3);
    // These floors keep the main and second colours vivid on faded film cards: saturation 0.32
    // rises to 0.45 and to 0.4 respectively.
    c.main = hsl(hue, std::max(0.45, saturation), 0.5);
    c.second = hsl(hue + 140 + r.between(-20, 20), std::max(0.4, saturation), 0.55);
    // light and ink are left out of the warm cast below, so highlights and outlines keep their own
    // hue.
    c.light = hsl(hue + 10, 0.9, era == Era::film ? 0.8 : 0.72);
    c.ink = hsl(hue, 0.35, 0.12);
    // Red is scaled by 1.06, raised by 0.04 and capped at 1; blue is cut by 10%. For example, red
    // 0.5 becomes 0.57.
    if (era == Era::film) {  // a warm cast over everything
        for (QColor* colour : {&c.skyTop, &c.skyBottom, &c.groundTop, &c.groundBottom, &c.main, &c.second})
            *colour = QColor::fromRgbF(std::min(1.0f, colour->redF() * 1.06f + 0.04f), colour->greenF(),
                                       colour->blueF() * 0.9f);
    }
    return c;
}

// Fills only the area above the horizon with the vertical gradient, then draws a sun (day) or a
// crescent moon (night) inside a halo. The sun's colours take the hue of light. One random draw
// sets the body's horizontal position.
void paintSky(QPainter& p, const Scene& s, const Palette& c, bool night, int year, ArtRandom& r) {
    QLinearGradient sky(s.frame.topLeft(), QPointF(s.frame.left(), s.horizon));
    sky.setColorAt(0, c.skyTop);
    sky.setColorAt(1, c.skyBottom);
    p.fillRect(QRectF(s.frame.left(), s.frame.top(), s.frame.width(), s.horizon - s.frame.top()), sky);
    // Sun or moon: higher for later years, as if the collection's day runs on.
    const double t = std::clamp((year - 1990) / 35.0, 0.0, 1.0);
    // The body's height above the horizon runs from a quarter of the sky (1990 or earlier) to
    // three quarters (2025 or later). For 2000, t = 10/35 ≈ 0.29, so the body sits about 39% of
    // the sky's height above the horizon.
    const QPointF at(s.frame.left() + s.frame.width() * r.between(0.18, 0.82), s.horizon - (s.horizon - s.frame.top()) * (0.25 + 0.5 * t));
    // At 384 px wide the sun's radius is about 50 px and the moon's about 31 px; the halo's radius
    // is three times that.
    const double rad = s.frame.width() * (night ? 0.08 : 0.13);
    QRadialGradient halo(at, rad * 3);
    halo.setColorAt(0, night ? QColor(255, 250, 230, 120) : hsl(c.light.hslHueF() * 360, 1, 0.85, 0.7));
    halo.setColorAt(1, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(at, rad * 3, rad * 3);
    p.setBrush(night ? QColor(250, 245, 225) : hsl(c.light.hslHueF() * 360, 1, 0.88));
    p.drawEllipse(at, rad, rad);
    if (night) {
        // A slightly smaller disk in skyTop, shifted right and up, is painted over the moon to
        // leave a crescent.
        p.setBrush(c.skyTop);
        p.drawEllipse(at + QPointF(rad * 0.45, -rad * 0.2), rad * 0.85, rad * 0.85);  // a crescent
    }
}

// Mirrors the sky fill: a gradient from groundTop at the horizon to groundBottom at the frame's
// bottom.
void paintGround(QPainter& p, const Scene& s, const Palette& c) {
    QLinearGradient ground(QPointF(s.frame.left(), s.horizon), s.frame.bottomLeft());
    ground.setColorAt(0, c.groundTop);
    ground.setColorAt(1, c.groundBottom);
    p.fillRect(QRectF(s.frame.left(), s.horizon, s.frame.width(), s.frame.bottom() - s.horizon), ground);
}

// Draws texture over sky and ground only; it runs before the motif layer, so shapes cover it. Film
// takes four random draws per speck; the other eras take none.
void paintEra(QPainter& p, const Scene& s, Era era, ArtRandom& r) {
    switch (era) {
    case Era::film: {
        // Sparse grain and a few dust flecks.
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 260; ++i) {
            // A nonzero draw gives a white speck and a zero gives a black one; alpha is 18 plus a
            // second draw.
            const int shade = r.below(2) ? 255 : 0;
            p.setBrush(QColor(shade, shade, shade, 18 + r.below(20)));
            p.drawEllipse(QPointF(s.frame.left() + s.frame.width() * r.unit(), s.frame.top() + s.frame.height() * r.unit()),
                          0.8, 0.8);
        }
        break;
    }
    case Era::video:
        // Faint scan lines.
        p.setPen(QPen(QColor(0, 0, 0, 16), 1));
        // A 1-px line at alpha 16 every 4 pixels, about 144 lines on a 576-px card.
        for (double y = s.frame.top(); y < s.frame.bottom(); y += 4) p.drawLine(QPointF(s.frame.left(), y), QPointF(s.frame.right(), y));
        break;
    case Era::flat: break;
    case Era::neon: {
        // A glowing grid on the ground.
        p.setPen(QPen(QColor(255, 80, 200, 90), 1.5));
        for (int i = 0; i <= 8; ++i) {
            // Squaring i/8 bunches the lines toward the horizon, as perspective would. The first
            // line sits 1/64 of the ground's depth below it, the fourth a quarter, and the last at
            // the bottom.
            const double t = std::pow(i / 8.0, 2);
            const double y = s.horizon + (s.frame.bottom() - s.horizon) * t;
            p.drawLine(QPointF(s.frame.left(), y), QPointF(s.frame.right(), y));
        }
        // Thirteen lines fan out from the horizon, where they are 4% of the width apart, to the
        // bottom, where they are 30% apart. The outer lines run past the frame and are clipped by
        // the image.
        for (int i = -6; i <= 6; ++i)
            p.drawLine(QPointF(s.frame.center().x() + i * s.frame.width() * 0.04, s.horizon),
                       QPointF(s.frame.center().x() + i * s.frame.width() * 0.3, s.frame.bottom()));
        break;
    }
    }
}

void paintFinish(QPainter& p, const Scene& s, bool anime) {
    // A vignette, and for the dramas the wide screen's bands.
    QRadialGradient vignette(s.frame.center(), s.frame.height() * 0.75);
    vignette.setColorAt(0.55, Qt::transparent);
    vignette.setColorAt(1, QColor(0, 0, 0, anime ? 70 : 120));
    p.fillRect(s.frame, vignette);
    // Each drama band is 6% of the height, about 35 px at 576. They are painted last, so nothing
    // covers them.
    if (!anime) {
        const double band = s.frame.height() * 0.06;
        p.fillRect(QRectF(s.frame.left(), s.frame.top(), s.frame.width(), band), QColor(8, 8, 10));
        p.fillRect(QRectF(s.frame.left(), s.frame.bottom() - band, s.frame.width(), band), QColor(8, 8, 10));
    }
}

// A box blur of `radius` pixels, twice over, for the soft look.
void softenLayer(QImage& image, int radius) {
    const int w = image.width(), h = image.height();
    // One scratch buffer, sized for the longer side, holds an unblurred copy of the current row or
    // column. Each output pixel therefore averages original neighbours, not ones already blurred.
    QList<QRgb> line(std::max(w, h));
    // at(i) returns a reference to the i-th pixel of a row or a column, so one routine blurs both
    // directions.
    auto blurLine = [&](auto at, int length) {
        for (int i = 0; i < length; ++i) line[i] = at(i);
        for (int i = 0; i < length; ++i) {
            int a = 0, r = 0, g = 0, b = 0, n = 0;
            // The window is clipped at both ends and n counts only the pixels inside it, so edge
            // pixels average fewer neighbours rather than reading out of range. Radius 2 gives 5
            // pixels in the interior and 3 at an end.
            for (int k = std::max(0, i - radius); k <= std::min(length - 1, i + radius); ++k, ++n) {
                a += qAlpha(line[k]);
                r += qRed(line[k]);
                g += qGreen(line[k]);
                b += qBlue(line[k]);
            }
            // Integer division truncates each channel. Alpha is averaged together with the colour
            // channels, which suits the premultiplied layer this is run on.
            at(i) = qRgba(r / n, g / n, b / n, a / n);
        }
    };
    // Each pass blurs rows, then columns. Two box passes give a softer, tent-shaped falloff than
    // one.
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            blurLine([row](int x) -> QRgb& { return row[x]; }, w);
        }
        // Columns are reached through scanLine for each pixel, because a column is not contiguous
        // in memory.
        for (int x = 0; x < w; ++x)
            blurLine([&image, x](int y) -> QRgb& { return reinterpret_cast<QRgb*>(image.scanLine(y))[x]; }, h);
    }
}

}  // namespace

// Prefers the original title, then the title. A card with neither yields an empty list, which
// sends renderCardArt to its fallback motif.
QStringList cardArtWords(const CollectibleCard& card) {
    // Splitting happens after lowercasing, so only ASCII a–z survive inside words. Digits,
    // apostrophes and accented letters all split words: "Café" gives "caf", and "Fox's" gives
    // "fox" and "s".
    static const QRegularExpression separators(QStringLiteral("[^a-z]+"));
    static const QStringList small{QStringLiteral("the"), QStringLiteral("of"), QStringLiteral("from"), QStringLiteral("a"),
                                   QStringLiteral("an"), QStringLiteral("and")};
    QStringList words;
    for (const QString& word : card.originalTitle.value_or(card.title.value_or(QString())).toLower().split(separators, Qt::SkipEmptyParts))
        if (!small.contains(word)) words.append(word);
    return words;
}

QImage renderCardArt(CardCollectionKind kind, const CollectibleCard& card, QSize size) {
    // Every kind except drama is treated as anime: crisp shapes, stronger saturation, a lighter
    // vignette and no bands.
    const bool anime = kind != CardCollectionKind::drama;
    // The seed text joins the kind's raw value with the card's key, or its number when the key is
    // absent. The same card therefore gets different art in two collections.
    const QByteArray identity =
        (cardCollectionKindRawValue(kind) + QLatin1Char('/') + card.key.value_or(QString::number(card.id))).toUtf8();
    ArtRandom random(fnv1a(identity));
    // A card with no premiere year is drawn as a 2000 card: video era, with the horizon about 63%
    // of the way down.
    const int year = int(card.premiereYear.value_or(2000));
    const Era era = eraOf(year);

    // The first two words with shapes of their own choose the picture; the
    // first one leads (its hue).
    QList<const Motif*> chosen;
    // Lookup runs in title order. A word is skipped once two motifs are chosen, or when its draw
    // function is already in use, so "Midnight Night Fox" picks midnight's stars and the fox.
    for (const QString& word : cardArtWords(card)) {
        auto found = motifs().constFind(word);
        if (found == motifs().constEnd() || chosen.size() == 2) continue;
        if (std::none_of(chosen.begin(), chosen.end(), [&](const Motif* m) { return m->draw == found->draw; }))
            chosen.append(&*found);
    }
    // The fallback's seed equals the random stream's seed, but choosing it takes no draw from the
    // stream.
    if (chosen.isEmpty()) chosen.append(&fallbackMotif(fnv1a(identity)));
    bool night = false;
    for (const Motif* m : chosen) night = night || m->night;
    // Only the first chosen motif sets the hue; a second one adds its shape and its night flag.
    const double hue = chosen.first()->hue + random.between(-8, 8);
    const Palette palette = paletteFor(hue, night, era, anime, random);

    // The fill with skyTop gives any pixel the sky and ground rectangles leave uncovered a fitting
    // colour.
    QImage image(size, QImage::Format_RGB32);
    image.fill(palette.skyTop);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Scene scene{QRectF(QPointF(0, 0), QSizeF(size)), 0};
    // The horizon sits lower for older cards, higher for newer ones.
    scene.horizon = size.height() * (0.68 - 0.16 * std::clamp((year - 1990) / 35.0, 0.0, 1.0)) + random.between(-12, 12);
    // The order sets both the layering and the sequence of random draws: sky, then ground, then
    // era texture.
    paintSky(p, scene, palette, night, year, random);
    paintGround(p, scene, palette);
    paintEra(p, scene, era, random);

    const double w = size.width(), h = size.height();
    // Land across the bottom, sky over the top, the lead thing in the
    // middle and a second one smaller in an upper corner. Anime cards draw
    // them crisp; drama cards in soft focus.
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    // Shapes go on their own transparent premultiplied layer, so dramas can blur them without
    // blurring the background.
    layer.fill(Qt::transparent);
    {
        // This scope ends the painter before softenLayer touches the layer's pixels and before the
        // layer is drawn.
        QPainter shapes(&layer);
        shapes.setRenderHint(QPainter::Antialiasing);
        // The land box starts 12% of the height above the horizon, so land shapes rise into the
        // sky.
        const QRectF land(0, scene.horizon - h * 0.12, w, h - scene.horizon + h * 0.12);
        const QRectF sky(0, 0, w, scene.horizon);
        bool leadPlaced = false;
        // Sky shapes are drawn first, land shapes over them, and things on top. Within each place,
        // motifs keep title order.
        for (Place place : {Place::sky, Place::land, Place::thing}) {
            for (const Motif* motif : chosen) {
                if (motif->place != place) continue;
                QRectF box = place == Place::land ? land : place == Place::sky ? sky : QRectF();
                if (place == Place::thing) {
                    // Drawn for every thing, the lead included, so the stream advances the same
                    // way whatever the placement.
                    const bool left = random.unit() < 0.5;
                    // The first thing, from either motif, takes the large central box. A later one
                    // goes to the box in the upper left or upper right corner.
                    box = !leadPlaced ? QRectF(w * 0.1, h * 0.22, w * 0.8, h * 0.62)
                                      : QRectF(left ? w * 0.04 : w * 0.5, h * 0.06, w * 0.46, h * 0.34);
                    leadPlaced = true;
                }
                motif->draw(shapes, box, palette, random);
            }
        }
    }
    // Dramas get a radius-2 blur, applied twice, and the layer is then drawn at 90% opacity.
    if (!anime) softenLayer(layer, 2);
    p.setOpacity(anime ? 1.0 : 0.9);
    p.drawImage(0, 0, layer);
    p.setOpacity(1);
    paintFinish(p, scene, anime);
    return image;
}
