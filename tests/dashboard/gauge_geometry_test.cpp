/*
 * Tests the pure geometry behind the gauge dials and sparklines. Dial rects feed pivot, radius and
 * needle-length helpers. Progress fractions map onto an angle sweep from 205 to 335 degrees, and
 * angles grow clockwise because Qt's y axis points down. Paths built from these helpers are
 * checked by reading back their element points.
 */
#include "dashboard/model/gauge_geometry.h"
#include "dashboard/model/sparkline_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace GaugeGeometry;

// Tolerance for closed-form values; path-based checks use looser bounds where curve approximation
// adds error.
constexpr double kTolerance = 1e-9;

// Angle from one point to another in degrees, folded into 0..360; with y pointing down, 270 is
// straight up.
double angleOf(const QPointF& from, const QPointF& to) {
    double degrees = std::atan2(to.y() - from.y(), to.x() - from.x()) * 180.0 / M_PI;
    return degrees < 0 ? degrees + 360.0 : degrees;
}

TEST(GaugeGeometry, DialOf98By54HasTheGivenRadii) {
    const QRectF dial(0, 0, 98, 54);
    EXPECT_NEAR(pivot(ticksRect(dial)).y(), 51, kTolerance);
    EXPECT_NEAR(tickOuterRadius(ticksRect(dial)), 39.56, kTolerance);
    // The tick inner radius is the outer radius minus 5, the same 34.56 the tick test expects for
    // inner points.
    EXPECT_NEAR(tickOuterRadius(ticksRect(dial)) - 5, 34.56, kTolerance);
    EXPECT_NEAR(arcRadius(arcRect(dial)), 34.32, kTolerance);
    EXPECT_NEAR(needleLength(needleRect(dial)), 26.6, kTolerance);
    EXPECT_NEAR(hubCenter(dial).y(), 46, kTolerance);
    // Every layer shares the pivot 3 above the bottom edge.
    EXPECT_EQ(pivot(ticksRect(dial)), pivot(arcRect(dial)));
    EXPECT_EQ(pivot(arcRect(dial)), pivot(needleRect(dial)));
    EXPECT_EQ(pivot(dial), QPointF(49, 51));
}

TEST(GaugeGeometry, WideDialIsLimitedByItsHeight) {
    const QRectF dial(0, 0, 200, 54);
    EXPECT_NEAR(tickOuterRadius(ticksRect(dial)), 50.96, kTolerance);
    EXPECT_NEAR(arcRadius(arcRect(dial)), 46.55, kTolerance);
    EXPECT_NEAR(needleLength(needleRect(dial)), 35.88, kTolerance);
}

TEST(GaugeGeometry, AnglesOfFractions) {
    // Fractions map linearly across a 130-degree sweep: 0 -> 205, 0.5 -> 205 + 65 = 270, 1 -> 335.
    EXPECT_DOUBLE_EQ(angleForFraction(0), 205);
    EXPECT_DOUBLE_EQ(angleForFraction(0.5), 270);
    EXPECT_DOUBLE_EQ(angleForFraction(1), 335);
    const QPointF up = pointAt(QPointF(10, 10), 270, 5);
    EXPECT_NEAR(up.x(), 10, kTolerance);
    EXPECT_NEAR(up.y(), 5, kTolerance);  // y grows downward
}

TEST(GaugeGeometry, NeedleDirectionForEachProgress) {
    struct Case { double progress; double degrees; };
    // Progress below 0 or above 1 is clamped, so -0.2 points like 0 and 1.7 points like 1.
    for (const Case c : {Case{-0.2, 205}, Case{0, 205}, Case{0.5, 270}, Case{1, 335}, Case{1.7, 335}}) {
        const QRectF rect(0, 0, 70, 46);
        const QPainterPath needle = needlePath(rect, c.progress);
        ASSERT_EQ(needle.elementCount(), 4) << c.progress;  // tip, two base points, close
        const QPointF tip = needle.elementAt(0);
        EXPECT_NEAR(angleOf(pivot(rect), tip), c.degrees, 1e-6) << c.progress;
        EXPECT_NEAR(QLineF(pivot(rect), tip).length(), needleLength(rect), 1e-6);
        // Base points 3 from the pivot on either side: a triangle 6 wide.
        EXPECT_NEAR(QLineF(needle.elementAt(1), needle.elementAt(2)).length(), 6, 1e-6);
        // The first base point lies 90 degrees clockwise from the tip direction; fmod folds 335 +
        // 90 back to 65.
        EXPECT_NEAR(angleOf(pivot(rect), needle.elementAt(1)), std::fmod(c.degrees + 90, 360), 1e-6);
    }
}

TEST(GaugeGeometry, ArcSpansTheProgressOfTheSweep) {
    const QRectF rect(0, 0, 78, 49);
    const QPointF center = pivot(rect);
    const double r = arcRadius(rect);
    struct Case { double progress; double endDegrees; };
    for (const Case c : {Case{-0.2, 205}, Case{0, 205}, Case{0.5, 270}, Case{1, 335}, Case{1.7, 335}}) {
        EXPECT_DOUBLE_EQ(arcEndAngle(c.progress), c.endDegrees) << c.progress;
        // The drawn path follows within the precision of its curve segments.
        const QPainterPath arc = arcPath(rect, c.progress);
        EXPECT_NEAR(QLineF(center, arc.pointAtPercent(0)).length(), r, 1e-6);
        EXPECT_NEAR(angleOf(center, arc.pointAtPercent(0)), 205, 1e-6) << c.progress;
        EXPECT_NEAR(angleOf(center, arc.currentPosition()), c.endDegrees, 0.05) << c.progress;
        // Expected length is the radius times the swept angle in radians; at progress 0.5 that is
        // r * 65 * pi / 180.
        const double expectedLength = r * (c.endDegrees - 205) * M_PI / 180.0;
        EXPECT_NEAR(arc.length(), expectedLength, 0.2) << c.progress;
    }
    // Half way the arc passes over the top, not under the pivot.
    EXPECT_LT(arcPath(rect, 1).pointAtPercent(0.5).y(), center.y() - r + 0.01);
}

