/*
 * Symbols for the hero cards, each drawn with painter paths on a 16-unit grid and listed by name
 * in one table. Most build a shape from stars, circles, curves and boolean path operations and
 * fill it with fillSymbolPath. The outline symbols set a pen with strokeSymbol and draw their
 * paths with it. strokeOf turns a line into a fillable outline, so lines such as clock hands can
 * be cut out of filled shapes.
 */
#include "platform/ui/symbol_drawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <utility>

namespace {

using Path = QPainterPath;

// A star of `points` tips between radii `outer` and `inner`, first tip up.
Path starPath(QPointF centre, double outer, double inner, int points = 5) {
    // The 2 * points vertices alternate between the outer and inner radius, pi / points apart.
    // Starting at -pi / 2 puts the first tip straight up, since y grows downward. Five points give
    // ten vertices 36 degrees apart.
    QPolygonF polygon;
    for (int i = 0; i < points * 2; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = -M_PI / 2 + i * M_PI / points;
        polygon << QPointF(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
    }
    Path path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

// A four-pointed sparkle with curved sides.
Path sparklePath(QPointF c, double r) {
    Path path;
    // The control points sit only 0.22 r from the centre, which pulls each side inward into a
    // curved spike.
    const double k = r * 0.22;
    path.moveTo(c.x(), c.y() - r);
    path.quadTo(c.x() + k, c.y() - k, c.x() + r, c.y());
    path.quadTo(c.x() + k, c.y() + k, c.x(), c.y() + r);
    path.quadTo(c.x() - k, c.y() + k, c.x() - r, c.y());
    path.quadTo(c.x() - k, c.y() - k, c.x(), c.y() - r);
    return path;
}

Path strokeOf(const Path& line, double width) {
    // The outline uses the pen that symbolStrokePen gives for that width, so a cut-out matches a
    // drawn line of the same width.
    return QPainterPathStroker(symbolStrokePen(Qt::black, width)).createStroke(line);
}

void seal(QPainter& p, const QColor& c) {
    QPolygonF polygon;
    for (int i = 0; i < 48; ++i) {
        const double a = i * 2 * M_PI / 48;
        // The radius swings by 0.7 around 6.6 twelve times per turn, which gives a rim of twelve
        // bumps. The 48 samples give four points per bump.
        const double r = 6.6 + 0.7 * std::cos(a * 12);
        polygon << QPointF(8 + r * std::cos(a), 8 + r * std::sin(a));
    }
    Path path;
    path.addPolygon(polygon);
    path.closeSubpath();
    fillSymbolPath(p, c, path);
}

void clockFill(QPainter& p, const QColor& c) {
    Path hands;
    hands.moveTo(8, 4.4);
    hands.lineTo(8, 8);
    hands.lineTo(10.8, 9.6);
    // The hands become a 1.5-wide outline that is subtracted from the disc, so they show as gaps.
    fillSymbolPath(p, c, symbolCircle({8, 8}, 7).subtracted(strokeOf(hands, 1.5)));
}

void starCircle(QPainter& p, const QColor& c) {
    // The star is cut out of the disc, so it shows as a hole.
    fillSymbolPath(p, c, symbolCircle({8, 8}, 7).subtracted(starPath({8, 8.4}, 4.4, 1.9)));
}

void starFill(QPainter& p, const QColor& c) {
    fillSymbolPath(p, c, starPath({8, 8.6}, 7.4, 3.1));
}

void sparkle(QPainter& p, const QColor& c) {
    fillSymbolPath(p, c, sparklePath({8, 8}, 7));
}

void questionMark(QPainter& p, const QColor& c) {
    Path hook;
    hook.moveTo(4.6, 5.2);
    hook.cubicTo(4.6, 1.6, 11.4, 1.4, 11.4, 5.1);
    hook.cubicTo(11.4, 7.6, 8, 7.8, 8, 10.4);
    strokeSymbol(p, c, 2.2);
    p.drawPath(hook);
    fillSymbolPath(p, c, symbolCircle({8, 13.8}, 1.4));
}

Path crownPath() {
    Path path;
    path.moveTo(2, 12.5);
    path.lineTo(1.2, 4.6);
    path.lineTo(5, 8);
    path.lineTo(8, 2.6);
    path.lineTo(11, 8);
    path.lineTo(14.8, 4.6);
    path.lineTo(14, 12.5);
    path.closeSubpath();
    return path;
}

void crownFill(QPainter& p, const QColor& c) {
    Path path = crownPath();
    // The band is a separate rectangle that starts 0.7 below the crown's base at y 12.5.
    path.addRect(QRectF(2, 13.2, 12, 1.6));
    fillSymbolPath(p, c, path);
}

void crown(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.2);
    p.drawPath(crownPath());
    Path band;
    band.moveTo(2, 14);
    band.lineTo(14, 14);
    strokeSymbol(p, c, 1.2);
    p.drawPath(band);
}

void mountains(QPainter& p, const QColor& c) {
    Path back;
    back.addPolygon(QPolygonF{QPointF(5.5, 14), QPointF(10.6, 3.5), QPointF(15.6, 14)});
    back.closeSubpath();
    Path front;
    front.addPolygon(QPolygonF{QPointF(0.4, 14), QPointF(5.2, 6), QPointF(10, 14)});
    front.closeSubpath();
    // The two peaks are united, so their overlap is one filled area.
    fillSymbolPath(p, c, back.united(front));
}

Path flamePath() {
    Path path;
    path.moveTo(8, 1);
    path.cubicTo(9, 4, 13.5, 6, 13.5, 10);
    path.cubicTo(13.5, 13.2, 11, 15, 8, 15);
    path.cubicTo(5, 15, 2.5, 13.2, 2.5, 10);
    path.cubicTo(2.5, 7.4, 4.4, 6.4, 5, 4.4);
    path.cubicTo(6, 6, 6.2, 7, 6.8, 7.6);
    path.cubicTo(7.6, 5.6, 8, 3.6, 8, 1);
    path.closeSubpath();
    return path;
}

void flameFill(QPainter& p, const QColor& c) {
    fillSymbolPath(p, c, flamePath());
}

void flame(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.2);
    p.drawPath(flamePath());
}

void scope(QPainter& p, const QColor& c) {
    Path ring = symbolCircle({8, 8}, 5.2);
    Path cross;
    // Four ticks run from near the grid's edge to 5 and from 11 outward. They cross the ring of
    // radius 5.2 and leave the centre free for the dot.
    for (const auto& [a, b] : {std::pair{QPointF(8, 0.8), QPointF(8, 5)}, {QPointF(8, 11), QPointF(8, 15.2)},
                               {QPointF(0.8, 8), QPointF(5, 8)}, {QPointF(11, 8), QPointF(15.2, 8)}}) {
        cross.moveTo(a);
        cross.lineTo(b);
    }
    strokeSymbol(p, c, 1.5);
    p.drawPath(ring);
    p.drawPath(cross);
    fillSymbolPath(p, c, symbolCircle({8, 8}, 1.2));
}

void flagFill(QPainter& p, const QColor& c) {
    Path pole;
    pole.moveTo(3, 15);
    pole.lineTo(3, 1.5);
    // The pole is a stroked line and the cloth a separate filled shape.
    strokeSymbol(p, c, 1.5);
    p.drawPath(pole);
    Path cloth;
    cloth.moveTo(3.6, 2);
    cloth.cubicTo(6.5, 0.6, 9, 3.6, 13.8, 2.2);
    cloth.lineTo(13.8, 9.6);
    cloth.cubicTo(9, 11, 6.5, 8, 3.6, 9.4);
    cloth.closeSubpath();
    fillSymbolPath(p, c, cloth);
}

void burst(QPainter& p, const QColor& c) {
    // The same star helper gives an eight-pointed burst.
    fillSymbolPath(p, c, starPath({8, 8}, 7.6, 3.8, 8));
}

void drop(QPainter& p, const QColor& c) {
    Path path;
    path.moveTo(8, 1);
    path.cubicTo(9.5, 4.5, 13, 7.2, 13, 10.2);
    path.cubicTo(13, 13, 10.8, 15, 8, 15);
    path.cubicTo(5.2, 15, 3, 13, 3, 10.2);
    path.cubicTo(3, 7.2, 6.5, 4.5, 8, 1);
    path.closeSubpath();
    fillSymbolPath(p, c, path);
}

void crossCase(QPainter& p, const QColor& c) {
    Path handle;
    handle.addRoundedRect(QRectF(5.2, 1.8, 5.6, 3.6), 1.2, 1.2);
    Path body;
    body.addRoundedRect(QRectF(1, 4.2, 14, 10.6), 1.8, 1.8);
    Path plus;
    plus.addRect(QRectF(7, 6.4, 2, 6.2));
    plus.addRect(QRectF(4.9, 8.5, 6.2, 2));
    // The handle contributes only its outline, which is merged with the body. simplified merges
    // the two overlapping bars into one cross before it is cut out.
    fillSymbolPath(p, c, strokeOf(handle, 1.3).united(body).subtracted(plus.simplified()));
}

void pencilAndOutline(QPainter& p, const QColor& c) {
    Path pencil;
    pencil.moveTo(3.4, 11.2);
    pencil.lineTo(11.6, 3);
    pencil.lineTo(13.6, 5);
    pencil.lineTo(5.4, 13.2);
    pencil.lineTo(2.6, 14);
    pencil.closeSubpath();
    fillSymbolPath(p, c, pencil);
    Path line;
    line.moveTo(8, 14.6);
    line.lineTo(14.6, 14.6);
    strokeSymbol(p, c, 1.2);
    p.drawPath(line);
}

void martialArts(QPainter& p, const QColor& c) {
    fillSymbolPath(p, c, symbolCircle({6.2, 2.6}, 1.8));
    Path body;
    // Each moveTo starts a new stroke, so limbs join only where their end points meet.
    body.moveTo(6.6, 5);
    body.lineTo(7.6, 9.4);       // torso
    body.moveTo(7.6, 9.4);
    body.lineTo(14.6, 6.6);      // kicking leg
    body.moveTo(7.6, 9.4);
    body.lineTo(5.2, 15);        // standing leg
    body.moveTo(2, 5.6);
    body.lineTo(6.8, 6.2);       // guard arm
    body.lineTo(10.4, 3.4);      // striking arm
    strokeSymbol(p, c, 1.6);
    p.drawPath(body);
}

void shieldLeftHalf(QPainter& p, const QColor& c) {
    Path shield;
    shield.moveTo(8, 1);
    shield.cubicTo(10, 2.3, 12, 2.8, 14, 2.8);
    shield.cubicTo(14, 9, 12, 12.8, 8, 15);
    shield.cubicTo(4, 12.8, 2, 9, 2, 2.8);
    shield.cubicTo(4, 2.8, 6, 2.3, 8, 1);
    shield.closeSubpath();
    Path left;
    left.addRect(QRectF(0, 0, 8, 16));
    // Only the part of the shield left of x = 8 is filled; then the whole outline is stroked over
    // it.
    fillSymbolPath(p, c, shield.intersected(left));
    strokeSymbol(p, c, 1.3);
    p.drawPath(shield);
}

} // namespace

const std::map<QString, SymbolDrawing>& heroCardSymbolDrawings() {
    // The table is built once, on the first call, and is looked up by the symbol's name.
    static const std::map<QString, SymbolDrawing> table{
        {"seal.fill", seal},
        {"clock.fill", clockFill},
        {"star.circle.fill", starCircle},
        {"star.fill", starFill},
        {"sparkle", sparkle},
        {"questionmark", questionMark},
        {"crown.fill", crownFill},
        {"crown", crown},
        {"mountain.2.fill", mountains},
        {"flame.fill", flameFill},
        {"flame", flame},
        {"scope", scope},
        {"flag.fill", flagFill},
        {"burst.fill", burst},
        {"drop.fill", drop},
        {"cross.case.fill", crossCase},
        {"pencil.and.outline", pencilAndOutline},
        {"figure.martial.arts", martialArts},
        {"shield.lefthalf.filled", shieldLeftHalf},
    };
    return table;
}
