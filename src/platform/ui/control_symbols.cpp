/*
 * Draws the control symbols on a canvas about 16 units square, one function per symbol, each
 * taking a painter and a colour. Holes and marks inside solid shapes are cut out with
 * subtracted(), so whatever lies beneath shows through. Outlines are drawn after strokeSymbol, and
 * solid shapes go through fillSymbolPath. controlSymbolDrawings() lists them by name.
 */
#include "platform/ui/symbol_drawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace {

using Path = QPainterPath;

// Head and shoulders, as a filled shape, centred on `centre` at `scale`.
Path bust(QPointF centre, double scale) {
    Path path = symbolCircle({centre.x(), centre.y() - 2.2 * scale}, 2.4 * scale);
    Path body;
    const double w = 4.6 * scale, top = centre.y() + 1.2 * scale;
    body.moveTo(centre.x() - w, top + 4 * scale);
    body.cubicTo(centre.x() - w, top - 1.5 * scale, centre.x() + w, top - 1.5 * scale, centre.x() + w, top + 4 * scale);
    body.closeSubpath();
    return path.united(body);
}

// A filled disc with a person cut out of it.
Path personDisc(QPointF centre, double r) {
    Path disc = symbolCircle(centre, r);
    // The bust is sized for a disc of radius 7, so its scale is r / 7 (about 1.03 for r = 7.2),
    // and it sits 0.4 scale units low. Clipping it to a circle one unit smaller keeps a one-unit
    // rim; at r = 7.2 the shoulder corners lie about 7.5 units out and would otherwise cut through
    // the edge.
    return disc.subtracted(bust({centre.x(), centre.y() + 0.4 * r / 7}, r / 7).intersected(symbolCircle(centre, r - 1)));
}

Path exclamation(QPointF top, double height) {
    Path path;
    path.addRoundedRect(QRectF(top.x() - 0.8, top.y(), 1.6, height * 0.62), 0.8, 0.8);
    path.addEllipse(QPointF(top.x(), top.y() + height * 0.88), 0.95, 0.95);
    return path;
}

// Turns an open polyline into the filled outline of its stroke, `width` wide with round ends and
// joins, so a tick can be cut out of a filled shape.
Path checkStroke(const QPolygonF& points, double width) {
    Path line;
    line.addPolygon(points);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(line);
}

void personBadge(QPainter& p, const QColor& c, bool check) {
    const QPointF badge(12, 12);
    // The person loses a circle of radius 4.6 round the badge, while the badge itself has radius
    // 3.8, so a 0.8-unit gap parts the two. The tick or exclamation mark is then cut out of the
    // badge.
    fillSymbolPath(p, c, personDisc({6.8, 6.8}, 6.3).subtracted(symbolCircle(badge, 4.6)));
    Path mark = check ? checkStroke(QPolygonF({{10.1, 12.1}, {11.5, 13.5}, {14, 10.5}}), 1.3)
                      : exclamation({badge.x(), 8.9}, 6.2);
    fillSymbolPath(p, c, symbolCircle(badge, 3.8).subtracted(mark));
}

void arrowHead(QPainter& p, const QColor& c, QPointF tip, double angleDegrees, double size = 3.2) {
    const double a = angleDegrees * M_PI / 180.0;
    // `back` runs from the tip against the pointing direction, where angles count
    // counter-clockwise from the right as seen on screen. `side` runs across it at 0.75 of `size`,
    // so the base is 1.5 × size wide. For 180° and size 3.2 at (1.8, 5.5), back is (3.2, 0) and
    // side is (0, −2.4), so the base corners are (5.0, 3.1) and (5.0, 7.9).
    const QPointF back(-std::cos(a) * size, std::sin(a) * size);
    const QPointF side(std::sin(a) * size * 0.75, std::cos(a) * size * 0.75);
    Path head;
    head.moveTo(tip);
    head.lineTo(tip + back + side);
    head.lineTo(tip + back - side);
    head.closeSubpath();
    fillSymbolPath(p, c, head);
}

void speaker(QPainter& p, const QColor& c) {
    Path body;
    body.moveTo(1.5, 6);
    body.lineTo(4.5, 6);
    body.lineTo(8.5, 2.5);
    body.lineTo(8.5, 13.5);
    body.lineTo(4.5, 10);
    body.lineTo(1.5, 10);
    body.closeSubpath();
    fillSymbolPath(p, c, body);
}

