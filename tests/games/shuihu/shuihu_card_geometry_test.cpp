/*
 * Checks the card geometry helpers against fixed numbers: the face metrics of the large and
 * compact forms, fitting a card of a given aspect centred in a box, the staggered halftone dot
 * grid, and the sunburst drawn behind a card. Each test calls a free function with literal sizes
 * and compares the result with worked values, so the tests share no state and may run in any
 * order.
 */
#include "games/shuihu/shuihu_card_geometry.h"

#include <gtest/gtest.h>

namespace {

// At half the width, the compact form halves the window, row spacing and watermark shift of the
// large form only roughly, while padding and fonts stay fixed.
TEST(ShuihuCardGeometryTest, FaceFormsAtTheirWidths) {
    const ShuihuCardFaceMetrics large = cardFaceMetrics(false, 248);
    EXPECT_NEAR(large.height, 450.9, 0.05);
    EXPECT_DOUBLE_EQ(large.windowHeight, 262);
    EXPECT_DOUBLE_EQ(large.rowSpacing, 6);
    EXPECT_DOUBLE_EQ(large.watermarkShift, 28);

    const ShuihuCardFaceMetrics compact = cardFaceMetrics(true, 124);
    EXPECT_NEAR(compact.height, 206.7, 0.05);
    EXPECT_DOUBLE_EQ(compact.windowHeight, 132.5);
    EXPECT_DOUBLE_EQ(compact.rowSpacing, 1.5);
    EXPECT_DOUBLE_EQ(compact.watermarkShift, 14);
    EXPECT_DOUBLE_EQ(compact.padding, 6);  // paddings and fonts do not scale
    EXPECT_DOUBLE_EQ(compact.nameFontSize, 12);
}

TEST(ShuihuCardGeometryTest, CardsFitTheirBoxCentred) {
    // The expected rect takes the large aspect as width over height 0.55. The width of 225 gives a
    // height of 225 / 0.55 ≈ 409.09, which is below 410, so the width fills the box and the card
    // moves down by about 0.45 to sit centred.
    EXPECT_EQ(fitCardRect(QRectF(0, 0, 225, 410), shuihuLargeCardAspect), QRectF(0, 0, 225, 225 / 0.55).translated(0, (410 - 225 / 0.55) / 2));
    // Here the height limits. A height of 200 gives a width of 120, so the compact aspect is 0.6,
    // and the card centres at 10 + 400 / 2 = 210.
    const QRectF tall = fitCardRect(QRectF(10, 0, 400, 200), shuihuCompactCardAspect);
    EXPECT_DOUBLE_EQ(tall.height(), 200);
    EXPECT_DOUBLE_EQ(tall.width(), 120);
    EXPECT_DOUBLE_EQ(tall.center().x(), 210);
}

TEST(ShuihuCardGeometryTest, HalftoneRowsAlternate) {
    // In a 20 x 20 area, the first row has dots at x 5 and 16 and y 5, and the second row moves
    // half a step, to x 10.5 and y 16, which leaves room for only one dot.
    const QList<QRectF> dots = halftoneDotRects(QSizeF(20, 20));
    ASSERT_EQ(dots.size(), 3);
    EXPECT_EQ(dots[0], QRectF(5, 5, 2.4, 2.4));
    EXPECT_EQ(dots[1], QRectF(16, 5, 2.4, 2.4));
    EXPECT_EQ(dots[2], QRectF(10.5, 16, 2.4, 2.4));
    // A 5-high area fits no row at all, while 6 x 5.5 fits exactly one dot.
    EXPECT_TRUE(halftoneDotRects(QSizeF(100, 5)).isEmpty());
    EXPECT_EQ(halftoneDotRects(QSizeF(6, 5.5)).size(), 1);
}

TEST(ShuihuCardGeometryTest, SunburstReachesPastEveryEdge) {
    // The centre sits at half of the 200 width and 108 down the 300 height. The first wedge's
    // second point lies one full radius to the right of the centre, at 100 + 375 = 475.
    const ShuihuSunburst burst = sunburstGeometry(QSizeF(200, 300));
    EXPECT_EQ(burst.centre, QPointF(100, 108));
    EXPECT_DOUBLE_EQ(burst.radius, 375);
    ASSERT_EQ(burst.wedges.size(), 10);
    // The first wedge starts at three o'clock and turns clockwise on screen.
    EXPECT_NEAR(burst.wedges[0][1].x(), 475, 1e-9);
    EXPECT_NEAR(burst.wedges[0][1].y(), 108, 1e-9);
    EXPECT_GT(burst.wedges[0][2].y(), 108);
    EXPECT_TRUE(burst.wedges[0].isClosed());
}

} // namespace
