/*
 * Provides the hub pages' colours, fonts and two image helpers. Theme colours are read with
 * Theme::normal, and the spider colours are fixed RGB built once into statics. blurred
 * approximates a Gaussian with three horizontal-then-vertical box passes over premultiplied
 * pixels. paintShadow fills a rounded-rect mask, blurs it and keeps the result in a shared cache
 * keyed by size, radius, blur and colour, so equal shadows are blurred once.
 */
#include "games/hub/ui/game_hub_style.h"

#include "platform/colors/theme_colors.h"

#include <QApplication>
#include <QCache>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <vector>

namespace GameHubStyle {

namespace {

using GameStyle::rgb;

// One box pass along rows (`horizontal`) or columns, edges repeated.
void boxPass(QImage& image, int reach, bool horizontal) {
    const int width = image.width(), height = image.height();
    const int lines = horizontal ? height : width, length = horizontal ? width : height;
    // Each output averages 2·reach + 1 pixels; a reach of 2 gives 5.
    const int window = 2 * reach + 1;
    // Reads come from this copy, so pixels already written in the line never feed later averages.
    std::vector<QRgb> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> QRgb* {
            return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(l)) + i
                              : reinterpret_cast<QRgb*>(image.scanLine(i)) + l;
        };
        for (int i = 0; i < length; ++i) line[size_t(i)] = *at(i);
        // Clamping repeats the edge pixel. At i = 0 with a reach of 2, the first pixel counts
        // three times in the window.
        auto pixel = [&](int i) { return line[size_t(std::clamp(i, 0, length - 1))]; };
        int sum[4] = {0, 0, 0, 0};
        // Primes the running sums with the window centred on the first pixel.
        for (int i = -reach; i <= reach; ++i) {
            const QRgb p = pixel(i);
            sum[0] += qAlpha(p), sum[1] += qRed(p), sum[2] += qGreen(p), sum[3] += qBlue(p);
        }
        for (int i = 0; i < length; ++i) {
            *at(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            const QRgb out = pixel(i - reach), in = pixel(i + reach + 1);
            sum[0] += qAlpha(in) - qAlpha(out), sum[1] += qRed(in) - qRed(out);
            sum[2] += qGreen(in) - qGreen(out), sum[3] += qBlue(in) - qBlue(out);
        }
    }
}

} // namespace

QColor spiderFelt() {
    static const QColor color = rgb(0.025, 0.25, 0.19);
    return color;
}

QColor spiderGold(double opacity) {
    static const QColor color = rgb(0.96, 0.75, 0.31);
    return withOpacity(color, opacity);
}

QColor spiderInk(double opacity) {
    static const QColor color = rgb(0.055, 0.075, 0.09);
    return withOpacity(color, opacity);
}

// The pages keep their light look whatever the dashboard's theme.
QColor red() {
    return themeColor(ColorRole::red, Theme::normal);
}

QColor redText() {
    return readableText(red(), Theme::normal);
}

QColor primary(double opacity) {
    return black(opacity);
}

QColor secondary() {
    return themeColor(ColorRole::secondaryLabel, Theme::normal);
}

QColor windowBackground() {
    return themeColor(ColorRole::windowBackground, Theme::normal);
}

QColor contentBackground() {
    return themeColor(ColorRole::controlBackground, Theme::normal);
}

QColor goldText() {
    return readableText(spiderGold(), Theme::normal);
}

QPalette pagePalette() {
    return themePalette(Theme::normal);
}

QColor material() {
    // The window background at 104% brightness and 0.92 opacity.
    return withOpacity(windowBackground().lighter(104), 0.92);
}

QFont font(TextStyle style, QFont::Weight weight) {
    return textStyleFont(style, weight);
}

QFont systemFont(double pixelSize, QFont::Weight weight) {
    return GameStyle::font(pixelSize, weight);
}

QImage blurred(const QImage& image, double radius) {
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Half the radius, rounded: 3 gives 2 and 1 gives 1, while anything under 1 gives 0 and
    // returns the converted copy unblurred.
    const int reach = int(std::lround(radius / 2));
    if (reach < 1 || result.isNull()) return result;
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(result, reach, true);
        boxPass(result, reach, false);
    }
    return result;
}

void paintShadow(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& color, double blur,
                 QPointF offset) {
    if (color.alpha() == 0 || rect.isEmpty()) return;
    // Room for the blur to spread beyond the rectangle: a blur of 5 gives ceil(7.5) + 1 = 9.
    const int margin = int(std::ceil(blur * 1.5)) + 1;
    const QSize size(int(std::ceil(rect.width())) + 2 * margin, int(std::ceil(rect.height())) + 2 * margin);
    const QString key = QStringLiteral("%1x%2/%3/%4/%5")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(cornerRadius)
                            .arg(blur)
                            .arg(color.rgba(), 0, 16);
    // Each insert costs 1, so up to 96 shadows are kept. The cache owns them and deletes the ones
    // it evicts.
    static QCache<QString, QImage> shadows(96);
    QImage* shadow = shadows.object(key);
    if (!shadow) {
        QImage mask(size, QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        {
            QPainter p(&mask);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(roundedRect(QRectF(margin, margin, rect.width(), rect.height()), cornerRadius), color);
        }
        shadow = new QImage(blurred(mask, blur));
        shadows.insert(key, shadow);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stepping back by the margin lines the mask's rectangle up with rect before the offset moves
    // it.
    painter.drawImage(rect.topLeft() + offset - QPointF(margin, margin), *shadow);
    painter.restore();
}

} // namespace GameHubStyle
