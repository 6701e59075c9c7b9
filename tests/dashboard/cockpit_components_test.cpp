#include "cockpit_render_support.h"

#include "dashboard/gauge_disk_health_score.h"
#include "dashboard/gauge_metric.h"
#include "dashboard/gauge_sport_summary.h"
#include "dashboard/model/cockpit_text.h"
#include "dashboard/model/gauge_geometry.h"
#include "dashboard/panel_status_center.h"
#include "dashboard/panel_status_row.h"
#include "dashboard/summary_pill.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

QColor rgba(double r, double g, double b, double a = 1) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

TEST(CockpitComponents, ThemeIsReadFromTheDashboardRootAndDefaultsToNormal) {
    QWidget loose;
    EXPECT_FALSE(cockpitTheme(&loose).sportMode);
    ThemedHost host(true);
    auto* child = host.add(new QWidget, {10, 10});
    EXPECT_TRUE(cockpitTheme(child).sportMode);
}

TEST(CockpitComponents, PanelFillAndBorderFollowTheTheme) {
    struct Case { bool sport; QColor fill; QColor border; };
    for (const Case& c : {Case{false, rgba(0.925, 0.935, 0.95, 0.92), rgba(0, 0, 0, 0.12)},
                          Case{true, rgba(0.085, 0.088, 0.096), rgba(1, 1, 1, 0.12)}}) {
        ThemedHost host(c.sport);
        auto* panel = host.add(new StatusCenterPanel("Title", "Subtitle"), {200, 120});
        const QImage image = renderAlone(panel);
        // The sheen is clear exactly half way along its diagonal.
        EXPECT_TRUE(colorNear(image.pixelColor(100, 60), c.fill)) << c.sport;
        // The border lies over the fill (a hairline at 0.12) in the middle of the left edge.
        QColor edge = image.pixelColor(0, 60);
        EXPECT_NE(edge, image.pixelColor(100, 60)) << c.sport;
    }
}

TEST(CockpitComponents, PanelWithoutSubtitleHasNoSecondHeaderLine) {
    StatusCenterPanel with("Title", "Subtitle"), without("Title", "");
    with.resize(200, 100);
    without.resize(200, 100);
    const int withTop = with.contentLayout()->contentsMargins().top();
    const int withoutTop = without.contentLayout()->contentsMargins().top();
    EXPECT_EQ(withoutTop, 14 + int(std::ceil(textLineHeight(cockpitHeadlineFont()))) + 12);
    EXPECT_GT(withTop, withoutTop + 2);
    without.setSubtitle("Now one");
    EXPECT_EQ(without.contentLayout()->contentsMargins().top(), withTop);

    PaintedTextLog log;
    renderAlone(&with);
    EXPECT_EQ(log.texts(), (QStringList{"Title", "Subtitle"}));
    log.clear();
    without.setSubtitle("");
    renderAlone(&without);
    EXPECT_EQ(log.texts(), (QStringList{"Title"}));
}

TEST(CockpitComponents, MetricGaugeFillCoversItsShareOfTheBar) {
    ThemedHost host(false);
    auto* gauge = host.add(new MetricGauge, {220, 80});
    const QColor tint = themeColor(ColorRole::paletteCyan);
    const QColor track = CockpitColors::of({}).track;
    for (std::optional<double> percent : {std::optional<double>(50), std::optional<double>(),
                                          std::optional<double>(150)}) {
        gauge->setFields({"Title", "50%", percent, "detail", tint});
        const QImage image = renderAlone(gauge);
        const QRectF bar = gauge->barRect();
        const int y = int(bar.center().y());
        const double fill = GaugeGeometry::meterFillWidth(bar.width(), percent);
        // Just inside the fill's end the tint shows (its gradient ends in the
        // tint itself); just past it, the track.
        if (fill < bar.width()) {
            EXPECT_TRUE(colorNear(image.pixelColor(int(bar.left() + fill + 3), y), track, 4));
        }
        EXPECT_TRUE(colorNear(image.pixelColor(int(bar.left() + fill - 4), y), tint, 40));
    }
}