void speakerWaves(QPainter& p, const QColor& c) {
    speaker(p, c);
    strokeSymbol(p, c, 1.3);
    // Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock. Both arcs
    // are centred on three o'clock, so the waves spread to the right of the cone.
    p.drawArc(QRectF(6.5, 5, 6, 6), -50 * 16, 100 * 16);
    p.drawArc(QRectF(5.5, 2.5, 10, 11), -55 * 16, 110 * 16);
}

void speakerSlash(QPainter& p, const QColor& c) {
    speaker(p, c);
    strokeSymbol(p, c, 1.5);
    p.drawLine(QPointF(1.5, 1.5), QPointF(14.5, 14.5));
}

void trendChart(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.3);
    p.drawPolyline(QPolygonF({{1.5, 1.5}, {1.5, 14.5}, {14.5, 14.5}}));
    p.drawPolyline(QPolygonF({{3.5, 11.5}, {6.5, 8}, {9, 9.5}, {13.5, 4}}));
    // At 50° the head points up and to the right along the last segment, whose run of (4.5, −5.5)
    // climbs at about 50°.
    arrowHead(p, c, {14.2, 3.2}, 50, 2.6);
}

void hourglass(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.3);
    p.drawLine(QPointF(3, 1.5), QPointF(13, 1.5));
    p.drawLine(QPointF(3, 14.5), QPointF(13, 14.5));
    p.drawPolyline(QPolygonF({{4, 1.5}, {4, 4}, {8, 8}, {4, 12}, {4, 14.5}}));
    p.drawPolyline(QPolygonF({{12, 1.5}, {12, 4}, {8, 8}, {12, 12}, {12, 14.5}}));
    Path sand;
    sand.moveTo(5, 14);
    sand.lineTo(8, 11);
    sand.lineTo(11, 14);
    sand.closeSubpath();
    fillSymbolPath(p, c, sand);
}

void arrowClockwise(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.6);
    // The arc runs 300° counter-clockwise from 70° to 10°, leaving a gap at the upper right. The
    // head at (11.6, 3.4) sits in that gap beside the arc's start, pointing right and slightly
    // down, the clockwise way.
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 70 * 16, 300 * 16);
    arrowHead(p, c, {11.6, 3.4}, -10, 3.2);
}

void circlePath(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.5);
    p.drawArc(QRectF(2, 2.5, 12, 11), 20 * 16, 140 * 16);
    p.drawArc(QRectF(2, 2.5, 12, 11), 200 * 16, 140 * 16);
    // The arcs cover 20–160° and 200–340°, leaving gaps at the left and right. The heads at −80°
    // and 100° point down on the right and up on the left, so both run clockwise.
    arrowHead(p, c, {13.8, 9.5}, -80, 3.0);
    arrowHead(p, c, {2.2, 6.5}, 100, 3.0);
}

// A disc with a wavy rim of twelve bumps.
Path seal(QPointF centre, double r) {
    Path path;
    constexpr int points = 48;
    // Walks 48 steps round the circle. The radius 0.9r + 0.1r·cos(12a) swings between 0.8r and r
    // twelve times, four points to a bump (6 to 7.5 units for r = 7.5). The loop includes i = 48,
    // so the last point repeats the first.
    for (int i = 0; i <= points; ++i) {
        const double a = 2 * M_PI * i / points;
        const double radius = r * (0.9 + 0.1 * std::cos(12 * a));
        const QPointF at(centre.x() + radius * std::cos(a), centre.y() + radius * std::sin(a));
        if (i == 0) path.moveTo(at);
        else path.lineTo(at);
    }
    path.closeSubpath();
    return path;
}

void checkSeal(QPainter& p, const QColor& c) {
    fillSymbolPath(p, c, seal({8, 8}, 7.5).subtracted(checkStroke(QPolygonF({{5, 8.2}, {7.2, 10.4}, {11, 5.8}}), 1.6)));
}

void warningTriangle(QPainter& p, const QColor& c) {
    Path triangle;
    triangle.moveTo(8, 1.2);
    triangle.lineTo(15.2, 14.3);
    triangle.lineTo(0.8, 14.3);
    triangle.closeSubpath();
    QPainterPathStroker round;
    round.setWidth(1.4);
    round.setJoinStyle(Qt::RoundJoin);
    // Uniting the triangle with its own 1.4-wide, round-joined stroke outline grows it by 0.7 on
    // every side and rounds its corners. The exclamation mark is then cut out.
    fillSymbolPath(p, c, triangle.united(round.createStroke(triangle)).subtracted(exclamation({8, 5.2}, 7.6)));
}

