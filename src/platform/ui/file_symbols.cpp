/*
 * Draws the file and tool symbols and maps them by name in fileSymbolDrawings(), a table built
 * once on its first call. Most drawings first put the painter in one of two states: fill() gives a
 * solid brush with no pen, and outsymbolStrokePen() gives an outline with no brush. Marks inside
 * solid shapes are cut out by path subtraction. Strokes are first turned into filled outlines by
 * QPainterPathStroker, so the background shows through them.
 */
#include "platform/ui/symbol_drawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

namespace {

void fill(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
}

void outsymbolStrokePen(QPainter& p, const QColor& c, double width = 1.4) {
    p.setPen(symbolStrokePen(c, width));
    p.setBrush(Qt::NoBrush);
}

QPainterPath folderShape() {
    // Corners are rounded with quadratic curves of radius 1.2. The tab runs from x 2.7 to 6 at y
    // 2.8, then slopes down to the body's top edge at y 4.3.
    QPainterPath path;
    path.moveTo(1.5, 4);
    path.quadTo(1.5, 2.8, 2.7, 2.8);
    path.lineTo(6, 2.8);
    path.lineTo(7.4, 4.3);
    path.lineTo(13.3, 4.3);
    path.quadTo(14.5, 4.3, 14.5, 5.5);
    path.lineTo(14.5, 12.3);
    path.quadTo(14.5, 13.5, 13.3, 13.5);
    path.lineTo(2.7, 13.5);
    path.quadTo(1.5, 13.5, 1.5, 12.3);
    path.closeSubpath();
    return path;
}

void folder(QPainter& p, const QColor& c) {
    outsymbolStrokePen(p, c, 1.3);
    p.drawPath(folderShape());
    p.drawLine(QPointF(1.8, 6.2), QPointF(14.2, 6.2));
}

void folderFill(QPainter& p, const QColor& c) {
    fill(p, c);
    p.drawPath(folderShape());
}

// A folder with a round badge at its lower right, cut out of the folder.
void folderWithBadge(QPainter& p, const QColor& c, const SymbolDrawing& badge) {
    // The cut has radius 4.3 at (12, 12), while the badge marks reach only 2.4 units (plus) or 3.4
    // units (gear teeth) from that centre, so a clear ring parts badge from folder. The badge is
    // drawn after the folder and sets its own pen.
    QPainterPath cut;
    cut.addEllipse(QPointF(12, 12), 4.3, 4.3);
    fill(p, c);
    p.drawPath(folderShape().subtracted(cut));
    badge(p, c);
}

void folderPlus(QPainter& p, const QColor& c) {
    folderWithBadge(p, c, [](QPainter& q, const QColor& k) {
        q.setPen(symbolStrokePen(k, 1.3));
        q.drawLine(QPointF(12, 9.6), QPointF(12, 14.4));
        q.drawLine(QPointF(9.6, 12), QPointF(14.4, 12));
    });
}

void folderGear(QPainter& p, const QColor& c) {
    folderWithBadge(p, c, [](QPainter& q, const QColor& k) {
        q.setPen(symbolStrokePen(k, 1.1));
        q.setBrush(Qt::NoBrush);
        q.drawEllipse(QPointF(12, 12), 1.9, 1.9);
        // Six teeth, one every 60°. Each is drawn upright between radius 2.4 and 3.4 in a frame
        // turned about the badge centre, and save/restore keeps the turns from adding up.
        for (int i = 0; i < 6; ++i) {
            q.save();
            q.translate(12, 12);
            q.rotate(i * 60);
            q.drawLine(QPointF(0, -2.4), QPointF(0, -3.4));
            q.restore();
        }
    });
}

void chainLink(QPainter& p, const QColor& c) {
    outsymbolStrokePen(p, c, 1.5);
    p.save();
    p.translate(8, 8);
    // Rotating by −45° turns the x axis up and to the right, so the two links, which overlap by
    // one unit at the origin, lie along the diagonal.
    p.rotate(-45);
    p.drawRoundedRect(QRectF(-6.5, -2.2, 7, 4.4), 2.2, 2.2);
    p.drawRoundedRect(QRectF(-0.5, -2.2, 7, 4.4), 2.2, 2.2);
    p.restore();
}

void trash(QPainter& p, const QColor& c) {
    outsymbolStrokePen(p, c, 1.3);
    p.drawLine(QPointF(2, 3.8), QPointF(14, 3.8));
    p.drawLine(QPointF(6, 3.8), QPointF(6.5, 1.8));
    p.drawLine(QPointF(6.5, 1.8), QPointF(9.5, 1.8));
    p.drawLine(QPointF(9.5, 1.8), QPointF(10, 3.8));
    QPainterPath can;
    // The can is left open at the top, and the lid line at y 3.8 closes it.
    can.moveTo(3.3, 3.8);
    can.lineTo(4.2, 14.2);
    can.lineTo(11.8, 14.2);
    can.lineTo(12.7, 3.8);
    p.drawPath(can);
    p.drawLine(QPointF(6.6, 6.3), QPointF(6.8, 11.8));
    p.drawLine(QPointF(9.4, 6.3), QPointF(9.2, 11.8));
}

void shippingBox(QPainter& p, const QColor& c) {
    QPainterPath box;
    box.moveTo(8, 1.2);
    box.lineTo(14.5, 4.2);
    box.lineTo(14.5, 11.8);
    box.lineTo(8, 14.8);
    box.lineTo(1.5, 11.8);
    box.lineTo(1.5, 4.2);
    box.closeSubpath();
    // The seams between the faces and the tape are cut out of the box.
    QPainterPath seams;
    // The face edges meet at (8, 7.3), and the last segment is the tape across the top face.
    seams.moveTo(1.8, 4.4);
    seams.lineTo(8, 7.3);
    seams.lineTo(14.2, 4.4);
    seams.moveTo(8, 7.3);
    seams.lineTo(8, 14.5);
    seams.moveTo(4.8, 2.8);
    seams.lineTo(11.1, 5.8);
    fill(p, c);
    // Only the pen's width, caps and joins shape the stroker's outline, so its black colour never
    // shows.
    p.drawPath(box.subtracted(QPainterPathStroker(symbolStrokePen(Qt::black, 0.9)).createStroke(seams)));
}

void documentMagnifier(QPainter& p, const QColor& c) {
    outsymbolStrokePen(p, c, 1.3);
    QPainterPath page;
    page.moveTo(9.5, 14.5);
    page.lineTo(3, 14.5);
    page.lineTo(3, 1.5);
    page.lineTo(9.5, 1.5);
    // The page edge runs round the folded corner and stops at y 7.2, short of the lens, whose top
    // lies at y 8.1.
    page.lineTo(12.8, 4.8);
    page.lineTo(12.8, 7.2);
    p.drawPath(page);
    p.drawLine(QPointF(5, 5), QPointF(8.5, 5));
    p.drawLine(QPointF(5, 7.5), QPointF(8, 7.5));
    p.drawEllipse(QPointF(10.5, 10.5), 2.4, 2.4);
    p.drawLine(QPointF(12.3, 12.3), QPointF(14.5, 14.5));
}

void hammer(QPainter& p, const QColor& c) {
    fill(p, c);
    p.save();
    p.translate(8, 8);
    p.rotate(45);
    p.drawRoundedRect(QRectF(-1.1, -2, 2.2, 9.5), 1, 1);
    QPainterPath head;
    head.moveTo(-5.5, -6.5);
    head.lineTo(4.5, -6.5);
    head.quadTo(5.8, -6.5, 5.8, -5.2);
    head.lineTo(5.8, -3);
    head.lineTo(-3.5, -3);
    head.lineTo(-5.5, -4.5);
    head.closeSubpath();
    p.drawPath(head);
    p.restore();
}

void archiveBox(QPainter& p, const QColor& c) {
    fill(p, c);
    p.drawRoundedRect(QRectF(1.5, 2, 13, 3.5), 1, 1);
    QPainterPath body;
    body.addRoundedRect(QRectF(2.5, 6.3, 11, 8), 1.2, 1.2);
    QPainterPath slot;
    slot.addRoundedRect(QRectF(6, 8.2, 4, 1.6), 0.8, 0.8);
    p.drawPath(body.subtracted(slot));
}

void phone(QPainter& p, const QColor& c) {
    outsymbolStrokePen(p, c, 1.3);
    p.drawRoundedRect(QRectF(4, 1.2, 8, 13.6), 2, 2);
    // The second fill() turns the pen off, so the speaker slot is a filled bar inside the outlined
    // phone.
    fill(p, c);
    p.drawRoundedRect(QRectF(6.6, 2.6, 2.8, 0.9), 0.45, 0.45);
}

void terminal(QPainter& p, const QColor& c) {
    QPainterPath screen;
    screen.addRoundedRect(QRectF(1, 2, 14, 12), 2, 2);
    QPainterPathStroker stroker(symbolStrokePen(Qt::black, 1.4));
    QPainterPath prompt;
    prompt.moveTo(4, 6);
    prompt.lineTo(6.5, 8);
    prompt.lineTo(4, 10);
    prompt.moveTo(8, 10.5);
    prompt.lineTo(11.5, 10.5);
    fill(p, c);
    // The prompt, a chevron and an underscore, is cut out of the filled screen.
    p.drawPath(screen.subtracted(stroker.createStroke(prompt)));
}

QPainterPath circle() {
    QPainterPath path;
    path.addEllipse(QPointF(8, 8), 7, 7);
    return path;
}

void checkmarkCircle(QPainter& p, const QColor& c) {
    QPainterPath tick;
    tick.moveTo(4.7, 8.2);
    tick.lineTo(7, 10.5);
    tick.lineTo(11.3, 5.6);
    fill(p, c);
    p.drawPath(circle().subtracted(QPainterPathStroker(symbolStrokePen(Qt::black, 1.6)).createStroke(tick)));
}

void checkmarkShield(QPainter& p, const QColor& c) {
    QPainterPath shield;
    shield.moveTo(8, 1);
    shield.cubicTo(10, 2.3, 12, 2.8, 14, 2.8);
    shield.cubicTo(14, 9, 12, 12.8, 8, 15);
    shield.cubicTo(4, 12.8, 2, 9, 2, 2.8);
    shield.cubicTo(4, 2.8, 6, 2.3, 8, 1);
    QPainterPath tick;
    tick.moveTo(5.2, 8);
    tick.lineTo(7.3, 10.1);
    tick.lineTo(10.9, 5.9);
    fill(p, c);
    p.drawPath(shield.subtracted(QPainterPathStroker(symbolStrokePen(Qt::black, 1.6)).createStroke(tick)));
}

} // namespace

const std::map<QString, SymbolDrawing>& fileSymbolDrawings() {
    static const std::map<QString, SymbolDrawing> table{
        {"folder", folder},
        {"folder.fill", folderFill},
        {"folder.badge.plus", folderPlus},
        {"folder.badge.gearshape", folderGear},
        {"link", chainLink},
        {"trash", trash},
        {"shippingbox.fill", shippingBox},
        {"doc.text.magnifyingglass", documentMagnifier},
        {"hammer.fill", hammer},
        {"archivebox.fill", archiveBox},
        {"iphone.gen3", phone},
        {"terminal.fill", terminal},
        {"checkmark.circle.fill", checkmarkCircle},
        {"checkmark.shield.fill", checkmarkShield},
    };
    return table;
}
