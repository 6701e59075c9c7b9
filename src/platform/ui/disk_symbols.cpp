/*
 * Draws the disk-related symbols on a canvas about 16 units square and lists them by name in
 * diskSymbolDrawings(). That table is built once, on its first call. Each drawing calls
 * strokeSymbol before it draws.
 */
#include "platform/ui/symbol_drawing.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A drive seen from the front: a rounded box with a slot and an activity dot.
QPainterPath driveBody() {
    QPainterPath body;
    body.addRoundedRect(QRectF(1.5, 4.5, 13, 7.5), 1.8, 1.8);
    return body;
}

void internalDrive(QPainter& p, const QColor& c) {
    strokeSymbol(p, c);
    p.drawPath(driveBody());
    p.drawLine(QPointF(4, 9.5), QPointF(9, 9.5));
    // The pen goes off after the box and slot are stroked, so the activity dot is a filled disc.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(11.8, 9.5), 0.9, 0.9);
}

void externalDriveChecked(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.4);
    QPainterPath body;
    body.addRoundedRect(QRectF(1, 5, 11, 7), 1.6, 1.6);
    // A circle of radius 4 at (12.5, 11.5) is cut from the body before it is stroked, so the
    // outline bends round the space where the tick is drawn.
    p.drawPath(body.subtracted(symbolCircle({12.5, 11.5}, 4)));
    p.drawLine(QPointF(3.2, 9.8), QPointF(6.5, 9.8));
    QPainterPath tick;
    tick.moveTo(10.7, 11.6);
    tick.lineTo(12.1, 13);
    tick.lineTo(14.6, 10);
    p.drawPath(tick);
}

void heartbeatWave(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.5);
    QPainterPath wave;
    wave.moveTo(1, 8.5);
    wave.lineTo(4.5, 8.5);
    wave.lineTo(6, 4);
    wave.lineTo(8.5, 13);
    wave.lineTo(10.5, 6.5);
    wave.lineTo(11.8, 8.5);
    wave.lineTo(15, 8.5);
    p.drawPath(wave);
}

void checkedShieldOutline(QPainter& p, const QColor& c) {
    strokeSymbol(p, c, 1.4);
    QPainterPath shield;
    // Four cubics trace the shield, mirrored about x = 8, from the top point round to the base at
    // y 14.6.
    shield.moveTo(8, 1.5);
    shield.cubicTo(10, 2.7, 11.8, 3.2, 13.6, 3.2);
    shield.cubicTo(13.6, 9, 11.8, 12.6, 8, 14.6);
    shield.cubicTo(4.2, 12.6, 2.4, 9, 2.4, 3.2);
    shield.cubicTo(4.2, 3.2, 6, 2.7, 8, 1.5);
    p.drawPath(shield);
    QPainterPath tick;
    tick.moveTo(5.4, 8);
    tick.lineTo(7.3, 9.9);
    tick.lineTo(10.7, 6);
    p.drawPath(tick);
}

} // namespace

const std::map<QString, SymbolDrawing>& diskSymbolDrawings() {
    static const std::map<QString, SymbolDrawing> table{
        {"internaldrive", internalDrive},
        {"externaldrive.badge.checkmark", externalDriveChecked},
        {"waveform.path.ecg", heartbeatWave},
        {"checkmark.shield", checkedShieldOutline},
    };
    return table;
}
