/*
 * Checks the spider victory overlay: its texts, the card each index draws, where a falling card
 * sits at a given progress, how the falls are timed, and the badge spring, fade and finish report
 * as a ManualCelebrationClock moves. The lifecycle tests build the view through makeView and step
 * the clock with advanceTo, so each time below is kStart plus the milliseconds since the view was
 * shown.
 */
#include "manual_celebration_clock.h"

#include "games/hub/ui/game_hub_style.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr qint64 kStart = 1000;  // the manual clock's time when a test begins

// The point the card was placed at before its layer turned about the centre.
QPointF unturned(const FallingCardPlacement& placement, QSizeF size) {
    // Undoes the layer's turn by rotating the arm from the page centre through minus
    // placement.angle, in radians. For card 0 at the start, (37.4, -0.4) turned back by 12 degrees
    // about (500, 300) comes to about (110, -90).
    const QPointF centre(size.width() / 2, size.height() / 2);
    const QPointF arm = placement.centre - centre;
    const double a = -placement.angle * M_PI / 180;
    return centre + QPointF(arm.x() * std::cos(a) - arm.y() * std::sin(a), arm.x() * std::sin(a) + arm.y() * std::cos(a));
}

// Compares both coordinates to within 0.1 pixel; the do/while(0) makes the two checks one
// statement that takes a trailing semicolon.
#define EXPECT_NEAR_POINT(actual, expectedX, expectedY) \
    do {                                                \
        EXPECT_NEAR((actual).x(), expectedX, 0.1);      \
        EXPECT_NEAR((actual).y(), expectedY, 0.1);      \
    } while (0)

// Records every id the finish callback reports, so a test can see that it fired once and with this
// view's id.
struct Finished {
    QList<QUuid> ids;
};

class VictoryCelebrationTest : public ::testing::Test {
protected:
    // The callback writes into the fixture, which outlives the view, so a report made after the
    // view is gone is still seen. The render test's sample points assume the 1000 × 600 size.
    std::unique_ptr<VictoryCelebrationView> makeView(qint64 reward = 500) {
        auto view = std::make_unique<VictoryCelebrationView>(
            id, reward, [this](QUuid finishedID) { finished.ids.append(finishedID); }, nullptr, clock);
        view->resize(1000, 600);
        return view;
    }
    ManualCelebrationClock clock;
    QUuid id = QUuid::createUuid();
    Finished finished;
};

// Both 0 and 1200 appear digit for digit, with no group separator, and accessibleName carries the
// same text as accessibilityLabel.
TEST_F(VictoryCelebrationTest, TextsCarryTheRewardInPlainDigits) {
    EXPECT_EQ(makeView(0)->rewardText(), "胜利奖励  +0 积分");
    EXPECT_EQ(makeView(0)->accessibilityLabel(), "四花色蜘蛛纸牌通关，获得 0 积分");
    const auto view = makeView(1200);
    EXPECT_EQ(view->rewardText(), "胜利奖励  +1200 积分");
    EXPECT_EQ(view->accessibleName(), "四花色蜘蛛纸牌通关，获得 1200 积分");
    EXPECT_EQ(VictoryCelebrationView::titleText(), "四花色通关！");
    EXPECT_EQ(VictoryCelebrationView::closingText(), "八组 K → A 已全部收齐");
}

// The rows agree with the suit repeating every four indices (39 leaves 3, a club), with hearts and
// diamonds the red ones.
TEST_F(VictoryCelebrationTest, CardsTakeTheirSuitRankAndColourFromTheirIndex) {
    struct Row {
        int index;
        const char* suit;
        const char* rank;
        bool red;
    };
    for (const Row& row : {Row{0, "♠", "A", false}, Row{1, "♥", "J", true}, Row{2, "♦", "8", true},
                           Row{3, "♣", "K", false}, Row{39, "♣", "9", false}}) {
        EXPECT_EQ(VictoryCelebrationView::suitOfCard(row.index), QString::fromUtf8(row.suit)) << row.index;
        EXPECT_EQ(VictoryCelebrationView::rankOfCard(row.index), QString::fromUtf8(row.rank)) << row.index;
        EXPECT_EQ(VictoryCelebrationView::isRedCard(row.index), row.red) << row.index;
    }
}

// Card 0 starts, once turned back, at about (110, -90) and ends at (20, 700), 100 below a 600-high
// page; a turn of -360 leaves the point where it was.
TEST_F(VictoryCelebrationTest, CardsSwingAboutTheMiddleOfThePage) {
    const QSizeF page(1000, 600);
    // Card 0 starts tilted with its centre just above the top-left corner ...
    const FallingCardPlacement start = VictoryCelebrationView::fallingCardPlacement(0, page, 0);
    EXPECT_NEAR_POINT(start.centre, 37.4, -0.4);
    EXPECT_DOUBLE_EQ(start.angle, -12);
    // ... and ends below the page after a full turn.
    const FallingCardPlacement end = VictoryCelebrationView::fallingCardPlacement(0, page, 1);
    EXPECT_NEAR_POINT(end.centre, 20, 700);
    EXPECT_DOUBLE_EQ(end.angle, -360);
    // Card 2's last angle carries it above the page.
    const FallingCardPlacement card2 = VictoryCelebrationView::fallingCardPlacement(2, page, 1);
    EXPECT_NEAR_POINT(card2.centre, 341.1, -72.6);
    EXPECT_DOUBLE_EQ(card2.angle, -194);
    // Card 1 is placed at 0.84 of the width.
    EXPECT_NEAR(unturned(VictoryCelebrationView::fallingCardPlacement(1, page, 0), page).x(), 840, 1e-6);
    // A narrow area places every card at 24.
    for (int i = 0; i < VictoryCelebrationView::kCardCount; ++i)
        EXPECT_NEAR(unturned(VictoryCelebrationView::fallingCardPlacement(i, {40, 600}, 0), {40, 600}).x(), 24, 1e-6);
}

