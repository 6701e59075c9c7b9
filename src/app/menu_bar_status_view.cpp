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

// The icon's rows, top to bottom on whole pixels so that text and bar never
// share a row: margin, label, gap, figure, gap, bar, margin.
struct IconRows {
    QRectF label;
    QRectF figure;
    QRectF bar;
};

IconRows iconRows(const QRectF& tile) {
    const double side = tile.height();
    const double margin = std::max(1.0, std::round(side / 16));
    const double gap = std::max(1.0, std::floor(side / 20));
    const double bar = std::max(2.0, std::round(side * 0.13));
    const double text = side - 2 * margin - 2 * gap - bar;
    const double label = std::round(text * 0.35);
    const double left = tile.left() + margin;
    const double width = tile.width() - 2 * margin;
    IconRows rows;
    rows.label = QRectF(left, tile.top() + margin, width, label);
    rows.figure = QRectF(left, rows.label.bottom() + gap, width, text - label);
    rows.bar = QRectF(left, rows.figure.bottom() + gap, width, bar);
    return rows;
}

// The largest bold font in which the ink of `text` fits `box`; `heightOf`
// is the text whose ink sets the height (digits for the figure, so that
// "--" stands as tall as a number would). A narrower face, where the desktop
// has one, lets three digits stand taller.
QFont fittingFont(const QString& text, const QString& heightOf, const QSizeF& box,
                  QFont::Stretch stretch = QFont::Unstretched) {
    QFont font;
    font.setBold(true);
    font.setStretch(stretch);
    for (int px = int(box.height() * 2); px > 4; --px) {
        font.setPixelSize(px);
        const QFontMetricsF metrics(font);
        if (metrics.tightBoundingRect(heightOf).height() <= box.height() &&
            metrics.tightBoundingRect(text).width() <= box.width())
            return font;
    }
    font.setPixelSize(4);
    return font;
}

// Draws `text` with its ink centred vertically in `row`, on a whole-pixel
// baseline; left aligned or centred.
void drawInk(QPainter& painter, const QRectF& row, const QString& text, const QFont& font, bool centred) {
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(text);
    const double x = centred ? row.center().x() - ink.width() / 2 - ink.left() : row.left() - ink.left();
    // Keep the ink inside the row even after rounding the baseline.
    const double highest = std::ceil(row.top() - ink.top());
    const double lowest = std::floor(row.bottom() - ink.bottom());
    double baseline = std::round(row.top() + (row.height() - ink.height()) / 2 - ink.top());
    if (highest <= lowest) baseline = std::clamp(baseline, highest, lowest);
    painter.setFont(font);
    painter.drawText(QPointF(std::round(x), baseline), text);
}

} // namespace

void MenuBarStatusProgressView::paint(QPainter& painter, const QRect& box) const {
    const double side = std::min(box.width(), box.height());
    const QRectF tile(box.x() + std::floor((box.width() - side) / 2), box.y() + std::floor((box.height() - side) / 2),
                      side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(24, 24, 28, 235));
    painter.drawRoundedRect(tile, side * 0.18, side * 0.18);

    const IconRows rows = iconRows(tile);
    painter.setPen(QColor(255, 255, 255, 200));
    drawInk(painter, rows.label, labelText, fittingFont(labelText, labelText, rows.label.size()), false);

    // The figure keeps its "%" unless that would shrink the digits by more
    // than a quarter.
    QString figure = figureText(percentText);
    const QString digits = QStringLiteral("0123456789");
    QFont figureFont = fittingFont(figure, digits, rows.figure.size(), QFont::Condensed);
    if (figure.endsWith('%')) {
        const QString bare = figure.chopped(1);
        const QFont bareFont = fittingFont(bare, digits, rows.figure.size(), QFont::Condensed);
        if (figureFont.pixelSize() < bareFont.pixelSize() * 0.75) {
            figure = bare;
            figureFont = bareFont;
        }
    }
    painter.setPen(Qt::white);
    drawInk(painter, rows.figure, figure, figureFont, true);

    const QRectF& track = rows.bar;
    const double radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 70));
    painter.drawRoundedRect(track, radius, radius);
    const double fill = std::clamp(progress, 0.0, 1.0) * track.width();
    if (fill > 0) {
        painter.setBrush(themeColor(fillColor, Theme::sport));
        painter.drawRoundedRect(QRectF(track.left(), track.top(), fill, track.height()), radius, radius);
    }
    painter.restore();
}

QIcon MenuBarStatusProgressView::icon() const {
    const MenuBarStatusProgressView copy = *this;
    return paintedIcon([copy](QPainter& p, const QRect& rect, QIcon::Mode) { copy.paint(p, rect); });
}