TEST(CockpitComponents, SummaryPillShowsSparklineInNormalAndDialInSport) {
    const SummaryPillFields fields{"处理器 / CPU", "42%", "实时采样 / Live sample", 0.5, {0.1, 0.9}, themeColor(ColorRole::paletteRed)};
    {
        ThemedHost host(false);
        auto* pill = host.add(new SummaryPill, {150, 90});
        pill->setFields(fields);
        PaintedTextLog log;
        const QImage image = renderAlone(pill);
        EXPECT_EQ(log.texts(), (QStringList{"处理器 / CPU", "42%", "实时采样 / Live sample"}));
        // Background: card base white at 0.96 x 0.82.
        EXPECT_TRUE(colorNear(image.pixelColor(75, int(pill->sparklineRect().top()) + 2), rgba(1, 1, 1, 0.7872)));
        // The line ends at the trailing edge at 0.9 of the height from the bottom.
        const QRectF spark = pill->sparklineRect();
        const QPoint end(int(spark.right()) - 1, int(spark.top() + spark.height() * 0.1) + 1);
        EXPECT_GT(countPixelsNear(image, QRect(end - QPoint(2, 2), QSize(4, 4)), fields.tint, 30), 0);
    }
    {
        ThemedHost host(true);
        auto* pill = host.add(new SummaryPill, {150, 130});
        pill->setFields(fields);
        PaintedTextLog log;
        const QImage image = renderAlone(pill);
        EXPECT_EQ(log.texts(), (QStringList{"处理器", "42%", "实时采样 / Live sample"}));
        // Sport card base (0.125, 0.128, 0.138) at 0.82, in a corner of the dial box free of shapes.
        const QRectF dial = pill->dialRect();
        EXPECT_TRUE(colorNear(image.pixelColor(int(dial.left()) + 1, int(dial.top()) + 1),
                              rgba(0.125, 0.128, 0.138, 0.82)));
        // At progress 0.5 the needle points straight up from the pivot.
        const QPointF pivot = GaugeGeometry::pivot(GaugeGeometry::needleRect(dial));
        const QColor needle = image.pixelColor(int(pivot.x()), int(pivot.y() - 15));
        EXPECT_TRUE(colorNear(needle, withOpacity(fields.tint, 0.95), 12));
    }
}

TEST(CockpitComponents, SportGaugeShortTitle) {
    EXPECT_EQ(SportSummaryGauge::shortTitle("处理器 / CPU"), "处理器");
    EXPECT_EQ(SportSummaryGauge::shortTitle("Codex 5小时 / 一周"), "Codex 5小时");
    EXPECT_EQ(SportSummaryGauge::shortTitle("CPU/GPU"), "CPU/GPU");
}

TEST(CockpitComponents, NeedleIsFaintWithoutProgress) {
    ThemedHost host(true);
    auto* pill = host.add(new SummaryPill, {150, 130});
    const QColor tint = themeColor(ColorRole::paletteGreen);
    for (std::optional<double> progress : {std::optional<double>(), std::optional<double>(0.0)}) {
        pill->setFields({"Read", "--", "detail", progress, {}, tint});
        const QImage image = renderAlone(pill);
        const QRectF dial = pill->dialRect();
        // The needle lies along 205 degrees: sample a point along it.
        const QRectF needleBox = GaugeGeometry::needleRect(dial);
        const QPointF p = GaugeGeometry::pointAt(GaugeGeometry::pivot(needleBox), 205, 16);
        const QColor on = image.pixelColor(p.toPoint());
        const QColor card = rgba(0.125, 0.128, 0.138, 0.82);
        // Composite the tint over the card by hand to get what the pixel should be.
        const double a = progress ? 0.95 : 0.32;
        const QColor expected = rgba(tint.redF() * a + card.redF() * (1 - a), tint.greenF() * a + card.greenF() * (1 - a),
                                     tint.blueF() * a + card.blueF() * (1 - a), a + card.alphaF() * (1 - a));
        EXPECT_TRUE(colorNear(on, expected, 14)) << progress.has_value();
    }
}

TEST(CockpitComponents, ScoreGaugeSizesAndArc) {
    ThemedHost host(false);
    auto* gauge = host.add(new DiskHealthScoreGauge, {112, 100});
    gauge->setFields({25, "良好 / Good", themeColor(ColorRole::paletteGreen), false});
    EXPECT_EQ(gauge->ringSide(), 64);
    PaintedTextLog log;
    QImage image = renderAlone(gauge);
    EXPECT_EQ(log.texts(), (QStringList{"25", "/ 100", "良好 / Good"}));
    const QRectF ring = gauge->ringRect();
    const QColor track = CockpitColors::of({}).track;
    // A quarter turn clockwise from the top: the arc covers the upper right,
    // the track alone the lower left.
    const QPointF upperRight = ring.center() + QPointF(ring.width() / 2 * 0.7071, -ring.height() / 2 * 0.7071);
    const QPointF lowerLeft = ring.center() + QPointF(-ring.width() / 2 * 0.7071, ring.height() / 2 * 0.7071);
    EXPECT_FALSE(colorNear(image.pixelColor(upperRight.toPoint()), track, 6));
    EXPECT_TRUE(colorNear(image.pixelColor(lowerLeft.toPoint()), track, 3));

    gauge->setFields({100, "良好 / Good", themeColor(ColorRole::paletteGreen), true});
    EXPECT_EQ(gauge->ringSide(), 52);
    image = renderAlone(gauge);
    const QRectF compact = gauge->ringRect();
    const QPointF left = compact.center() - QPointF(compact.width() / 2, 0);
    EXPECT_FALSE(colorNear(image.pixelColor(left.toPoint()), track, 6));
}

