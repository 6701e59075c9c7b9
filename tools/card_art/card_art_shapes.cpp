/*
 * Paints each motif into a box given by renderCardArt, using the palette's colours and the card's
 * ArtRandom stream. All draw functions share the Draw signature, so the motif table can point at
 * any of them. Each function sets the pen and brush it needs. Those that translate or rotate wrap
 * the change in save and restore, so no transform leaks to the next shape. Positions and sizes
 * scale from the box, apart from a few fixed-pixel details. How many random draws a function
 * takes, and in what order, fixes every later draw for the same card. hsl turns a hue in degrees,
 * with clamped saturation and lightness, into the QColor used throughout.
 */
#include "card_art/card_art_shapes.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

// The hue is wrapped by fmod after adding 360, so −20 becomes 340 and 500 becomes 140. Saturation
// and lightness are clamped to 0–1, so callers may add offsets freely. Alpha is passed through
// unclamped.
QColor hsl(double hue, double saturation, double lightness, double alpha) {
    return QColor::fromHslF(float(std::fmod(hue + 360.0, 360.0) / 360.0), float(std::clamp(saturation, 0.0, 1.0)),
                            float(std::clamp(lightness, 0.0, 1.0)), float(alpha));
}

// The lantern count is 3 plus r.below(3). The string sags from the box's top-left to its
// top-right, and lanterns sit at evenly spaced fractions of its length, (i + 0.5)/count; four
// lanterns sit at 12.5%, 37.5%, 62.5% and 87.5%.
void drawLanterns(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    const int count = 3 + r.below(3);
    QPainterPath string;
    string.moveTo(box.left(), box.top() + box.height() * 0.1);
    string.quadTo(box.center().x(), box.top() + box.height() * 0.35, box.right(), box.top() + box.height() * 0.1);
    p.setPen(QPen(c.ink, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(string);
    for (int i = 0; i < count; ++i) {
        const QPointF at = string.pointAtPercent((i + 0.5) / count);
        const double rx = box.width() * r.between(0.07, 0.1), ry = rx * 1.3;
        // Each lantern hangs one vertical radius below its point on the string. Its glow is three
        // times its width, and its body colour alternates between second and main.
        QRadialGradient glow(at + QPointF(0, ry), rx * 3);
        glow.setColorAt(0, hsl(c.light.hslHueF() * 360, 1, 0.7, 0.55));
        glow.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(at + QPointF(0, ry), rx * 3, rx * 3);
        p.setBrush(i % 2 ? c.main : c.second);
        p.setPen(QPen(c.ink, 2));
        p.drawEllipse(at + QPointF(0, ry), rx, ry);
    }
}

// Takes no random draws. s is 42% of the box's smaller side; in the lead box of a 384×576 card
// (307 px wide) that is about 129 px. The head outline runs from the left cheek up through both
// ears to the right cheek and closes at the snout, 0.75 s below the centre.
void drawFox(QPainter& p, const QRectF& box, const Palette& c, ArtRandom&) {
    const QPointF m = box.center();
    const double s = std::min(box.width(), box.height()) * 0.42;
    QPainterPath head;
    head.moveTo(m.x() - s, m.y() - s * 0.3);
    head.lineTo(m.x() - s * 0.75, m.y() - s * 1.1);  // left ear
    head.lineTo(m.x() - s * 0.25, m.y() - s * 0.55);
    head.lineTo(m.x() + s * 0.25, m.y() - s * 0.55);
    head.lineTo(m.x() + s * 0.75, m.y() - s * 1.1);  // right ear
    head.lineTo(m.x() + s, m.y() - s * 0.3);
    head.lineTo(m.x(), m.y() + s * 0.75);  // snout
    head.closeSubpath();
    p.setBrush(c.main);
    p.setPen(QPen(c.ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(head);
    // The cheeks reuse the snout point, so the light mask meets the head's outline at its tip.
    QPainterPath cheeks;
    cheeks.moveTo(m.x() - s * 0.7, m.y() - s * 0.05);
    cheeks.lineTo(m.x(), m.y() + s * 0.75);
    cheeks.lineTo(m.x() + s * 0.7, m.y() - s * 0.05);
    cheeks.quadTo(m.x(), m.y() + s * 0.25, m.x() - s * 0.7, m.y() - s * 0.05);
    p.setBrush(c.light);
    p.drawPath(cheeks);
    p.setBrush(c.ink);
    p.drawEllipse(QPointF(m.x() - s * 0.35, m.y() - s * 0.2), s * 0.07, s * 0.1);
    p.drawEllipse(QPointF(m.x() + s * 0.35, m.y() - s * 0.2), s * 0.07, s * 0.1);
}

void drawMarket(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    // Bunting across the top, stalls along the bottom.
    const int flags = 7 + r.below(4);
    const double w = box.width() / flags;
    for (int i = 0; i < flags; ++i) {
        QPolygonF flag{{box.left() + i * w, box.top()}, {box.left() + (i + 1) * w, box.top()},
                       {box.left() + (i + 0.5) * w, box.top() + w * 1.2}};
        p.setBrush(i % 3 == 0 ? c.main : i % 3 == 1 ? c.second : c.light);
        p.setPen(QPen(c.ink, 1.5));
        p.drawPolygon(flag);
    }
    // Stall outlines keep the 1.5-px ink pen set in the bunting loop. Each stall is 0.84 of its
    // slot wide and 0.9 tall, with a four-striped awning 0.18 slot deep on top.
    const int stalls = 3 + r.below(2);
    const double sw = box.width() / stalls;
    for (int i = 0; i < stalls; ++i) {
        const QRectF stall(box.left() + i * sw + sw * 0.08, box.bottom() - sw * 0.9, sw * 0.84, sw * 0.9);
        p.setBrush(c.groundTop.darker(130));
        p.drawRect(stall);
        for (int k = 0; k < 4; ++k) {  // striped awning
            p.setBrush(k % 2 ? c.light : c.main);
            p.drawRect(QRectF(stall.left() + k * stall.width() / 4, stall.top() - sw * 0.18, stall.width() / 4, sw * 0.18));
        }
    }
}

void drawComet(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    const QPointF head(box.left() + box.width() * r.between(0.6, 0.8), box.top() + box.height() * r.between(0.2, 0.35));
    const QPointF tail(box.left() - box.width() * 0.1, box.bottom());
    QLinearGradient streak(head, tail);
    streak.setColorAt(0, c.light);
    streak.setColorAt(0.3, hsl(c.second.hslHueF() * 360, 0.8, 0.7, 0.6));
    streak.setColorAt(1, Qt::transparent);
    QPainterPath path;
    const double wdt = box.width() * 0.09;
    path.moveTo(head + QPointF(0, -wdt));
    path.quadTo(box.center() + QPointF(wdt * 2, -wdt), tail);
    path.quadTo(box.center() + QPointF(-wdt, wdt * 2), head + QPointF(0, wdt));
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(streak);
    p.drawPath(path);
    QRadialGradient glow(head, wdt * 2.2);
    glow.setColorAt(0, Qt::white);
    glow.setColorAt(0.4, c.light);
    glow.setColorAt(1, Qt::transparent);
    p.setBrush(glow);
    p.drawEllipse(head, wdt * 2.2, wdt * 2.2);
}

// Three planes shrink from 32% to 24% to 16% of the box width, in rows at 25%, 50% and 75% of its
// height. Each points its nose at at and spreads back to the left, with a darker fold drawn over
// the wing.
void drawPaper(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    // Folded paper planes drifting across.
    for (int i = 0; i < 3; ++i) {
        const double s = box.width() * (0.32 - i * 0.08);
        const QPointF at(box.left() + box.width() * r.between(0.2, 0.8), box.top() + box.height() * (0.25 + i * 0.25));
        QPolygonF wing{at, at + QPointF(-s, s * 0.35), at + QPointF(-s * 0.55, s * 0.12)};
        QPolygonF fold{at, at + QPointF(-s * 0.55, s * 0.12), at + QPointF(-s * 0.7, s * 0.5)};
        p.setPen(QPen(c.ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(c.light);
        p.drawPolygon(wing);
        p.setBrush(c.light.darker(118));
        p.drawPolygon(fold);
    }
}

// Four bands, with tops at 35%, 52%, 69% and 86% of the box height. Each is a 41-point sine line
// closed down to the bottom edge. Later bands are drawn over earlier ones and get lighter, from
// 0.25 to 0.55, and each band takes two draws: amplitude and phase.
void drawWaves(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    const int bands = 4;
    for (int i = 0; i < bands; ++i) {
        const double top = box.top() + box.height() * (0.35 + i * 0.17);
        const double amplitude = box.height() * r.between(0.03, 0.06);
        const double phase = r.between(0, 6.28);
        QPainterPath wave;
        wave.moveTo(box.left(), box.bottom());
        for (int x = 0; x <= 40; ++x) {
            const double px = box.left() + box.width() * x / 40.0;
            // 0.45 radians per step gives 18 radians across the width, a little under three full
            // waves.
            wave.lineTo(px, top + amplitude * std::sin(phase + x * 0.45));
        }
        wave.lineTo(box.right(), box.bottom());
        wave.closeSubpath();
        p.setPen(QPen(c.light, 2));
        p.setBrush(hsl(c.main.hslHueF() * 360, c.main.hslSaturationF(), 0.25 + i * 0.1));
        p.drawPath(wave);
    }
}

// The tower rectangle runs from the face's centre to one radius below the box bottom, and the face
// is drawn over its top.
void drawClock(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    const double rad = std::min(box.width(), box.height()) * 0.36;
    const QPointF m = box.center();
    // The tower under the face.
    p.setPen(QPen(c.ink, 3));
    p.setBrush(c.groundTop.darker(115));
    p.drawRect(QRectF(m.x() - rad * 0.8, m.y(), rad * 1.6, box.bottom() - m.y() + rad));
    p.setBrush(c.light);
    p.drawEllipse(m, rad, rad);
    // Twelve ticks at 30° steps, from 82% to 95% of the radius, drawn in the pen left over from
    // the tower.
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        p.drawLine(m + QPointF(std::cos(a), std::sin(a)) * rad * 0.82, m + QPointF(std::cos(a), std::sin(a)) * rad * 0.95);
    }
    const double hour = r.between(0, 2 * M_PI), minute = r.between(0, 2 * M_PI);
    p.setPen(QPen(c.ink, 5, Qt::SolidLine, Qt::RoundCap));
    // Angles run clockwise from twelve o'clock, hence (sin, −cos) in y-down coordinates. The hour
    // and minute angles are drawn independently of each other.
    p.drawLine(m, m + QPointF(std::sin(hour), -std::cos(hour)) * rad * 0.5);
    p.setPen(QPen(c.main, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(m, m + QPointF(std::sin(minute), -std::cos(minute)) * rad * 0.78);
}

// Takes no random draws. s is 40% of the smaller side. The blade runs diagonally from lower left
// to upper right, and the crossguard is a short line across it near the top; both are drawn before
// the shield, so they sit behind it.
void drawKnight(QPainter& p, const QRectF& box, const Palette& c, ArtRandom&) {
    const QPointF m = box.center();
    const double s = std::min(box.width(), box.height()) * 0.4;
    p.setPen(QPen(c.ink, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(m + QPointF(-s, s), m + QPointF(s, -s));  // the sword behind
    p.drawLine(m + QPointF(s * 0.55, -s * 0.85), m + QPointF(s * 0.85, -s * 0.55));
    QPainterPath shield;
    shield.moveTo(m.x() - s * 0.6, m.y() - s * 0.6);
    shield.lineTo(m.x() + s * 0.6, m.y() - s * 0.6);
    // The shield's sides curve inward to a point 0.85 s below the centre.
    shield.quadTo(m.x() + s * 0.6, m.y() + s * 0.4, m.x(), m.y() + s * 0.85);
    shield.quadTo(m.x() - s * 0.6, m.y() + s * 0.4, m.x() - s * 0.6, m.y() - s * 0.6);
    p.setPen(QPen(c.ink, 3));
    p.setBrush(c.main);
    p.drawPath(shield);
    p.setBrush(c.light);
    p.drawEllipse(m + QPointF(0, -s * 0.05), s * 0.22, s * 0.22);
}

// Seven mounds, each with a radius of r.between(0.12, 0.24) of the width and flattened to 80% of
// its height. Their centres sit above the bottom edge by 0.2–0.8 of the radius, so every mound
// reaches down to or past the bottom edge. Later mounds overlap earlier ones.
void drawGreenery(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    // Soft mounds of moss and leaves.
    for (int i = 0; i < 7; ++i) {
        const double rad = box.width() * r.between(0.12, 0.24);
        const QPointF at(box.left() + box.width() * r.unit(), box.bottom() - rad * r.between(0.2, 0.8));
        p.setPen(QPen(c.ink, 1.5));
        p.setBrush(hsl(c.main.hslHueF() * 360 + r.between(-12, 12), 0.55, r.between(0.28, 0.5)));
        p.drawEllipse(at, rad, rad * 0.8);
    }
}

// Three trees at 1/6, 1/2 and 5/6 of the width; the middle one (odd i) stands 0.4 radius higher.
// Trunks are 1.8 radii tall and crowns are centred 2.2 radii up, so each crown overlaps its trunk
// top by 0.6 radius. Five fruits fall within ±0.6 radius of the crown's centre.
void drawOrchard(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    const int trees = 3;
    for (int i = 0; i < trees; ++i) {
        const double x = box.left() + box.width() * (i + 0.5) / trees;
        const double rad = box.width() * 0.15;
        const double ground = box.bottom() - (i % 2) * rad * 0.4;
        p.setPen(QPen(c.ink, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, ground), QPointF(x, ground - rad * 1.8));
        p.setPen(QPen(c.ink, 2));
        p.setBrush(c.groundTop.lighter(110));
        p.drawEllipse(QPointF(x, ground - rad * 2.2), rad, rad);
        for (int k = 0; k < 5; ++k) {
            p.setBrush(c.main);
            p.drawEllipse(QPointF(x + r.between(-0.6, 0.6) * rad, ground - rad * 2.2 + r.between(-0.6, 0.6) * rad),
                          rad * 0.12, rad * 0.12);
        }
    }
}

// The stalk count is 5 plus r.below(3). Stalks at random x span the full box height, and one near
// the right edge can overhang it. Node lines start r.between(10, 40) pixels below the top and
// repeat every 18% of the height.
void drawBamboo(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    const int stalks = 5 + r.below(3);
    for (int i = 0; i < stalks; ++i) {
        const double x = box.left() + box.width() * r.unit();
        const double w = box.width() * r.between(0.03, 0.05);
        p.setPen(QPen(c.ink, 1.5));
        p.setBrush(hsl(c.main.hslHueF() * 360, 0.5, r.between(0.3, 0.5)));
        p.drawRect(QRectF(x, box.top(), w, box.height()));
        for (double y = box.top() + r.between(10, 40); y < box.bottom(); y += box.height() * 0.18)
            p.drawLine(QPointF(x, y), QPointF(x + w, y));
    }
}

// Three ranges, each a triangle whose base extends 20% past both sides of the box. Peaks step down
// (15%, 33% and 51% of the height) and darken (lightness 0.55, 0.43 and 0.31). Each range is drawn
// over the last, so the lower, darker ones read as nearer.
void drawMountains(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    for (int i = 0; i < 3; ++i) {
        const double peak = box.left() + box.width() * r.between(0.15, 0.85);
        const double top = box.top() + box.height() * (0.15 + i * 0.18);
        QPolygonF hill{{box.left() - box.width() * 0.2, box.bottom()}, {peak, top}, {box.right() + box.width() * 0.2, box.bottom()}};
        p.setPen(QPen(c.ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(hsl(c.main.hslHueF() * 360, 0.35, 0.55 - i * 0.12));
        p.drawPolygon(hill);
    }
}

// The mountains fill the top 60% of the box, and six thick arcs from 50% to 95% overlap their
// bases. Each arc's ends sit 10 px below its y and its control point 14 px above, so every row
// bows upward in the middle.
void drawTerraces(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    drawMountains(p, QRectF(box.left(), box.top(), box.width(), box.height() * 0.6), c, r);
    for (int i = 0; i < 6; ++i) {
        const double y = box.top() + box.height() * (0.5 + i * 0.09);
        QPainterPath row;
        row.moveTo(box.left(), y + 10);
        row.quadTo(box.center().x(), y - 14, box.right(), y + 10);
        p.setPen(QPen(hsl(c.main.hslHueF() * 360, 0.6, 0.25 + 0.05 * i), 7, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(row);
    }
}

// Each cloud joins three ellipses and a rounded base. simplified() merges the overlapping subpaths
// into one outline, so no inner edges show under the 2-px stroke. The rows sit at 15%, 43% and 71%
// of the height.
void drawClouds(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    for (int i = 0; i < 3; ++i) {
        const QPointF at(box.left() + box.width() * r.between(0.2, 0.8), box.top() + box.height() * (0.15 + 0.28 * i));
        const double s = box.width() * r.between(0.1, 0.15);
        QPainterPath puff;
        puff.addEllipse(at + QPointF(-s, 0), s, s * 0.8);
        puff.addEllipse(at + QPointF(0, -s * 0.5), s * 1.2, s);
        puff.addEllipse(at + QPointF(s, 0), s, s * 0.8);
        puff.addRoundedRect(QRectF(at.x() - s * 2, at.y() - s * 0.2, s * 4, s), s * 0.5, s * 0.5);
        p.setPen(QPen(c.ink, 2));
        p.setBrush(c.light);
        p.drawPath(puff.simplified());
    }
}

// Loaves use a fixed hue of 30 and take only ink from the palette. They sit at 20%, 50% and 80% of
// the width, each 32% of the width long, raised off the bottom by r.between(0.6, 1.2) of s, with
// three slanted score marks across each.
void drawBread(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    for (int i = 0; i < 3; ++i) {
        const double s = box.width() * 0.16;
        const QPointF at(box.left() + box.width() * (0.2 + i * 0.3), box.bottom() - s * r.between(0.6, 1.2));
        p.setPen(QPen(c.ink, 2));
        p.setBrush(hsl(30, 0.6, 0.5 + i * 0.05));
        p.drawRoundedRect(QRectF(at.x() - s, at.y() - s * 0.55, s * 2, s * 1.1), s * 0.55, s * 0.55);
        p.setPen(QPen(hsl(30, 0.6, 0.8), 2, Qt::SolidLine, Qt::RoundCap));
        for (int k = -1; k <= 1; ++k)
            p.drawLine(at + QPointF(k * s * 0.5 - s * 0.1, -s * 0.3), at + QPointF(k * s * 0.5 + s * 0.1, s * 0.2));
    }
}

// The diamond is 2.4 s tall, and its cross point is 1 s below the top; the cross lines use the
// same pen. The tail is a cubic from the kite's bottom point to the box's lower-left corner. Bows
// sit at 18%, 36%, 54% and 72% of the tail's length, fixed at 8 px, so they do not scale with the
// card.
void drawKite(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    const QPointF m(box.left() + box.width() * r.between(0.45, 0.65), box.top() + box.height() * 0.35);
    const double s = box.width() * 0.22;
    QPolygonF kite{m + QPointF(0, -s), m + QPointF(s * 0.7, 0), m + QPointF(0, s * 1.4), m + QPointF(-s * 0.7, 0)};
    p.setPen(QPen(c.ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(c.main);
    p.drawPolygon(kite);
    p.drawLine(kite[0], kite[2]);
    p.drawLine(kite[1], kite[3]);
    QPainterPath tail;
    tail.moveTo(kite[2]);
    tail.cubicTo(kite[2] + QPointF(-s, s), kite[2] + QPointF(s, s * 1.5), QPointF(box.left(), box.bottom()));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c.ink, 2));
    p.drawPath(tail);
    for (int i = 1; i <= 4; ++i) {
        const QPointF bow = tail.pointAtPercent(i * 0.18);
        p.setBrush(i % 2 ? c.second : c.light);
        p.drawPolygon(QPolygonF{bow, bow + QPointF(-8, -8), bow + QPointF(-8, 8)});
    }
}

// Takes no random draws. The plates form a grid of 2 columns and 3 rows, each inset 3 px into its
// cell and shaded from top-left to bottom-right in a fixed blue-grey. Rivets sit 8 px in from
// every corner, and only the outline takes its colour from the palette.
void drawIron(QPainter& p, const QRectF& box, const Palette& c, ArtRandom&) {
    // Riveted plates.
    const int rows = 3, cols = 2;
    const double w = box.width() / cols, h = box.height() / rows;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const QRectF plate(box.left() + j * w + 3, box.top() + i * h + 3, w - 6, h - 6);
            QLinearGradient sheen(plate.topLeft(), plate.bottomRight());
            sheen.setColorAt(0, hsl(210, 0.08, 0.7));
            sheen.setColorAt(1, hsl(210, 0.1, 0.38));
            p.setPen(QPen(c.ink, 1.5));
            p.setBrush(sheen);
            p.drawRect(plate);
            p.setBrush(hsl(210, 0.1, 0.25));
            for (const QPointF& corner : {plate.topLeft() + QPointF(8, 8), plate.topRight() + QPointF(-8, 8),
                                          plate.bottomLeft() + QPointF(8, -8), plate.bottomRight() + QPointF(-8, -8)})
                p.drawEllipse(corner, 3, 3);
        }
}

// Seventy flakes, each with a radius of r.between(1.5, 4.5) pixels, scattered over the box. The
// palette is unused, and each flake takes four draws.
void drawSnow(QPainter& p, const QRectF& box, const Palette&, ArtRandom& r) {
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 70; ++i) {
        const double s = r.between(1.5, 4.5);
        p.setBrush(QColor(255, 255, 255, int(r.between(150, 240))));
        p.drawEllipse(QPointF(box.left() + box.width() * r.unit(), box.top() + box.height() * r.unit()), s, s);
    }
}

// The ring's tilt, in degrees, is applied by rotating about the planet's centre, and save/restore
// keeps that transform from reaching later shapes. Arc angles are in sixteenths of a degree. The
// ring is stroked in two halves, with the body painted between them.
void drawPlanet(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    const QPointF m = box.center();
    const double rad = std::min(box.width(), box.height()) * 0.3;
    const double tilt = r.between(-25, 25);
    p.save();
    p.translate(m);
    p.rotate(tilt);
    p.setPen(QPen(c.light, 5));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(-rad * 1.8, -rad * 0.45, rad * 3.6, rad * 0.9), 180 * 16, 180 * 16);  // back of the ring
    // The gradient's centre is offset up and left by 0.4 radius, so the planet looks lit from the
    // upper left.
    QRadialGradient body(QPointF(-rad * 0.4, -rad * 0.4), rad * 1.6);
    body.setColorAt(0, c.second.lighter(140));
    body.setColorAt(1, c.main.darker(150));
    p.setPen(QPen(c.ink, 3));
    p.setBrush(body);
    p.drawEllipse(QPointF(0, 0), rad, rad);
    p.setPen(QPen(c.light, 5));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(-rad * 1.8, -rad * 0.45, rad * 3.6, rad * 0.9), 0, -180 * 16);  // its front
    p.restore();
}

// Seven concentric arcs around a point in the left part of the box, with radii stepping by 11% of
// the width up to 77%. Each spans −55° to +55°, opening to the right, and alpha falls from 0.88 to
// 0.16 outward.
void drawEchoes(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    const QPointF origin(box.left() + box.width() * r.between(0.2, 0.4), box.center().y());
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 7; ++i) {
        const double rad = box.width() * 0.11 * i;
        p.setPen(QPen(hsl(c.light.hslHueF() * 360, 0.6, 0.75, 1.0 - i * 0.12), 4));
        p.drawArc(QRectF(origin.x() - rad, origin.y() - rad, rad * 2, rad * 2), -55 * 16, 110 * 16);
    }
}

// Four shelves, each packed left to right with books r.between(0.04, 0.08) of the width wide, plus
// a 1-px gap. The last book is cut to fit, and packing stops within 6 px of the right edge. Each
// book takes four draws. The 5-px plank overlaps the books' feet by 3 px.
void drawShelves(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    const int shelves = 4;
    const double h = box.height() / shelves;
    for (int i = 0; i < shelves; ++i) {
        double x = box.left();
        const double base = box.top() + (i + 1) * h;
        while (x < box.right() - 6) {
            const double w = std::min(box.right() - x, box.width() * r.between(0.04, 0.08));
            const double bh = h * r.between(0.6, 0.9);
            p.setPen(QPen(c.ink, 1));
            p.setBrush(hsl(c.main.hslHueF() * 360 + r.between(-40, 40), 0.5, r.between(0.3, 0.6)));
            p.drawRect(QRectF(x, base - bh, w, bh));
            x += w + 1;
        }
        p.setBrush(c.ink);
        p.drawRect(QRectF(box.left(), base - 3, box.width(), 5));
    }
}

// The road narrows to a point on the box's top edge, set by one draw. The dashed centre line runs
// from the bottom centre to that point.
void drawRoad(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    const QPointF vanish(box.left() + box.width() * r.between(0.4, 0.6), box.top());
    QPolygonF road{{box.left() + box.width() * 0.1, box.bottom()}, vanish, {box.right() - box.width() * 0.1, box.bottom()}};
    p.setPen(Qt::NoPen);
    p.setBrush(c.light.darker(105));
    p.drawPolygon(road);
    p.setPen(QPen(c.main, 4, Qt::DashLine, Qt::FlatCap));
    p.drawLine(QPointF(box.center().x(), box.bottom()), vanish);
}

// Takes no random draws. The body spans twice 42% of the width: a back curve, a forked tail at the
// right, and a belly curve back to the nose. It is filled with light at 55% alpha, so the sky and
// land show through.
void drawWhale(QPainter& p, const QRectF& box, const Palette& c, ArtRandom&) {
    const QPointF m = box.center();
    const double w = box.width() * 0.42, h = box.height() * 0.16;
    QPainterPath whale;
    whale.moveTo(m.x() - w, m.y());
    whale.cubicTo(m.x() - w, m.y() - h * 1.4, m.x() + w * 0.5, m.y() - h * 1.2, m.x() + w * 0.8, m.y() - h * 0.1);
    whale.lineTo(m.x() + w * 1.1, m.y() - h * 0.8);  // tail
    whale.lineTo(m.x() + w * 1.05, m.y() + h * 0.5);
    whale.lineTo(m.x() + w * 0.8, m.y() + h * 0.2);
    whale.cubicTo(m.x() + w * 0.3, m.y() + h * 1.1, m.x() - w, m.y() + h * 1.0, m.x() - w, m.y());
    QColor glass = c.light;
    glass.setAlphaF(0.55f);
    p.setPen(QPen(c.light.lighter(120), 3));
    p.setBrush(glass);
    p.drawPath(whale);
    p.setPen(QPen(QColor(255, 255, 255, 170), 2));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(m.x() - w * 0.7, m.y() - h, w, h * 1.2), 30 * 16, 100 * 16);  // glint
    p.setBrush(c.ink);
    p.drawEllipse(QPointF(m.x() - w * 0.65, m.y() - h * 0.1), 4, 4);
}

// Five translucent triangular shards with alpha 0.35, alternating between second and light, each
// with a white rim; each shard takes four draws.
void drawGlass(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    for (int i = 0; i < 5; ++i) {
        const QPointF at(box.left() + box.width() * r.unit(), box.top() + box.height() * r.unit());
        const double s = box.width() * r.between(0.1, 0.22);
        QPolygonF shard{at + QPointF(0, -s), at + QPointF(s * 0.7, s * 0.2), at + QPointF(-s * 0.3, s)};
        QColor fill = i % 2 ? c.light : c.second;
        fill.setAlphaF(0.35f);
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
        p.setBrush(fill);
        p.drawPolygon(shard);
    }
}

// Six points: the top, four zigzags alternating right and left by r.between(0.12, 0.2) of the
// width at each fifth of the height, and a last point at the bottom nudged 5% to the right. The
// same polyline is stroked twice: an 18-px translucent glow, then a 6-px bright core over it.
void drawThunder(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    QPolygonF bolt;
    double x = box.left() + box.width() * r.between(0.35, 0.6);
    const double step = box.height() / 5;
    bolt << QPointF(x, box.top());
    for (int i = 1; i <= 4; ++i) {
        x += (i % 2 ? 1 : -1) * box.width() * r.between(0.12, 0.2);
        bolt << QPointF(x, box.top() + step * i);
    }
    bolt << QPointF(x + box.width() * 0.05, box.bottom());
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(hsl(c.light.hslHueF() * 360, 1, 0.75, 0.35), 18, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(bolt);
    p.setPen(QPen(QColor(255, 250, 220), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(bolt);
}

// Takes no random draws. The saucer is drawn first, so the cup covers its back. Three steam curls
// rise from just above the rim, each a cubic swinging left and then right.
void drawTeacup(QPainter& p, const QRectF& box, const Palette& c, ArtRandom&) {
    const QPointF m(box.center().x(), box.top() + box.height() * 0.62);
    const double s = box.width() * 0.25;
    p.setPen(QPen(c.ink, 3));
    p.setBrush(c.light);
    p.drawEllipse(QPointF(m.x(), m.y() + s * 0.62), s * 1.35, s * 0.25);  // saucer
    QPainterPath cup;
    cup.moveTo(m.x() - s, m.y() - s * 0.2);
    cup.lineTo(m.x() + s, m.y() - s * 0.2);
    cup.quadTo(m.x() + s * 0.9, m.y() + s * 0.6, m.x(), m.y() + s * 0.6);
    cup.quadTo(m.x() - s * 0.9, m.y() + s * 0.6, m.x() - s, m.y() - s * 0.2);
    p.setBrush(c.main);
    p.drawPath(cup);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 190), 4, Qt::SolidLine, Qt::RoundCap));
    for (int i = -1; i <= 1; ++i) {
        QPainterPath steam;
        steam.moveTo(m.x() + i * s * 0.45, m.y() - s * 0.4);
        steam.cubicTo(m.x() + i * s * 0.45 - s * 0.3, m.y() - s * 0.8, m.x() + i * s * 0.45 + s * 0.3, m.y() - s * 1.1,
                      m.x() + i * s * 0.45, m.y() - s * 1.5);
        p.drawPath(steam);
    }
}

// The page is the box inset 12% at the sides and 5% at top and bottom. It is rotated by
// r.between(-8, 8) degrees about its centre by translating, rotating and translating back. Ruled
// lines run every 16 px from 24 px below the top, with a column line at 70% of the width. Figures
// sit on every second ruled line, 5 px above it, each ending at r.between(0.8, 0.9) of the width.
void drawLedger(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    const QRectF page = box.adjusted(box.width() * 0.12, box.height() * 0.05, -box.width() * 0.12, -box.height() * 0.05);
    p.save();
    p.translate(page.center());
    p.rotate(r.between(-8, 8));
    p.translate(-page.center());
    p.setPen(QPen(c.ink, 2));
    p.setBrush(hsl(45, 0.4, 0.88));
    p.drawRect(page);
    p.setPen(QPen(hsl(c.main.hslHueF() * 360, 0.5, 0.55), 1.5));
    for (double y = page.top() + 24; y < page.bottom() - 8; y += 16) p.drawLine(QPointF(page.left() + 8, y), QPointF(page.right() - 8, y));
    p.setPen(QPen(c.second, 2));
    p.drawLine(QPointF(page.left() + page.width() * 0.7, page.top() + 8), QPointF(page.left() + page.width() * 0.7, page.bottom() - 8));
    p.setPen(QPen(c.ink, 3, Qt::SolidLine, Qt::RoundCap));
    for (double y = page.top() + 24; y < page.bottom() - 8; y += 32)  // figures written in
        p.drawLine(QPointF(page.left() + page.width() * 0.74, y - 5), QPointF(page.left() + page.width() * r.between(0.8, 0.9), y - 5));
    p.restore();
}

// The rails run from ±32% of the width around the box centre at the bottom to one vanishing point
// on the top edge. Sleepers follow t = (i/8)^1.8, so they crowd toward the vanishing point. Each
// is centred on the line from the vanishing point to the bottom centre, 72% × t of the width long,
// with a pen 2 + 4t px thick; the last (t = 1) is 72% of the width and 6 px thick.
void drawRails(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    const QPointF vanish(box.left() + box.width() * r.between(0.35, 0.65), box.top());
    p.setPen(QPen(c.ink, 3));
    for (double side : {-1.0, 1.0})
        p.drawLine(QPointF(box.center().x() + side * box.width() * 0.32, box.bottom()), vanish);
    for (int i = 1; i <= 8; ++i) {
        const double t = std::pow(i / 8.0, 1.8);
        const double y = vanish.y() + (box.bottom() - vanish.y()) * t;
        const double half = box.width() * 0.36 * t;
        const double x = vanish.x() + (box.center().x() - vanish.x()) * t;
        p.setPen(QPen(c.groundTop.darker(150), 2 + 4 * t));
        p.drawLine(QPointF(x - half, y), QPointF(x + half, y));
    }
    // A platform lamp.
    p.setPen(QPen(c.ink, 4));
    // The lamp post stands 12% of the width from the left and rises to 30% of the height, where a
    // glow 18% of the width in radius is centred.
    const double lx = box.left() + box.width() * 0.12;
    p.drawLine(QPointF(lx, box.bottom()), QPointF(lx, box.top() + box.height() * 0.3));
    QRadialGradient glow(QPointF(lx, box.top() + box.height() * 0.3), box.width() * 0.18);
    glow.setColorAt(0, c.light);
    glow.setColorAt(1, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(lx, box.top() + box.height() * 0.3), box.width() * 0.18, box.width() * 0.18);
}

// Four ribbons at 15%, 37%, 59% and 81% of the height, each an S-curve from the left edge to the
// right with randomly sized bends. Their hues step by 25°, and each stroke is 5% of the box height
// thick.
void drawSilk(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    for (int i = 0; i < 4; ++i) {
        QPainterPath ribbon;
        const double y = box.top() + box.height() * (0.15 + i * 0.22);
        ribbon.moveTo(box.left(), y);
        ribbon.cubicTo(box.left() + box.width() * 0.3, y - box.height() * r.between(0.1, 0.25),
                       box.left() + box.width() * 0.7, y + box.height() * r.between(0.1, 0.25), box.right(), y);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(hsl(c.main.hslHueF() * 360 + i * 25, 0.7, 0.55, 0.85), box.height() * 0.05, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(ribbon);
    }
}

// Blocks are laid left to right with a 2-px gap until x reaches the right edge, so the last block
// may run past it. Windows sit on a grid 18 px tall by 14 px wide inside each block, and each is
// lit only when r.unit() < 0.45, so the number of draws depends on the block sizes. A flattened
// green ellipse sits centred on each roof line.
void drawRooftops(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    double x = box.left();
    while (x < box.right()) {
        const double w = box.width() * r.between(0.14, 0.26);
        const double h = box.height() * r.between(0.35, 0.8);
        const QRectF block(x, box.bottom() - h, w, h);
        p.setPen(QPen(c.ink, 2));
        p.setBrush(hsl(c.main.hslHueF() * 360, 0.2, r.between(0.22, 0.38)));
        p.drawRect(block);
        p.setPen(Qt::NoPen);
        p.setBrush(c.light);
        for (double wy = block.top() + 10; wy < block.bottom() - 12; wy += 18)
            for (double wx = block.left() + 6; wx < block.right() - 10; wx += 14)
                if (r.unit() < 0.45) p.drawRect(QRectF(wx, wy, 6, 8));
        // Greenery on the roof.
        p.setBrush(hsl(110, 0.5, 0.4));
        p.drawEllipse(QPointF(block.center().x(), block.top()), w * 0.3, w * 0.14);
        x += w + 2;
    }
}

// The beam is a wedge from the lamp to 40 px past the box's right edge, its gradient fading to
// transparent at that edge. It is drawn before the tower, so the tower covers its base. The tower
// is a trapezoid from 10 px below the lamp down to the bottom, with bands one third and two thirds
// of the way down.
void drawLighthouse(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    const double x = box.left() + box.width() * r.between(0.3, 0.45);
    const double top = box.top() + box.height() * 0.25;
    const QPointF lamp(x, top);
    QPolygonF beam{lamp, {box.right() + 40, top - box.height() * 0.25}, {box.right() + 40, top + box.height() * 0.1}};
    QLinearGradient light(lamp, QPointF(box.right(), top));
    light.setColorAt(0, hsl(50, 1, 0.8, 0.8));
    light.setColorAt(1, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawPolygon(beam);
    QPolygonF tower{{x - box.width() * 0.06, top + 10}, {x + box.width() * 0.06, top + 10},
                    {x + box.width() * 0.11, box.bottom()}, {x - box.width() * 0.11, box.bottom()}};
    p.setPen(QPen(c.ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(245, 240, 230));
    p.drawPolygon(tower);
    p.setPen(Qt::NoPen);
    p.setBrush(c.main);
    for (int i = 1; i <= 2; ++i) {
        const double y = top + 10 + (box.bottom() - top) * i / 3.0;
        p.drawRect(QRectF(x - box.width() * 0.1, y - 8, box.width() * 0.2, 12));
    }
    p.setBrush(hsl(50, 1, 0.7));
    p.drawEllipse(lamp, 9, 9);
}

// Takes no random draws. The dome's rectangle is 1.2 times the box height, and drawChord from 0°
// to 180° keeps only its upper half, so the dome's base lies 85% of the way down the box. The
// mouth is the upper half of a smaller rectangle, filled with a fire gradient centred on its
// bottom.
void drawKiln(QPainter& p, const QRectF& box, const Palette& c, ArtRandom&) {
    const QRectF dome(box.left() + box.width() * 0.12, box.top() + box.height() * 0.25, box.width() * 0.76, box.height() * 1.2);
    p.setPen(QPen(c.ink, 3));
    p.setBrush(hsl(20, 0.35, 0.42));
    p.drawChord(dome, 0, 180 * 16);
    const QRectF mouth(dome.center().x() - dome.width() * 0.18, dome.top() + dome.height() * 0.28, dome.width() * 0.36,
                       dome.height() * 0.44);
    QRadialGradient fire(QPointF(mouth.center().x(), mouth.bottom()), mouth.width());
    fire.setColorAt(0, hsl(50, 1, 0.75));
    fire.setColorAt(0.5, hsl(20, 1, 0.5));
    fire.setColorAt(1, hsl(5, 0.9, 0.25));
    p.setBrush(fire);
    p.drawChord(mouth, 0, 180 * 16);
    // Bricks.
    p.setPen(QPen(hsl(20, 0.3, 0.3), 1.5));
    for (int i = 1; i < 5; ++i) {
        const double y = dome.top() + dome.height() * 0.1 * i;
        // Each brick line spans the ellipse's width at its height. At a fraction 0.1i down the
        // dome, the half-width is half the width times √(1 − (1 − 0.2i)²), so for i = 1 the line
        // is inset 20% of the width on each side.
        p.drawLine(QPointF(dome.left() + dome.width() * 0.5 * (1 - std::sqrt(1 - std::pow(1 - 0.2 * i, 2))), y),
                   QPointF(dome.right() - dome.width() * 0.5 * (1 - std::sqrt(1 - std::pow(1 - 0.2 * i, 2))), y));
    }
}

// Takes no random draws. Four nested squares with half-sides of 45%, 35%, 25% and 15% of the
// smaller side are drawn largest first, alternating between a shade of the main hue and light.
void drawCourt(QPainter& p, const QRectF& box, const Palette& c, ArtRandom&) {
    const QPointF m = box.center();
    for (int i = 0; i < 4; ++i) {
        const double s = std::min(box.width(), box.height()) * (0.45 - i * 0.1);
        p.setPen(QPen(c.ink, 2));
        p.setBrush(i % 2 ? c.light : hsl(c.main.hslHueF() * 360, 0.3, 0.4 + i * 0.08));
        p.drawRect(QRectF(m.x() - s, m.y() - s, s * 2, s * 2));
    }
}

// Nine blossoms sit at random points along the branch curve, offset up to 20 px sideways and 24 px
// vertically, so some lie beside it. Each has five petals at 72° steps in a fixed hue of 340
// around a yellow centre.
void drawBlossoms(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    QPainterPath branch;
    branch.moveTo(box.left(), box.top() + box.height() * 0.2);
    branch.cubicTo(box.left() + box.width() * 0.4, box.top() + box.height() * 0.1, box.left() + box.width() * 0.5,
                   box.top() + box.height() * 0.5, box.right(), box.top() + box.height() * 0.45);
    p.setPen(QPen(hsl(20, 0.4, 0.25), 7, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(branch);
    for (int i = 0; i < 9; ++i) {
        const QPointF at = branch.pointAtPercent(r.between(0.05, 0.95)) + QPointF(r.between(-20, 20), r.between(-24, 24));
        const double s = r.between(9, 16);
        p.setPen(QPen(c.ink, 1));
        p.setBrush(hsl(340, 0.7, r.between(0.75, 0.88)));
        for (int k = 0; k < 5; ++k) {
            const double a = k * 2 * M_PI / 5;
            p.drawEllipse(at + QPointF(std::cos(a), std::sin(a)) * s * 0.6, s * 0.5, s * 0.5);
        }
        p.setBrush(hsl(50, 0.9, 0.6));
        p.drawEllipse(at, s * 0.25, s * 0.25);
    }
}

// Takes no random draws. The legs run from a top point 18% down the box to ±22% of the width at
// the bottom. At fraction t down, a leg sits base × t from the centre, so each of the five lattice
// diagonals joins one leg at t0 to the other at t1 and its ends stay on the legs.
void drawSignalTower(QPainter& p, const QRectF& box, const Palette& c, ArtRandom&) {
    const QPointF top(box.center().x(), box.top() + box.height() * 0.18);
    const double base = box.width() * 0.22;
    p.setPen(QPen(c.ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(top, QPointF(top.x() - base, box.bottom()));
    p.drawLine(top, QPointF(top.x() + base, box.bottom()));
    for (int i = 1; i <= 5; ++i) {  // the lattice
        const double t0 = (i - 1) / 5.0, t1 = i / 5.0;
        const double y0 = top.y() + (box.bottom() - top.y()) * t0, y1 = top.y() + (box.bottom() - top.y()) * t1;
        p.setPen(QPen(c.ink, 1.5));
        p.drawLine(QPointF(top.x() - base * t0, y0), QPointF(top.x() + base * t1, y1));
        p.drawLine(QPointF(top.x() + base * t0, y0), QPointF(top.x() - base * t1, y1));
    }
    p.setBrush(Qt::NoBrush);
    // Three arcs over the top point span 30° to 150°, Qt measuring angles counter-clockwise. Each
    // radius grows by 9% of the width, and alpha fades 0.75, 0.5, 0.25.
    for (int i = 1; i <= 3; ++i) {
        const double rad = box.width() * 0.09 * i;
        p.setPen(QPen(hsl(c.light.hslHueF() * 360, 0.8, 0.7, 1.0 - i * 0.25), 3));
        p.drawArc(QRectF(top.x() - rad, top.y() - rad, rad * 2, rad * 2), 30 * 16, 120 * 16);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(hsl(0, 0.9, 0.55));
    p.drawEllipse(top, 6, 6);
}

// Three envelopes, each half the box width and 0.62 of that tall, in rows at 25%, 50% and 75% of
// the height. Each is rotated up to 18° either way about its own centre. The flap is a V from the
// top corners to a point just below the envelope's centre, and the stamp sits in the top right.
void drawLetters(QPainter& p, const QRectF& box, const Palette& c, ArtRandom& r) {
    for (int i = 0; i < 3; ++i) {
        const double w = box.width() * 0.5, h = w * 0.62;
        const QPointF at(box.left() + box.width() * r.between(0.3, 0.7), box.top() + box.height() * (0.25 + i * 0.25));
        p.save();
        p.translate(at);
        p.rotate(r.between(-18, 18));
        const QRectF env(-w / 2, -h / 2, w, h);
        p.setPen(QPen(c.ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(hsl(40, 0.35, 0.9 - i * 0.04));
        p.drawRect(env);
        p.drawPolyline(QPolygonF{env.topLeft(), QPointF(0, h * 0.1), env.topRight()});
        p.setPen(Qt::NoPen);
        p.setBrush(c.main);
        p.drawRect(QRectF(env.right() - w * 0.18, env.top() + h * 0.12, w * 0.1, w * 0.12));  // the stamp
        p.restore();
    }
}

// Forty-five stars, each with a radius of r.between(0.8, 2.4), spread over the whole box. The
// palette is unused, and each star takes four draws.
void drawStars(QPainter& p, const QRectF& box, const Palette&, ArtRandom& r) {
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 45; ++i) {
        const double s = r.between(0.8, 2.4);
        p.setBrush(QColor(255, 250, 235, int(r.between(120, 255))));
        p.drawEllipse(QPointF(box.left() + box.width() * r.unit(), box.top() + box.height() * r.unit()), s, s);
    }
}
