/*
 * Draws the application icon in code: applicationIcon hands paintAppIcon to paintedIcon with a
 * list of square sizes, and paintAppIcon fills a rounded gradient tile and draws a white symbol
 * inside it.
 */
#include "app/app_icon.h"

#include "platform/ui/painted_icon.h"
#include "platform/ui/symbols.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

void paintAppIcon(QPainter& p, const QRect& rect) {
    const double side = std::min(rect.width(), rect.height());
    // The tile is the largest square centred in rect; a 64x48 rect gives a 48-pixel tile starting
    // 8 pixels in from the left.
    const QRectF tile(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0, QColor::fromRgbF(0.91f, 0.06f, 0.045f));
    fill.setColorAt(1, QColor::fromRgbF(0.32f, 0.02f, 0.03f));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(tile, side * 0.22, side * 0.22);
    paintSymbol(p, tile.adjusted(side * 0.16, side * 0.14, -side * 0.16, -side * 0.18),
                QStringLiteral("gauge.with.dots.needle.67percent"), Qt::white);
    p.restore();
}

} // namespace

QIcon applicationIcon() {
    return paintedIcon([](QPainter& p, const QRect& rect, QIcon::Mode) { paintAppIcon(p, rect); },
                       {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}});
}
