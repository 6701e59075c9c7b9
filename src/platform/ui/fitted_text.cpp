#include "platform/ui/fitted_text.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

QFont fittedFont(const QString& text, const QFont& font, double width, double minimumScale) {
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural <= width || natural <= 0) return font;

    // Smaller sizes go in whole pixels, also for a font sized in points.
    const int full = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    const int least = std::max(1, int(full * minimumScale));
    if (least >= full) return font;
    QFont shrunk = font;
    const auto fitsAt = [&](int size) {
        shrunk.setPixelSize(size);
        return QFontMetricsF(shrunk).horizontalAdvance(text) <= width;
    };
    // A text's advance grows about in step with the size, so the size that
    // proportion names is a pixel or so from the answer: search from there.
    int size = std::clamp(int(full * std::max(0.0, width) / natural), least, full - 1);
    if (fitsAt(size)) {
        while (size + 1 < full && fitsAt(size + 1)) ++size;
    } else {
        while (size > least && !fitsAt(size - 1)) --size;
        size = std::max(least, size - 1);
    }
    shrunk.setPixelSize(size);
    return shrunk;
}

void drawFittedText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                    const QColor& color, double minimumScale, Qt::Alignment alignment) {
    const QFont used = fittedFont(text, font, rect.width(), minimumScale);
    painter.save();
    painter.setFont(used);
    painter.setPen(color);
    painter.drawText(rect, int(alignment) | Qt::TextSingleLine,
                     QFontMetricsF(used).elidedText(text, Qt::ElideRight, std::max(0.0, rect.width())));
    painter.restore();
}
