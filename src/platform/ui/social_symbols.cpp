/*
 * Symbols for the social and menu pages, drawn on a 16-unit grid from filled paths and stroked
 * lines and listed by name in one table. Filled forms go through fillSymbolPath, and outlines set
 * a pen with strokeSymbol first. Where parts overlap, boolean path operations or a clip path keep
 * one part from showing through another. Variants that differ only by a flag share one function,
 * and the table wraps them in lambdas.
 */
#include "platform/ui/symbol_drawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

using Path = QPainterPath;

Path box(const QRectF& area) {
    Path path;
    path.addRect(area);
    return path;
}

Path roundedBox(const QRectF& box, double radius) {
    Path path;
    path.addRoundedRect(box, radius, radius);
    return path;
}

void infoCircleFill(QPainter& p, const QColor& c) {
    Path letter = roundedBox(QRectF(7.2, 6.8, 1.6, 5.2), 0.8);
    letter.addEllipse(QPointF(8, 4.7), 1, 1);
    // The letter, a bar and a dot, is cut out of the disc, so it shows as a gap.
    fillSymbolPath(p, c, symbolCircle({8, 8}, 7.2).subtracted(letter));
}

void arrowDown(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.8);
    p.drawLine(QPointF(8, 2), QPointF(8, 13.5));
    p.drawPolyline(QPolygonF({{3.5, 9}, {8, 13.5}, {12.5, 9}}));
}

// A parcel with a ribbon and a bow; the ribbon is cut out of the filled form.
void gift(QPainter& p, const QColor& c, bool filled) {
    const QRectF lid(1.5, 5, 13, 3.2), body(2.5, 8.2, 11, 6.3);
    if (filled) {
        const Path parcel = roundedBox(lid, 1).united(roundedBox(body, 1));
        // In the filled form, the lid and body are merged and a 1.6-wide ribbon strip is cut down
        // the middle. The outline form draws the ribbon as a line instead.
        fillSymbolPath(p, c, parcel.subtracted(box(QRectF(7.2, 5, 1.6, 9.5))));
    } else {
        strokeSymbol(p, c, 1.2);
        p.drawRoundedRect(lid, 1, 1);
        p.drawRoundedRect(body, 1, 1);
        p.drawLine(QPointF(8, 5), QPointF(8, 14.5));
    }
    // The bow loops are stroked in both forms.
    strokeSymbol(p, c, 1.2);
    p.drawEllipse(QRectF(4.2, 1.6, 3.8, 3.4));
    p.drawEllipse(QRectF(8, 1.6, 3.8, 3.4));
}

// The card stack with a round badge at the lower right holding + or -.
void stackBadge(QPainter& p, const QColor& c, bool plus) {
    const QPointF badge(12, 12);
    strokeSymbol(p, c, 1.1);
    // The clip leaves out a circle of radius 4.6 around the badge, so the stack lines stop 0.7
    // short of the badge disc of radius 3.9.
    p.setClipPath(box(QRectF(0, 0, 16, 16)).subtracted(symbolCircle(badge, 4.6)));
    p.drawLine(QPointF(3.5, 2), QPointF(10.5, 2));
    p.drawLine(QPointF(2, 4.5), QPointF(12, 4.5));
    p.drawRoundedRect(QRectF(0.8, 7, 12.4, 7.5), 1.5, 1.5);
    // Clipping must be switched off before the badge is drawn, because the badge lies inside the
    // circle that the clip excludes.
    p.setClipping(false);
    Path sign = roundedBox(QRectF(badge.x() - 2.4, badge.y() - 0.65, 4.8, 1.3), 0.65);
    // The minus sign is the horizontal bar alone; the plus sign adds a vertical bar.
    if (plus) sign = sign.united(roundedBox(QRectF(badge.x() - 0.65, badge.y() - 2.4, 1.3, 4.8), 0.65));
    fillSymbolPath(p, c, symbolCircle(badge, 3.9).subtracted(sign));
}

void clockHands(QPainter& p, const QColor& c, QPointF centre, double scale) {
    strokeSymbol(p, c, 1.3);
    // The upward hand is 3.8 * scale long, and the other reaches 2.8 * scale across and 1.6 *
    // scale down.
    p.drawPolyline(QPolygonF({{centre.x(), centre.y() - 3.8 * scale}, centre, {centre.x() + 2.8 * scale, centre.y() + 1.6 * scale}}));
}

void clockFace(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.3);
    p.drawEllipse(QPointF(8, 8), 6.6, 6.6);
    clockHands(p, c, {8, 8}, 1.0);
}

