/*
 * Pure geometry for drawing hero cards: fitting a card into a space, the per-form measures of a
 * card face, and the shapes for its halftone dots and sunburst. All of it is computed from sizes
 * alone, with no painter involved.
 */
#include "games/shuihu/shuihu_card_geometry.h"

#include <algorithm>
#include <cmath>

// First tries the full width. If the resulting height is too tall, it uses the full height
// instead. Example: bounds of 200×300 at 0.55 give a height of 363.6, so the card becomes 165×300,
// sitting 17.5 in from each side.
QRectF fitCardRect(const QRectF& bounds, double widthToHeight) {
    double width = bounds.width();
    double height = width / widthToHeight;
    if (height > bounds.height()) {
        height = bounds.height();
        width = height * widthToHeight;
    }
    return {bounds.center().x() - width / 2, bounds.center().y() - height / 2, width, height};
}

// Most measures are fixed points. Only the row spacing of the compact form, the window height and
// the watermark shift grow with scale. At width 124, the scale is 0.5, so a compact window is
// 132.5 high.
ShuihuCardFaceMetrics cardFaceMetrics(bool compact, double width) {
    ShuihuCardFaceMetrics m;
    m.width = width;
    m.scale = width / shuihuCardDesignWidth;
    if (compact) {
        m.height = width / shuihuCompactCardAspect;
        m.cornerRadius = 5;
        m.outlineWidth = 2;
        m.rowSpacing = 3 * m.scale;
        m.padding = 6;
        m.rankFontSize = 8;
        m.rankPaddingX = 4;
        m.rankPaddingY = 2;
        m.starFontSize = 8;
        m.groupIconFontSize = 9;
        m.windowHeight = 265 * m.scale;
        m.windowStrokeWidth = 1.5;
        m.watermarkFontSize = 36;
        m.portraitTopPadding = 5;
        m.nameFontSize = 12;
        m.copiesFontSize = 9;
        m.copiesPaddingX = 5;
        m.copiesInset = 5;
    } else {
        m.height = width / shuihuLargeCardAspect;
        m.cornerRadius = 7;
        m.outlineWidth = 3;
        m.rowSpacing = 6;
        m.padding = 11;
        m.rankFontSize = 12;
        m.rankPaddingX = 7;
        m.rankPaddingY = 4;
        m.starFontSize = 12;
        m.groupIconFontSize = 14;
        m.windowHeight = 262 * m.scale;
        m.windowStrokeWidth = 2.5;
        m.watermarkFontSize = 72;
        m.portraitTopPadding = 8;
        m.nameFontSize = 20;
        m.copiesFontSize = 11;
        m.copiesPaddingX = 7;
        m.copiesInset = 8;
    }
    // The same shift factor is used in both forms.
    m.watermarkShift = 28 * m.scale;
    return m;
}

QList<QRectF> halftoneDotRects(const QSizeF& size) {
    QList<QRectF> dots;
    // Rows start at y = 5 and step by 11. Each row's parity comes from floor(y / 11): y = 16 is
    // row 1, so that row starts at x = 10.5 instead of 5.
    for (double y = 5; y < size.height(); y += 11) {
        const bool oddRow = qint64(std::floor(y / 11)) % 2 != 0;
        // A dot is added whenever it starts inside the size, so dots along the right and bottom
        // edges can spill past them by up to 2.4.
        for (double x = oddRow ? 10.5 : 5; x < size.width(); x += 11) dots.append(QRectF(x, y, 2.4, 2.4));
    }
    return dots;
}

ShuihuSunburst sunburstGeometry(const QSizeF& size) {
    ShuihuSunburst burst;
    burst.centre = QPointF(0.5 * size.width(), 0.36 * size.height());
    burst.radius = 1.25 * std::max(size.width(), size.height());
    // Turns an angle into a point on the circle around the centre. In Qt's y-down coordinates,
    // growing angles run clockwise on screen.
    const auto rim = [&](double angle) {
        return burst.centre + burst.radius * QPointF(std::cos(angle), std::sin(angle));
    };
    // Even values of i from 0 to 18 give the ten wedges. Each one spans iπ/10 to (i+1)π/10, and
    // the odd spans are left as the gaps.
    for (int i = 0; i < 20; i += 2) {
        const double a = i * M_PI / 10, b = (i + 1) * M_PI / 10;
        burst.wedges.append(QPolygonF{burst.centre, rim(a), rim(b), burst.centre});
    }
    return burst;
}