void command(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.4);
    p.drawRect(QRectF(5.5, 5.5, 5, 5));
    for (const QPointF& corner : {QPointF(3.5, 3.5), QPointF(12.5, 3.5), QPointF(3.5, 12.5), QPointF(12.5, 12.5)})
        p.drawEllipse(corner, 2, 2);
}

void xmark(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.8);
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

void checkmark(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.8);
    p.drawPolyline(QPolygonF({{2.5, 8.5}, {6.2, 12.2}, {13.5, 3.8}}));
}

void arrowUp(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.8);
    p.drawLine(QPointF(8, 14), QPointF(8, 2.5));
    p.drawPolyline(QPolygonF({{3.5, 7}, {8, 2.5}, {12.5, 7}}));
}

void arrowRight(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.8);
    p.drawLine(QPointF(2, 8), QPointF(13.5, 8));
    p.drawPolyline(QPolygonF({{9, 3.5}, {13.5, 8}, {9, 12.5}}));
}

void chevronRight(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.8);
    p.drawPolyline(QPolygonF({{5.5, 2.5}, {11, 8}, {5.5, 13.5}}));
}

void chevronLeft(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.8);
    p.drawPolyline(QPolygonF({{10.5, 2.5}, {5, 8}, {10.5, 13.5}}));
}

void listRectangle(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.2);
    p.drawRoundedRect(QRectF(1, 2, 14, 12), 2, 2);
    for (int i = 0; i < 3; ++i) {
        const double y = 5 + i * 3;
        p.drawLine(QPointF(6.5, y), QPointF(12.5, y));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(4, 5 + i * 3), 0.8, 0.8);
}

void stackOutline(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.1);
    p.drawLine(QPointF(4.5, 2), QPointF(11.5, 2));
    p.drawLine(QPointF(3, 4.5), QPointF(13, 4.5));
    p.drawRoundedRect(QRectF(1.5, 7, 13, 7.5), 1.5, 1.5);
}

void infoCircle(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.3);
    p.drawEllipse(QPointF(8, 8), 6.6, 6.6);
    p.drawLine(QPointF(8, 7.2), QPointF(8, 11.5));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(8, 4.8), 0.95, 0.95);
}

void lightbulb(QPainter& p, const QColor& c) {
    Path bulb = symbolCircle({8, 6.2}, 5);
    Path neck;
    neck.addRoundedRect(QRectF(5.3, 8.5, 5.4, 3.6), 1, 1);
    fillSymbolPath(p, c, bulb.united(neck));
    Path base;
    base.addRoundedRect(QRectF(5.8, 12.8, 4.4, 1.4), 0.7, 0.7);
    base.addRoundedRect(QRectF(6.5, 14.6, 3, 1.1), 0.55, 0.55);
    fillSymbolPath(p, c, base);
}

void trophy(QPainter& p, const QColor& c) {
    Path cup;
    cup.moveTo(4, 1.5);
    cup.lineTo(12, 1.5);
    cup.lineTo(12, 5.5);
    cup.cubicTo(12, 8.5, 10, 10, 8, 10);
    cup.cubicTo(6, 10, 4, 8.5, 4, 5.5);
    cup.closeSubpath();
    Path stem;
    stem.addRect(QRectF(7.1, 9.5, 1.8, 3));
    stem.addRoundedRect(QRectF(4.5, 12.5, 7, 2.2), 0.8, 0.8);
    fillSymbolPath(p, c, cup.united(stem));
    strokeSymbol(p, c, 1.3);
    p.drawArc(QRectF(1.2, 2.5, 4.4, 4.8), 90 * 16, 180 * 16);
    p.drawArc(QRectF(10.4, 2.5, 4.4, 4.8), -90 * 16, 180 * 16);
}

void checkeredFlag(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.4);
    p.drawLine(QPointF(2.5, 1.5), QPointF(2.5, 15));
    QColor faint = c;
    // Light squares keep the colour at 35% of its alpha, and cells where row + col is even are
    // full strength. This gives a 3 × 4 board from (3.2, 2) to (14.2, 10.25). fillRect uses the
    // colour given, not the pole's pen.
    faint.setAlphaF(c.alphaF() * 0.35);
    constexpr double cell = 2.75;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            p.fillRect(QRectF(3.2 + col * cell, 2 + row * cell, cell, cell), (row + col) % 2 == 0 ? c : faint);
        }
    }
}