// Card 27 ends at 315 + 2580 = 2895 ms, so 2885 is still short of 1, and 2895 is when every card
// has landed, 5 ms before the fade starts at 2900.
TEST_F(VictoryCelebrationTest, FallsAreStaggeredAndAllEndBeforeTheFade) {
    EXPECT_EQ(VictoryCelebrationView::fallProgress(0, 0), 0);
    EXPECT_GT(VictoryCelebrationView::fallProgress(0, 900), 0);
    EXPECT_LT(VictoryCelebrationView::fallProgress(0, 900), 0.5);  // eased in: slow at first
    EXPECT_EQ(VictoryCelebrationView::fallProgress(0, 1800), 1);
    // Card 9 waits 0.405 s before it moves.
    EXPECT_EQ(VictoryCelebrationView::fallProgress(9, 400), 0);
    // Card 27 is the last to land: 0.315 s late and 2.58 s long.
    EXPECT_LT(VictoryCelebrationView::fallProgress(27, 2885), 1);
    for (int i = 0; i < VictoryCelebrationView::kCardCount; ++i)
        EXPECT_EQ(VictoryCelebrationView::fallProgress(i, 2895), 1) << i;
}

// Nothing moves before show(). Mouse events pass through to the page beneath, the badge grows from
// 0.55 to about 1 within 1000 ms, and the id is reported once, at 3300.
TEST_F(VictoryCelebrationTest, FadesAt2900AndReportsItsIdOnceAt3300) {
    auto view = makeView();
    EXPECT_FALSE(view->cardsAreFalling());
    EXPECT_EQ(view->badgeOpacity(), 0);
    view->show();
    EXPECT_TRUE(view->cardsAreFalling());
    EXPECT_TRUE(view->badgeIsVisible());
    EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_NEAR(view->badgeScale(), 0.55, 1e-9);

    clock.advanceTo(kStart + 1000);
    EXPECT_NEAR(view->badgeScale(), 1, 0.03);  // the spring has settled
    EXPECT_NEAR(view->badgeOpacity(), 1, 1e-9);
    clock.advanceTo(kStart + 2899);
    EXPECT_FALSE(view->isFading());
    EXPECT_EQ(view->overlayOpacity(), 1);
    clock.advanceTo(kStart + 2900);
    EXPECT_TRUE(view->isFading());
    clock.advanceTo(kStart + 3100);
    EXPECT_GT(view->overlayOpacity(), 0);
    // The fade lasts at most 350 ms, so a linear fade would still be about 0.43 at 200 ms; below
    // 0.4 shows the drop is fastest at first.
    EXPECT_LT(view->overlayOpacity(), 0.4);  // eased out: fast at first
    clock.advanceTo(kStart + 3250);
    EXPECT_EQ(view->overlayOpacity(), 0);
    EXPECT_TRUE(finished.ids.isEmpty());
    clock.advanceTo(kStart + 3299);
    EXPECT_TRUE(finished.ids.isEmpty());
    clock.advanceTo(kStart + 3300);
    EXPECT_EQ(finished.ids, QList<QUuid>{id});
    clock.advanceTo(kStart + 10000);
    EXPECT_EQ(finished.ids, QList<QUuid>{id});
}

// Destroying the view 500 ms in does not cancel the report: it still comes at 3300.
TEST_F(VictoryCelebrationTest, AnOverlayTakenAwayEarlyStillReportsItsEnd) {
    auto view = makeView();
    view->show();
    clock.advanceTo(kStart + 500);
    view.reset();
    clock.advanceTo(kStart + 3300);
    EXPECT_EQ(finished.ids, QList<QUuid>{id});
}

TEST_F(VictoryCelebrationTest, DrawsTheBadgeOverADimmedPage) {
    auto view = makeView();
    view->show();
    clock.advanceTo(kStart + 1500);
    // The page behind is white, so the backdrop's dimming can be read from one channel.
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    view->render(&image, {}, {}, QWidget::DrawChildren);
    // The backdrop dims the page where no card is ...
    QPoint bare;
    // Walks y = 590 leftwards from x = 990 in steps of 10 and keeps the first point more than 60
    // pixels from every card centre, so the sample shows only backdrop.
    for (int x = 990; x > 0 && bare.isNull(); x -= 10) {
        bool clear = true;
        for (int i = 0; i < VictoryCelebrationView::kCardCount; ++i) {
            const double progress = VictoryCelebrationView::fallProgress(i, 1500);
            const QPointF centre = VictoryCelebrationView::fallingCardPlacement(i, view->size(), progress).centre;
            clear = clear && QLineF(centre, QPointF(x, 590)).length() > 60;
        }
        if (clear) bare = QPoint(x, 590);
    }
    ASSERT_FALSE(bare.isNull());
    // White under the backdrop reads about 0.72 red: the dimming keeps about 72% of it.
    EXPECT_NEAR(image.pixelColor(bare).redF(), 0.72, 0.03);
    // ... and the gold disc of the trophy sits above the middle.
    const QColor gold = GameHubStyle::spiderGold();
    bool found = false;
    // Scans the column 40 left of the centre, y 150 to 299, for a pixel within 12 of the trophy
    // gold on each channel.
    for (int y = 150; y < 300 && !found; ++y) {
        const QColor c = image.pixelColor(500 - 40, y);
        found = std::abs(c.red() - gold.red()) < 12 && std::abs(c.green() - gold.green()) < 12 &&
                std::abs(c.blue() - gold.blue()) < 12;
    }
    EXPECT_TRUE(found);
}

} // namespace
