/*
 * Draws the named pictograms in code, each in a 16 x 16 box. paintSymbol scales and centres that
 * box in the caller's rectangle. findDrawing then looks the name up in this file's table first and
 * in the five other tables after it, and falls back to a dot when no table has the name.
 * symbolIcon and hasSymbol reuse the same lookup.
 */
#include "platform/ui/symbols.h"

#include "platform/ui/painted_icon.h"
#include "platform/ui/symbol_drawing.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <map>

namespace {

using Drawing = SymbolDrawing;
QPen strokePen(const QColor& color, double width = 1.5) {
    return symbolStrokePen(color, width);
}

// A dial from 8 o'clock to 4 o'clock with tick dots and a needle at `fraction`.
void gauge(QPainter& p, const QColor& c, double fraction) {
    p.setPen(strokePen(c));
    p.setBrush(Qt::NoBrush);
    // Qt angles are in sixteenths of a degree, counter-clockwise from 3 o'clock: starting at -30
    // and sweeping 240 ends at 210, so the arc is open at the bottom.
    p.drawArc(QRectF(1.5, 2.5, 13, 13), -30 * 16, 240 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int i = 0; i < 5; ++i) {
        // Five ticks 60 degrees apart, at 210, 150, 90, 30 and -30, sit on a radius of 4.3 inside
        // the arc; y is subtracted because screen y grows downward.
        const double a = (210.0 - i * 60.0) * M_PI / 180.0;
        p.drawEllipse(QPointF(8 + 4.3 * std::cos(a), 9 - 4.3 * std::sin(a)), 0.75, 0.75);
    }
    // The needle sweeps the same 240 degrees: fraction 0 points to 210 (lower left), 0.5 to 90
    // (straight up), and 0.67 to about 49 (upper right).
    const double a = (210.0 - fraction * 240.0) * M_PI / 180.0;
    p.setPen(strokePen(c, 1.6));
    p.drawLine(QPointF(8, 9), QPointF(8 + 3.6 * std::cos(a), 9 - 3.6 * std::sin(a)));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(8, 9), 1.4, 1.4);
}

QPainterPath star(QPointF centre, double r) {
    QPainterPath path;
    // Each side is a quadratic curve pulled in toward the centre by k, which gives a four-pointed
    // star; an r of 5.5 gives a k of 1.54.
    const double k = r * 0.28;
    path.moveTo(centre.x(), centre.y() - r);
    path.quadTo(centre.x() + k, centre.y() - k, centre.x() + r, centre.y());
    path.quadTo(centre.x() + k, centre.y() + k, centre.x(), centre.y() + r);
    path.quadTo(centre.x() - k, centre.y() + k, centre.x() - r, centre.y());
    path.quadTo(centre.x() - k, centre.y() - k, centre.x(), centre.y() - r);
    return path;
}

void sparkles(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(star({6.5, 9}, 5.5));
    p.drawPath(star({12.5, 3.5}, 2.8));
    p.drawPath(star({13, 13}, 2));
}

void person(QPainter& p, QPointF head, double scale) {
    p.drawEllipse(head, 2.6 * scale, 2.6 * scale);
    QPainterPath body;
    // The body is a dome whose base sits 5 scaled units below its top. It is drawn with the
    // painter's current pen and brush, so callers set both first.
    const double w = 5 * scale, top = head.y() + 3.6 * scale;
    body.moveTo(head.x() - w, top + 5 * scale);
    body.cubicTo(head.x() - w, top - 0.5 * scale, head.x() + w, top - 0.5 * scale, head.x() + w, top + 5 * scale);
    body.closeSubpath();
    p.drawPath(body);
}

void people(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    QColor back = c;
    // The back figure is drawn first at 60% of the caller's alpha, so the full-strength front
    // figure overlaps it.
    back.setAlphaF(c.alphaF() * 0.6);
    p.setBrush(back);
    person(p, {11, 4.5}, 0.8);
    p.setBrush(c);
    person(p, {6, 5}, 1.0);
}

void spade(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath path;
    path.moveTo(8, 1.5);
    path.cubicTo(10, 4.5, 14.5, 6.5, 14.5, 9.5);
    path.cubicTo(14.5, 12.5, 10.5, 13, 8.6, 10.8);
    path.lineTo(9.8, 14.5);
    path.lineTo(6.2, 14.5);
    path.lineTo(7.4, 10.8);
    path.cubicTo(5.5, 13, 1.5, 12.5, 1.5, 9.5);
    path.cubicTo(1.5, 6.5, 6, 4.5, 8, 1.5);
    p.drawPath(path);
}

