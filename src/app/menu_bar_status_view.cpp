#include "app/menu_bar_status_view.h"

#include "monitoring/value_texts.h"
#include "platform/ui/painted_icon.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

void MenuBarStatusProgressView::apply(const MenuBarStatusSnapshot& snapshot) {
    labelText = snapshot.label;
    percentText = snapshot.percentText;
    progress = snapshot.progress;
    fillColor = snapshot.color;
}

QString MenuBarStatusProgressView::figureText(const QString& percentText) {
    return percentText == QLatin1String(kNotReportedText) ? QStringLiteral("--") : percentText;
}

namespace {

// The largest bold font, at most `maxPixels` high, in which `text` fits `width`.
QFont fittingFont(const QString& text, double width, int maxPixels, int minPixels) {
    QFont font;
    font.setBold(true);
    for (int px = maxPixels; px >= minPixels; --px) {
        font.setPixelSize(px);
        if (QFontMetricsF(font).horizontalAdvance(text) <= width) return font;
    }
    font.setPixelSize(minPixels);
    return font;
}

} // namespace

void MenuBarStatusProgressView::paint(QPainter& painter, const QRect& box) const {
    const double side = std::min(box.width(), box.height());
    const QRectF tile(box.x() + (box.width() - side) / 2, box.y() + (box.height() - side) / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(24, 24, 28, 235));
    painter.drawRoundedRect(tile, side * 0.18, side * 0.18);

    const double inset = std::max(1.0, side * 0.06);
    const QRectF inner = tile.adjusted(inset, inset * 0.5, -inset, -inset);
    const double barHeight = std::max(2.0, side * 0.16);
    const double labelHeight = inner.height() * 0.34;
    const QRectF labelBox(inner.left(), inner.top(), inner.width(), labelHeight);
    const QRectF figureBox(inner.left(), labelBox.bottom() - side * 0.04, inner.width(),
                           inner.bottom() - barHeight - labelBox.bottom() + side * 0.04);

    const Appearance onTile = Appearance::dark;
    QFont labelFont;
    labelFont.setBold(true);
    labelFont.setPixelSize(std::max(6, int(labelHeight)));
    painter.setFont(labelFont);
    painter.setPen(QColor(255, 255, 255, 200));
    painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter, labelText);

    QString figure = figureText(percentText);
    const int maxFigure = std::max(7, int(figureBox.height() * 1.05));
    const int minFigure = std::max(6, int(maxFigure * 0.7));
    QFont figureFont = fittingFont(figure, inner.width(), maxFigure, minFigure);
    if (QFontMetricsF(figureFont).horizontalAdvance(figure) > inner.width() && figure.endsWith('%')) {
        figure.chop(1);
        figureFont = fittingFont(figure, inner.width(), maxFigure, minFigure);
    }
    painter.setFont(figureFont);
    painter.setPen(Qt::white);
    painter.drawText(figureBox, Qt::AlignHCenter | Qt::AlignVCenter, figure);

    const QRectF track(inner.left(), inner.bottom() - barHeight, inner.width(), barHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 70));
    painter.drawRoundedRect(track, barHeight / 2, barHeight / 2);
    const double fill = std::clamp(progress, 0.0, 1.0) * track.width();
    if (fill > 0) {
        painter.setBrush(systemColor(fillColor, onTile));
        painter.drawRoundedRect(QRectF(track.left(), track.top(), fill, track.height()), barHeight / 2,
                                barHeight / 2);
    }
    painter.restore();
}

QIcon MenuBarStatusProgressView::icon() const {
    const MenuBarStatusProgressView copy = *this;
    return paintedIcon([copy](QPainter& p, const QRect& rect, QIcon::Mode) { copy.paint(p, rect); });
}
