/*
 * Small drawing helpers that the pages share. They build colours from fractional channels and give
 * a font at a rounded pixel size. They also make rounded and capsule paths and paint a shadow from
 * stacked strokes. Each function stands alone and keeps no state.
 */
#include "platform/ui/game_style.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace GameStyle {

QColor rgb(double r, double g, double b, double opacity) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(opacity));
}

QColor white(double opacity) {
    return rgb(1, 1, 1, opacity);
}

QColor black(double opacity) {
    return rgb(0, 0, 0, opacity);
}

QFont font(double pixelSize, QFont::Weight weight) {
    QFont f = QApplication::font();
    // The size is rounded to the nearest pixel and is never below 1: 12.5 gives 13, and 0.3 gives
    // 1.
    f.setPixelSize(std::max(1, int(pixelSize + 0.5)));
    f.setWeight(weight);
    return f;
}

void paintShadow(QPainter& painter, const QPainterPath& shape, const QColor& color, double radius, double dy) {
    if (radius <= 0 || color.alphaF() <= 0) return;
    // Layers of growing outlines: their overlap falls off like a blur.
    constexpr int layers = 8;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, dy);
    QColor layer = color;
    // Each of the eight layers carries a fifth of the requested opacity (alpha / 8 * 1.6). Near
    // the outline all layers overlap, so that part comes out darkest.
    layer.setAlphaF(color.alphaF() / layers * 1.6f);
    // The widest stroke comes first. Widths run from 2 * radius down to radius / 4, so the shadow
    // reaches `radius` beyond the outline.
    for (int i = layers; i >= 1; --i) {
        QPen pen(layer, 2.0 * radius * i / layers);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
    // The strokes cover only a band around the outline, so this fill darkens the inside of the
    // shape as well.
    painter.setPen(Qt::NoPen);
    painter.setBrush(layer);
    painter.drawPath(shape);
    painter.restore();
}

QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    // The radius is capped at half the shorter side: a 100 x 20 rect asked for 30 gets 10.
    const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
    path.addRoundedRect(rect, r, r);
    return path;
}

QPainterPath capsule(const QRectF& rect) {
    return roundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}

} // namespace GameStyle