void clockArrow(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.3);
    // The arc starts at 200 degrees and sweeps 310 degrees clockwise, which leaves a 50-degree
    // opening at the lower left. The filled head sits near the start of the arc.
    p.drawArc(QRectF(2, 2, 12, 12), 200 * 16, -310 * 16);
    Path head;
    head.moveTo(0.6, 6.4);
    head.lineTo(4.4, 6.6);
    head.lineTo(2.2, 9.6);
    head.closeSubpath();
    fillSymbolPath(p, c, head);
    clockHands(p, c, {8, 8.2}, 0.8);
}

void paperplane(QPainter& p, const QColor& c) {
    Path wing;
    wing.moveTo(15, 1.2);
    wing.lineTo(1, 7.2);
    wing.lineTo(6.2, 9.4);
    wing.closeSubpath();
    Path tail;
    tail.moveTo(15, 1.2);
    tail.lineTo(7, 10.2);
    tail.lineTo(9.4, 15);
    tail.closeSubpath();
    // Two triangles share the tip at (15, 1.2) and are united into one filled shape.
    fillSymbolPath(p, c, wing.united(tail));
}

void ellipsis(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (double x : {3.0, 8.0, 13.0}) p.drawEllipse(QPointF(x, 8), 1.4, 1.4);
}

// A rounded bubble with its tail on the left or the right.
Path bubble(const QRectF& box, bool tailLeft) {
    Path path = roundedBox(box, 2.6);
    Path tail;
    // The tail starts 2 inside the chosen side and juts 0.8 past it and 2 below the bubble. It
    // then returns to a point 3 further in.
    const double x = tailLeft ? box.left() + 2 : box.right() - 2;
    const double out = tailLeft ? box.left() - 0.8 : box.right() + 0.8;
    tail.moveTo(x, box.bottom() - 2);
    tail.lineTo(out, box.bottom() + 2);
    tail.lineTo(tailLeft ? x + 3 : x - 3, box.bottom() - 0.5);
    tail.closeSubpath();
    return path.united(tail);
}

void bubbles(QPainter& p, const QColor& c) {
    const Path front = bubble(QRectF(5.5, 6.8, 9.5, 6.5), false);
    strokeSymbol(p, c, 1.2);
    // The back bubble shows only where the front one does not cover it.
    p.setClipPath(box(QRectF(-1, -1, 18, 18)).subtracted(front));
    p.drawPath(bubble(QRectF(1, 1.5, 9.5, 7), true));
    p.setClipping(false);
    p.drawPath(front);
}

void personPlus(QPainter& p, const QColor& c) {
    Path head = symbolCircle({6, 4.6}, 2.9);
    Path body;
    body.moveTo(0.8, 14.5);
    body.cubicTo(0.8, 8.4, 11.2, 8.4, 11.2, 14.5);
    body.closeSubpath();
    // The head and shoulders are one filled shape; the plus sign is stroked separately to their
    // right.
    fillSymbolPath(p, c, head.united(body));
    strokeSymbol(p, c, 1.5);
    p.drawLine(QPointF(13, 3.2), QPointF(13, 8.8));
    p.drawLine(QPointF(10.2, 6), QPointF(15.8, 6));
}

void doorArrow(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.3);
    // The door frame is open on its right side between y 4.5 and 11.5, which is where the arrow
    // passes out.
    p.drawPolyline(QPolygonF({{9, 4.5}, {9, 1.5}, {2, 1.5}, {2, 14.5}, {9, 14.5}, {9, 11.5}}));
    p.drawLine(QPointF(5.5, 8), QPointF(14.5, 8));
    p.drawPolyline(QPolygonF({{11.8, 5.3}, {14.5, 8}, {11.8, 10.7}}));
}

}  // namespace

const std::map<QString, SymbolDrawing>& socialSymbolDrawings() {
    // The table is built once, on the first call, and is looked up by the symbol's name.
    static const std::map<QString, SymbolDrawing> table{
        {"info.circle.fill", infoCircleFill},
        {"arrow.down", arrowDown},
        {"gift", [](QPainter& p, const QColor& c) { gift(p, c, false); }},
        {"gift.fill", [](QPainter& p, const QColor& c) { gift(p, c, true); }},
        {"rectangle.stack.badge.plus", [](QPainter& p, const QColor& c) { stackBadge(p, c, true); }},
        {"rectangle.stack.badge.minus", [](QPainter& p, const QColor& c) { stackBadge(p, c, false); }},
        {"clock", clockFace},
        {"clock.arrow.circlepath", clockArrow},
        {"paperplane.fill", paperplane},
        {"ellipsis", ellipsis},
        {"bubble.left.and.bubble.right", bubbles},
        {"person.badge.plus", personPlus},
        {"rectangle.portrait.and.arrow.right", doorArrow},
    };
    return table;
}
