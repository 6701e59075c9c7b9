#pragma once

#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>

// The measures of the hero card drawings, apart from painting them.

// Width-to-height ratios: the large face and the back, the compact face and
// the locked card.
inline constexpr double shuihuLargeCardAspect = 0.55;
inline constexpr double shuihuCompactCardAspect = 0.6;
// The width the face is laid out for; a few measures scale with it.
inline constexpr double shuihuCardDesignWidth = 248;

// The largest rectangle of `widthToHeight` that fits in `bounds`, centred.
QRectF fitCardRect(const QRectF& bounds, double widthToHeight);

// The numbers of one form of the card face at a given width.
struct ShuihuCardFaceMetrics {
    double width = 0;
    double height = 0;
    double scale = 0;  // width / 248
    double cornerRadius = 0;
    double outlineWidth = 0;
    double rowSpacing = 0;
    double padding = 0;
    double rankFontSize = 0;
    double rankPaddingX = 0;
    double rankPaddingY = 0;
    double starFontSize = 0;
    double groupIconFontSize = 0;
    double windowHeight = 0;
    double windowStrokeWidth = 0;
    double watermarkFontSize = 0;
    double watermarkShift = 0;  // sideways, right for odd ranks and left for even
    double portraitTopPadding = 0;
    double nameFontSize = 0;
    double copiesFontSize = 0;
    double copiesPaddingX = 0;
    double copiesInset = 0;
};
ShuihuCardFaceMetrics cardFaceMetrics(bool compact, double width);

// The printed-dot screen: one 2.4-wide dot every 11 points in rows 11
// apart, every other row shifted by half a step.
QList<QRectF> halftoneDotRects(const QSizeF& size);

// The radiating wedges behind the card art: ten wedges of 18 degrees with
// 18-degree gaps around a point a little above the middle, reaching past
// every edge.
struct ShuihuSunburst {
    QPointF centre;
    double radius = 0;
    QList<QPolygonF> wedges;
};
ShuihuSunburst sunburstGeometry(const QSizeF& size);
