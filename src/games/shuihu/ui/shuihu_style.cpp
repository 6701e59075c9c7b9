#include "games/shuihu/ui/shuihu_style.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace ShuihuStyle {

QFont shuihuFont(double pixelSize, QFont::Weight weight, Design design) {
    if (design != Design::monospaced) return GameStyle::font(pixelSize, weight);
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(std::max(1, qRound(pixelSize)));
    f.setWeight(weight);
    return f;
}

QString cssColor(const QColor& color) {
    return color.name(QColor::HexArgb);
}

QFont fittedFont(const QString& text, const QFont& font, double width, double minimumScale) {
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural <= width || natural <= 0 || minimumScale >= 1.0) return font;
    QFont shrunk = font;
    const double scale = std::max(minimumScale, width / natural);
    shrunk.setPixelSize(std::max(1, int(font.pixelSize() * scale)));
    return shrunk;
}

void drawFittedText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                    const QColor& color, double minimumScale, Qt::Alignment alignment) {
    const QFont used = fittedFont(text, font, rect.width(), minimumScale);
    const QFontMetricsF metrics(used);
    painter.save();
    painter.setFont(used);
    painter.setPen(color);
    painter.drawText(rect, int(alignment) | Qt::TextSingleLine,
                     metrics.elidedText(text, Qt::ElideRight, std::max(0.0, rect.width())));
    painter.restore();
}

} // namespace ShuihuStyle
