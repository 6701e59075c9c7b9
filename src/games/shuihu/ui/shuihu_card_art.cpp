/*
 * Paints the stage's retro art: a hero portrait built from capsules, ellipses and symbols, a
 * sunburst background and a field of halftone dots. Portrait sizes are fractions of the given
 * rect, so one drawing scales to any card size, and the rank picks the variants (rank % 6 for
 * headgear, % 3 for eye tilt, % 4 for mouth). Each public painter saves and restores the painter,
 * so its state changes do not reach the caller.
 */
#include "games/shuihu/ui/shuihu_card_art.h"

#include "games/shuihu/shuihu_card_geometry.h"
#include "games/shuihu/ui/shuihu_style.h"
#include "platform/ui/symbols.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

using namespace ShuihuStyle;

namespace {

constexpr double kStroke = 3;

QPen inkPen(const QColor& ink) {
    QPen pen(ink, kStroke);
    pen.setJoinStyle(Qt::MiterJoin);
    // A miter limit of 10 keeps the 3-wide outline's corners sharp instead of bevelled.
    pen.setMiterLimit(10);
    return pen;
}

QRectF centredAt(QPointF centre, double width, double height) {
    return {centre.x() - width / 2, centre.y() - height / 2, width, height};
}

// Fills first and strokes on top, so the fill never covers the outline. A null ink gives a fill
// with no outline.
void fillAndStroke(QPainter& p, const QPainterPath& shape, const QColor& fill, const QColor* ink) {
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(shape);
    if (!ink) return;
    p.setPen(inkPen(*ink));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

void paintHeadgear(QPainter& p, QPointF c, double w, double h, const ShuihuCardDefinition& card,
                   const ShuihuCardPalette& palette) {
    // A square box of fontSize on each side, moved vertically by dy times the card height.
    const auto symbolBox = [&](double fontSize, double dy) { return centredAt(c + QPointF(0, dy * h), fontSize, fontSize); };
    // Example: rank 7 gives 7 % 6 = 1, a crown filled in the accent colour and outlined in ink.
    switch (card.rank % 6) {
    case 0:
        fillAndStroke(p, roundedRect(centredAt(c + QPointF(0, -0.22 * h), 0.31 * w, 0.1 * h), 2), palette.ink, nullptr);
        break;
    case 1:
        paintSymbol(p, symbolBox(0.2 * w, -0.24), QStringLiteral("crown.fill"), palette.accent);
        paintSymbol(p, symbolBox(0.2 * w, -0.24), QStringLiteral("crown"), palette.ink);
        break;
    case 2:
        fillAndStroke(p, capsule(centredAt(c + QPointF(0, -0.21 * h), 0.37 * w, 0.09 * h)), palette.accent, &palette.ink);
        break;
    case 3:
        paintSymbol(p, symbolBox(0.23 * w, -0.23), QStringLiteral("mountain.2.fill"), palette.ink);
        break;
    case 4:
        fillAndStroke(p, roundedRect(centredAt(c + QPointF(0, -0.23 * h), 0.25 * w, 0.16 * h), 5), palette.secondary,
                      &palette.ink);
        break;
    default:
        paintSymbol(p, symbolBox(0.2 * w, -0.25), QStringLiteral("flame.fill"), palette.accent);
        paintSymbol(p, symbolBox(0.2 * w, -0.25), QStringLiteral("flame"), palette.ink);
        break;
    }
}

void paintEyes(QPainter& p, QPointF c, double w, double h, qint64 rank, const QColor& ink) {
    const double eye = 0.055 * w, gap = 0.08 * w;
    p.save();
    p.translate(c + QPointF(0, -0.08 * h));
    // Clockwise on screen for a positive angle.
    p.rotate(rank % 3 == 0 ? -5 : 5);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const double total = 2 * eye + gap;
    // Each eye is 4 tall and centred on the rotated origin. Example: w = 200 gives eye 11, gap 16
    // and total 38, so the left eye spans -19 to -8 and the right eye 8 to 19.
    p.drawPath(capsule(QRectF(-total / 2, -2, eye, 4)));
    p.drawPath(capsule(QRectF(total / 2 - eye, -2, eye, 4)));
    p.restore();
}

void paintMouth(QPainter& p, QPointF c, double w, double h, qint64 rank, const QColor& ink) {
    // Remainders 2 and 3 share the narrower filled mouth.
    switch (rank % 4) {
    case 0:
        p.setPen(inkPen(ink));
        p.setBrush(Qt::NoBrush);
        p.drawPath(capsule(centredAt(c + QPointF(0, 0.035 * h), 0.12 * w, 0.055 * h)));
        break;
    case 1: fillAndStroke(p, capsule(centredAt(c + QPointF(0, 0.09 * h), 0.2 * w, 0.14 * h)), ink, nullptr); break;
    default: fillAndStroke(p, capsule(centredAt(c + QPointF(0, 0.09 * h), 0.13 * w, 0.14 * h)), ink, nullptr); break;
    }
}

void paintNameBadge(QPainter& p, QPointF c, double w, double h, const ShuihuCardDefinition& card,
                    const ShuihuCardPalette& palette) {
    // Takes both halves of a surrogate pair, so a first character outside the Basic Multilingual
    // Plane is not split.
    const QString letter = card.nickname.isEmpty() ? QString() : card.nickname.left(card.nickname.at(0).isHighSurrogate() ? 2 : 1);
    // The letter is never smaller than 11, however small the card.
    const QFont letterFont = shuihuFont(std::max(0.09 * w, 11.0), QFont::Black, Design::rounded);
    const QFontMetricsF metrics(letterFont);
    const QSizeF text = letter.isEmpty() ? QSizeF(0, 0) : QSizeF(metrics.horizontalAdvance(letter), metrics.height());
    const QSizeF padded = text + QSizeF(10, 10);
    const QPointF centre = c + QPointF(0.25 * w, -0.26 * h);
    // The smaller padded side becomes the diameter. With no letter it is 10, an empty ink dot.
    const double diameter = std::min(padded.width(), padded.height());
    p.setPen(Qt::NoPen);
    p.setBrush(palette.ink);
    p.drawEllipse(centredAt(centre, diameter, diameter));
    if (letter.isEmpty()) return;
    p.setFont(letterFont);
    p.setPen(palette.paper);
    p.drawText(centredAt(centre, text.width(), text.height()), Qt::AlignCenter, letter);
}

} // namespace

void paintRetroHeroPortrait(QPainter& p, const QRectF& rect, const ShuihuCardDefinition& card,
                            const ShuihuCardPalette& palette) {
    const double w = rect.width(), h = rect.height();
    const QPointF c = rect.center();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Torso, head, headgear, eyes, mouth and badge, back to front.
    fillAndStroke(p, capsule(centredAt(c + QPointF(0, 0.32 * h), 0.62 * w, 0.58 * h)), palette.primary, &palette.ink);
    QPainterPath head;
    head.addEllipse(centredAt(c + QPointF(0, -0.07 * h), 0.34 * w, 0.34 * w));
    fillAndStroke(p, head, shuihuColor(0.93, 0.69, 0.47), &palette.ink);
    paintHeadgear(p, c, w, h, card, palette);
    paintEyes(p, c, w, h, card.rank, palette.ink);
    paintMouth(p, c, w, h, card.rank, palette.ink);
    paintNameBadge(p, c, w, h, card, palette);
    p.restore();
}

void paintRetroSunburst(QPainter& p, const QRectF& rect, const QColor& primary, const QColor& secondary) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Intersects with any clip already set, so the caller's clip still applies.
    p.setClipRect(rect, Qt::IntersectClip);
    p.fillRect(rect, shuihuFaded(primary, 0.1));
    // Wedge geometry is in rect-local coordinates, hence the translation to the rect's corner.
    p.translate(rect.topLeft());
    p.setPen(Qt::NoPen);
    p.setBrush(shuihuFaded(secondary, 0.22));
    for (const QPolygonF& wedge : sunburstGeometry(rect.size()).wedges) p.drawPolygon(wedge);
    p.restore();
}

void paintHalftoneDots(QPainter& p, const QRectF& rect, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(rect.topLeft());
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // Dot rects are also rect-local, placed by the translation above.
    for (const QRectF& dot : halftoneDotRects(rect.size())) p.drawEllipse(dot);
    p.restore();
}