TEST(CockpitComponents, StatusRowDotAndBorderUseTheColour) {
    ThemedHost host(false);
    auto* row = host.add(new StatusRow, {200, 70});
    row->setFields({"启动后增长 / Since Launch Growth", "0 B", "detail", themeColor(ColorRole::paletteGreen)});
    const QImage image = renderAlone(row);
    EXPECT_TRUE(colorNear(image.pixelColor(13, 18), themeColor(ColorRole::paletteGreen), 3));  // dot centre
}

}  // namespace

TEST(CockpitComponents, PanelShadowFallsOutsideThePanelAndIntoItsRoundedCorners) {
    QImage image(260, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QRectF panel(20, 20, 200, 100);
    {
        QPainter painter(&image);
        paintPanelShadow(painter, panel, 10);
    }
    EXPECT_GT(qAlpha(image.pixel(120, 125)), 0);  // below the panel, where the shadow is deepest
    EXPECT_EQ(qAlpha(image.pixel(120, 70)), 0);   // the panel hides its middle
    // Beside the rounded bottom corners, inside the panel's box but outside its shape.
    EXPECT_GT(qAlpha(image.pixel(22, 117)), 0);
    EXPECT_GT(qAlpha(image.pixel(217, 117)), 0);
}

// A card lays out again only when a change alters its height at its width;
// heights the layout kept for other widths must not outlive the change.
TEST(CockpitComponents, CardHeightFollowsItsTextsAtEveryWidth) {
    ThemedHost host(false);
    auto* column = new QVBoxLayout(host.root.get());
    auto* gauge = new MetricGauge;
    column->addWidget(gauge);
    column->addStretch();
    host.root->show();  // a hidden widget hears of its resizes only when shown
    const QString wraps = QStringLiteral("一个很长的说明 / a detail that needs two lines when narrow");
    const auto settle = [&](int width) {
        host.root->resize(width, 400);
        column->activate();
        QCoreApplication::sendPostedEvents();
        column->activate();
    };
    const auto showDetail = [&](const QString& detail) {
        gauge->setFields({"Title", "1%", 1, detail, Qt::red});
        QCoreApplication::sendPostedEvents();
        column->activate();
    };
    showDetail(wraps);
    settle(160);
    const int twoLines = gauge->height();
    settle(900);
    const int oneLine = gauge->height();
    ASSERT_LT(oneLine, twoLines);

    showDetail("short");  // one line at both widths
    EXPECT_EQ(gauge->height(), oneLine);
    settle(160);
    EXPECT_EQ(gauge->height(), oneLine);

    showDetail(wraps);  // the same width, now two lines
    EXPECT_EQ(gauge->height(), twoLines);
}

// Moving shapes are filled one narrow strip at a time; the pixels must be
// those of one fill of the whole shape, wherever it lies on the pixel grid
// and however its outline crosses itself.
TEST(CockpitComponents, ShapeFilledInStripsPaintsAsOneFill) {
    QPainterPath needle(QPointF(40, 6));
    needle.lineTo(33, 40);
    needle.lineTo(39, 41);
    needle.closeSubpath();
    QPainterPath line(QPointF(2, 20));
    for (int i = 1; i < 60; ++i) line.lineTo(2 + i * 1.3, 20 + 14 * std::sin(i * 0.9));
    QPainterPathStroker stroker;
    stroker.setWidth(2.2);
    stroker.setCapStyle(Qt::RoundCap);
    const QPainterPath crossing = stroker.createStroke(line);  // crosses itself at every turn
    QPainterPath arc(QPointF(10, 40));
    arc.arcTo(QRectF(10, 6, 68, 68), 180, -130);
    stroker.setWidth(7);
    const QPainterPath thick = stroker.createStroke(arc);

    QLinearGradient gradient(QPointF(0, 0), QPointF(90, 0));
    gradient.setColorAt(0, QColor(200, 30, 30, 110));
    gradient.setColorAt(1, QColor(30, 30, 200));
    for (const QPainterPath& shape : {needle, crossing, thick}) {
        struct Placement { QPointF offset; double scale; };
        for (const Placement& at : {Placement{{0, 0}, 1}, Placement{{3.4, 0.7}, 1}, Placement{{1.3, 0}, 1.5}}) {
            QImage whole(150, 100, QImage::Format_ARGB32_Premultiplied), strips = whole;
            whole.fill(Qt::transparent);
            strips.fill(Qt::transparent);
            for (QImage* image : {&whole, &strips}) {
                QPainter painter(image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.translate(at.offset);
                painter.scale(at.scale, at.scale);
                if (image == &whole) painter.fillPath(shape, gradient);
                else fillInStrips(painter, shape, gradient);
            }
            int worst = 0;
            for (int y = 0; y < whole.height(); ++y)
                for (int x = 0; x < whole.width(); ++x) {
                    const QRgb a = whole.pixel(x, y), b = strips.pixel(x, y);
                    worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                      std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                }
            EXPECT_LE(worst, 8) << shape.elementCount() << " elements at " << at.offset.x() << ", scale " << at.scale;
        }
    }
}