void personCircle(QPainter& p, const QColor& c) {
    fillSymbolPath(p, c, personDisc({8, 8}, 7.2));
}

void arrowUturnBackward(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.6);
    Path turn;
    turn.moveTo(12.5, 14);
    turn.lineTo(12.5, 9.5);
    turn.quadTo(12.5, 5.5, 8.5, 5.5);
    turn.lineTo(4.5, 5.5);
    p.drawPath(turn);
    arrowHead(p, c, {1.8, 5.5}, 180, 3.2);
}

void plusCircleFill(QPainter& p, const QColor& c) {
    Path plus;
    plus.addRoundedRect(QRectF(7.2, 4, 1.6, 8), 0.8, 0.8);
    plus.addRoundedRect(QRectF(4, 7.2, 8, 1.6), 0.8, 0.8);
    fillSymbolPath(p, c, symbolCircle({8, 8}, 7.2).subtracted(plus.simplified()));
}

void playFill(QPainter& p, const QColor& c) {
    Path triangle;
    triangle.moveTo(4, 2);
    triangle.lineTo(14, 8);
    triangle.lineTo(4, 14);
    triangle.closeSubpath();
    fillSymbolPath(p, c, triangle);
}

void arrowDownSquare(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.3);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.5, 2.5);
    p.drawLine(QPointF(8, 4.5), QPointF(8, 11.5));
    p.drawPolyline(QPolygonF({{5, 8.5}, {8, 11.5}, {11, 8.5}}));
}

void lockFill(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.6);
    // The shackle is the top half of an ellipse centred at y 5, with straight legs down to 7.5.
    // The body starts at y 7 and covers their ends.
    p.drawArc(QRectF(4.8, 1.5, 6.4, 7), 0, 180 * 16);
    p.drawLine(QPointF(4.8, 5), QPointF(4.8, 7.5));
    p.drawLine(QPointF(11.2, 5), QPointF(11.2, 7.5));
    Path body;
    body.addRoundedRect(QRectF(2.8, 7, 10.4, 8), 1.6, 1.6);
    fillSymbolPath(p, c, body);
}

void photo(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.2);
    p.drawRoundedRect(QRectF(1, 2.5, 14, 11), 2, 2);
    Path hills;
    hills.moveTo(2, 12.8);
    hills.lineTo(6, 8);
    hills.lineTo(9, 11);
    hills.lineTo(11, 9);
    hills.lineTo(14, 12.8);
    hills.closeSubpath();
    fillSymbolPath(p, c, hills.united(symbolCircle({11, 5.8}, 1.4)));
}

} // namespace

const std::map<QString, SymbolDrawing>& controlSymbolDrawings() {
    // A function-local static: built once on the first call and shared by every later one, with
    // names matched exactly. The two badge entries wrap personBadge in lambdas that fix its
    // `check` flag.
    static const std::map<QString, SymbolDrawing> table{
        {"person.crop.circle.fill", personCircle},
        {"person.crop.circle.badge.exclamationmark", [](QPainter& p, const QColor& c) { personBadge(p, c, false); }},
        {"person.crop.circle.badge.checkmark", [](QPainter& p, const QColor& c) { personBadge(p, c, true); }},
        {"chart.line.uptrend.xyaxis", trendChart},
        {"speaker.wave.2.fill", speakerWaves},
        {"speaker.slash.fill", speakerSlash},
        {"hourglass", hourglass},
        {"arrow.clockwise", arrowClockwise},
        {"arrow.triangle.2.circlepath", circlePath},
        {"checkmark.seal.fill", checkSeal},
        {"exclamationmark.triangle.fill", warningTriangle},
        {"command", command},
        {"xmark", xmark},
        {"checkmark", checkmark},
        {"arrow.up", arrowUp},
        {"arrow.right", arrowRight},
        {"chevron.right", chevronRight},
        {"chevron.left", chevronLeft},
        {"list.bullet.rectangle", listRectangle},
        {"rectangle.stack", stackOutline},
        {"info.circle", infoCircle},
        {"lightbulb.fill", lightbulb},
        {"trophy.fill", trophy},
        {"flag.checkered", checkeredFlag},
        {"arrow.uturn.backward", arrowUturnBackward},
        {"plus.circle.fill", plusCircleFill},
        {"play.fill", playFill},
        {"arrow.down.square", arrowDownSquare},
        {"lock.fill", lockFill},
        {"photo", photo},
    };
    return table;
}