TEST(GaugeGeometry, TicksAreEvenlySpreadSegments) {
    const QRectF rect(0, 0, 86, 52);
    const QPainterPath ticks = ticksPath(rect, 19);
    // Each of the 19 ticks is a separate segment, a moveTo and a lineTo with the inner point
    // first, so there are 38 elements.
    ASSERT_EQ(ticks.elementCount(), 38);
    const QPointF center = pivot(rect);
    for (int i = 0; i < 19; ++i) {
        const QPointF inner = ticks.elementAt(2 * i);
        const QPointF outer = ticks.elementAt(2 * i + 1);
        // 19 ticks leave 18 gaps of 130 / 18 degrees, so the first tick lands on 205 and the last
        // on 335.
        EXPECT_NEAR(angleOf(center, outer), 205 + i * 130.0 / 18.0, 1e-6);
        EXPECT_NEAR(QLineF(center, outer).length(), 39.56, 1e-6);
        EXPECT_NEAR(QLineF(center, inner).length(), 34.56, 1e-6);
    }
    // Counts below 2, zero and negative included, still draw two ticks, one at each end of the
    // sweep.
    for (qint64 count : {0, 1, 2, -4}) {
        const QPainterPath two = ticksPath(rect, count);
        ASSERT_EQ(two.elementCount(), 4) << count;
        EXPECT_NEAR(angleOf(center, two.elementAt(1)), 205, 1e-6);
        EXPECT_NEAR(angleOf(center, two.elementAt(3)), 335, 1e-6);
    }
}

TEST(GaugeGeometry, MeterFillWidth) {
    // The fill never drops below 8 pixels, whether the percent is missing, zero, negative, tiny
    // (2% of 200 is 4) or NaN. 50 of 200 gives 100, and anything over 100% is capped at the full
    // width.
    EXPECT_EQ(meterFillWidth(200, std::nullopt), 8);
    EXPECT_EQ(meterFillWidth(200, 0), 8);
    EXPECT_EQ(meterFillWidth(200, -20), 8);
    EXPECT_EQ(meterFillWidth(200, 2), 8);
    EXPECT_EQ(meterFillWidth(200, 50), 100);
    EXPECT_EQ(meterFillWidth(200, 150), 200);
    EXPECT_EQ(meterFillWidth(200, std::nan("")), 8);
}

TEST(GaugeGeometry, ClampedProgressAndScoreRing) {
    // Missing progress counts as 0.
    EXPECT_EQ(clampedProgress(std::nullopt), 0);
    EXPECT_EQ(clampedProgress(-0.2), 0);
    EXPECT_EQ(clampedProgress(1.7), 1);
    EXPECT_EQ(clampedProgress(0.25), 0.25);
    // The score ring fraction is score / 100.
    EXPECT_EQ(scoreRingFraction(25), 0.25);
    EXPECT_EQ(scoreRingFraction(100), 1.0);
}

TEST(SparklineGeometry, NormalisesShortAndOutOfRangeLists) {
    // Lists are padded to two points: an empty list becomes a flat midline, a single value
    // repeats, and every value is clamped to 0..1.
    EXPECT_EQ(SparklineGeometry::normalized({}), (QList<double>{0.5, 0.5}));
    EXPECT_EQ(SparklineGeometry::normalized({0.3}), (QList<double>{0.3, 0.3}));
    EXPECT_EQ(SparklineGeometry::normalized({-1, 2, 0.4}), (QList<double>{0, 1, 0.4}));
    EXPECT_EQ(SparklineGeometry::normalized({1.5}), (QList<double>{1, 1}));
}

TEST(SparklineGeometry, PointsSpanTheBox) {
    const QSizeF size(118, 24);
    // y is flipped, so value 0 sits at the bottom (24), 1 at the top (0) and 0.25 at 24 - 6 = 18,
    // while x spans the full width.
    EXPECT_EQ(SparklineGeometry::linePoints({}, size), (QPolygonF{{0, 12}, {118, 12}}));
    EXPECT_EQ(SparklineGeometry::linePoints({0.25}, size), (QPolygonF{{0, 18}, {118, 18}}));
    EXPECT_EQ(SparklineGeometry::linePoints({0, 1}, size), (QPolygonF{{0, 24}, {118, 0}}));

    QList<double> sixty(60, 0.5);
    const QPolygonF line = SparklineGeometry::linePoints(sixty, size);
    ASSERT_EQ(line.size(), 60);
    // 60 points leave 59 equal gaps across 118, and the last point reaches the right edge.
    EXPECT_NEAR(line[1].x() - line[0].x(), 118.0 / 59.0, 1e-9);
    EXPECT_DOUBLE_EQ(line.last().x(), 118);
}

}  // namespace