// Two cards peeking out behind a front card; `front` is the front card's shape.
void stackWith(QPainter& p, const QColor& c, const QPainterPath& front) {
    p.setPen(Qt::NoPen);
    QColor faint = c;
    // The two back cards use 45% and 70% of the caller's alpha, each one wider and lower than the
    // last, and the front card is drawn last over them.
    faint.setAlphaF(c.alphaF() * 0.45);
    p.setBrush(faint);
    p.drawRoundedRect(QRectF(4, 1.5, 8, 2), 0.8, 0.8);
    faint.setAlphaF(c.alphaF() * 0.7);
    p.setBrush(faint);
    p.drawRoundedRect(QRectF(2.8, 4, 10.4, 2), 0.8, 0.8);
    p.setBrush(c);
    p.drawPath(front);
}

QPainterPath frontCard() {
    QPainterPath card;
    card.addRoundedRect(QRectF(1.5, 6.5, 13, 8), 1.5, 1.5);
    return card;
}

void stack(QPainter& p, const QColor& c) {
    stackWith(p, c, frontCard());
}

void sparkleStack(QPainter& p, const QColor& c) {
    // The star is cut out of the card, so it shows as a hole through which the background appears.
    stackWith(p, c, frontCard().subtracted(star({8, 10.5}, 3)));
}

void television(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(1, 2.5, 14, 9.5), 1.6, 1.6);
    p.drawRoundedRect(QRectF(4.5, 13, 7, 1.4), 0.7, 0.7);
}

void window(QPainter& p, const QColor& c) {
    p.setPen(strokePen(c, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 1.8, 1.8);
    p.drawLine(QPointF(1.5, 5.5), QPointF(14.5, 5.5));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(3.4 + i * 1.6, 4), 0.55, 0.55);
}

void power(QPainter& p, const QColor& c) {
    p.setPen(strokePen(c, 1.6));
    p.setBrush(Qt::NoBrush);
    // Starting at 125 and sweeping 290 ends at 55, which leaves a 70-degree gap at the top for the
    // vertical stroke.
    p.drawArc(QRectF(2.5, 3, 11, 11), 125 * 16, 290 * 16);
    p.drawLine(QPointF(8, 1.8), QPointF(8, 7.5));
}

void dot(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(8, 8), 3, 3);
}

const std::map<QString, Drawing>& drawings() {
    static const std::map<QString, Drawing> table{
        {"gauge.with.dots.needle.bottom.50percent", [](QPainter& p, const QColor& c) { gauge(p, c, 0.5); }},
        {"gauge.with.dots.needle.67percent", [](QPainter& p, const QColor& c) { gauge(p, c, 0.67); }},
        {"gauge.with.dots.needle.0percent", [](QPainter& p, const QColor& c) { gauge(p, c, 0.0); }},
        {"sparkles", sparkles},
        {"person.2.fill", people},
        {"suit.spade.fill", spade},
        {"rectangle.stack.fill", stack},
        {"sparkles.rectangle.stack.fill", sparkleStack},
        {"tv.fill", television},
        {"macwindow", window},
        {"power", power},
    };
    return table;
}

// The drawing of `name` in any table; null when there is none.
const Drawing* findDrawing(const QString& name) {
    // The first table that holds the name wins, so a name in this file's table shadows the same
    // name in any later table.
    for (const auto* table : {&drawings(), &controlSymbolDrawings(), &fileSymbolDrawings(), &socialSymbolDrawings(),
                              &heroCardSymbolDrawings(), &diskSymbolDrawings()}) {
        const auto it = table->find(name);
        if (it != table->end()) return &it->second;
    }
    return nullptr;
}

} // namespace

QPen symbolStrokePen(const QColor& color, double width) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void fillSymbolPath(QPainter& painter, const QColor& color, const QPainterPath& path) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(path);
}

void strokeSymbol(QPainter& painter, const QColor& color, double width) {
    painter.setPen(symbolStrokePen(color, width));
    painter.setBrush(Qt::NoBrush);
}

QPainterPath symbolCircle(QPointF centre, double radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

void paintSymbol(QPainter& painter, const QRectF& box, const QString& name, const QColor& color) {
    // Example: a 40 x 24 box gives a side of 24, an x offset of 8 to centre the square, and a
    // scale of 1.5, so the 16-unit drawing fills the 24-pixel square.
    const double side = std::min(box.width(), box.height());
    // save and restore put the caller's transform, pen, brush and hints back after the drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / 16.0, side / 16.0);
    if (const Drawing* drawing = findDrawing(name)) (*drawing)(painter, color);
    else dot(painter, color);
    painter.restore();
}

QIcon symbolIcon(const QString& name, const QColor& color) {
    return paintedIcon([name, color](QPainter& painter, const QRect& rect, QIcon::Mode mode) {
        QColor c = color;
        // Disabled icons draw at 40% of the colour's alpha; the name and colour are captured by
        // value for every later paint.
        if (mode == QIcon::Disabled) c.setAlphaF(c.alphaF() * 0.4f);
        paintSymbol(painter, rect, name, c);
    });
}

bool hasSymbol(const QString& name) {
    return findDrawing(name) != nullptr;
}
