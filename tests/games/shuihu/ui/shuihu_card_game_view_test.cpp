/*
 * Drives the card page widget end to end over a store that talks to the fake points service,
 * clicking buttons, filter segments and grid cells with QTest and reading back header metrics,
 * stage texts and cell state. Each test seeds the account's cards before the page is built, then
 * waits until the store holds a collection status and no sync is running, so the checks see
 * settled data. Drawing tests script the next card the service hands out before clicking, then
 * wait for the view's drawing state to clear. The EnglishLocale member keeps grouped numbers such
 * as "5,000" stable.
 */
#include "games/shuihu/ui/shuihu_card_game_view.h"

#include "community/service/account_store_fixture.h"
#include "games/shuihu/shuihu_card_palette.h"
#include "games/shuihu/shuihu_page_state.h"
#include "games/shuihu/shuihu_test_records.h"
#include "games/shuihu/ui/retro_scanline.h"
#include "games/shuihu/ui/shuihu_collection_grid.h"
#include "games/shuihu/ui/shuihu_draw_stage.h"
#include "games/shuihu/ui/shuihu_page_header.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// The page over a store against the fake points service, in an English locale.
class ShuihuCardGameViewTest : public AccountStoreFixture {
protected:
    // The base fixture is set up first, because the store made here must exist before showPage
    // dereferences it.
    void SetUp() override {
        AccountStoreFixture::SetUp();
        makeStore();
    }
    // The view was built over *store, so it is destroyed before the base fixture tears down.
    void TearDown() override {
        view.reset();
        AccountStoreFixture::TearDown();
    }

    // The account is created and its card list (card id, copies) replaced before signing in, so
    // the first status fetch returns these cards. An ASSERT here only leaves this helper, which is
    // why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void signInWithCards(QList<std::pair<qint64, qint64>> cards) {
        service.signUp(u"lin"_s);
        service.state().accountByUsername(u"lin"_s)->shuihuCards = std::move(cards);
        ASSERT_TRUE(signIn(u"lin"_s).ok());
    }
    void showPage() {
        // The callback only counts calls; SignedOutPage checks that the sign-in link fires it
        // exactly once.
        view = std::make_unique<ShuihuCardGameView>(*store, [this] { ++communityOpened; });
        view->resize(1144, ShuihuCardGameView::pageHeight);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), kTestDeadlineMs));
    }
    void showPageAndWaitForStatus() {
        ASSERT_NO_FATAL_FAILURE(showPage());
        // Both conditions are needed: a status can be present while a sync is still running. The 1
        // ms wait then processes pending events so widgets reflect the settled store.
        ASSERT_TRUE(waitUntil([&] { return store->shuihuStatus() && !store->isShuihuSyncing(); }));
        QTest::qWait(1);
    }

    ShuihuPageHeader& header() { return *view->header(); }
    ShuihuStageColumn& stage() { return *view->stageColumn(); }
    ShuihuCollectionGrid& grid() { return *view->collectionColumn()->grid(); }
    // Ranks come back in the grid's visible order, so filter tests can compare order as well as
    // membership.
    QList<qint64> shownRanks() {
        QList<qint64> ranks;
        for (ShuihuCollectionCell* cell : grid().visibleCells()) ranks.append(cell->card().rank);
        return ranks;
    }
    // Clicking the segment button, rather than setting the filter on the state, also exercises the
    // segment's wiring.
    void chooseFilter(CollectionFilter filter) {
        QTest::mouseClick(view->collectionColumn()->filterSegment(filter), Qt::LeftButton);
    }

    // Declared before view, so any view still alive is destroyed before the locale is restored.
    EnglishLocale english;
    std::unique_ptr<ShuihuCardGameView> view;
    int communityOpened = 0;
};

// With no account every value is zero, but the progress fill still reports a width of 3 at 0%. The
// test ends by checking that a signed-out page never requests the collection.
TEST_F(ShuihuCardGameViewTest, SignedOutPage) {
    ASSERT_NO_FATAL_FAILURE(showPage());
    EXPECT_EQ(header().pointsMetric()->value(), u"0"_s);
    EXPECT_EQ(header().uniqueMetric()->value(), u"0 / 108"_s);
    EXPECT_EQ(header().drawsMetric()->value(), u"0 / 10"_s);
    EXPECT_EQ(header().progress()->percentText(), u"0%"_s);
    EXPECT_DOUBLE_EQ(header().progress()->fillWidth(), 3);
    EXPECT_EQ(header().progress()->rewardLine(), u"集齐奖励 1,000,000 分 / Completion reward"_s);
    EXPECT_FALSE(header().refreshButton()->isEnabled());
    EXPECT_EQ(header().refreshButton()->toolTip(), u"同步卡册 / Refresh collection"_s);

    EXPECT_EQ(stage().priceTag()->text(), u"★ 1,000 积分"_s);
    EXPECT_EQ(stage().messageLine()->text(), u"登录后可使用账户积分抽卡 / Sign in to draw"_s);
    EXPECT_FALSE(stage().drawButton()->isEnabled());
    EXPECT_EQ(stage().drawButton()->text(), u"消耗 1,000 积分抽一张 / Draw One Card"_s);
    ASSERT_TRUE(stage().signInLink()->isVisible());
    EXPECT_EQ(stage().signInLink()->text(), u"前往登录 / Go to Sign In"_s);
    QTest::mouseClick(stage().signInLink(), Qt::LeftButton);
    EXPECT_EQ(communityOpened, 1);
    EXPECT_TRUE(stage().stage()->showsBack());
    EXPECT_FALSE(stage().stage()->showsFace());

    // Every card is locked, cannot be chosen, and the filters sort them so.
    ASSERT_EQ(grid().visibleCells().size(), 108);
    ShuihuCollectionCell* first = grid().visibleCells().first();
    EXPECT_EQ(first->toolTip(), u"尚未获得 / Not collected"_s);
    // A locked cell ignores the click, so nothing becomes selected.
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_FALSE(view->state().selectedCardID().has_value());
    chooseFilter(CollectionFilter::collected);
    EXPECT_TRUE(grid().visibleCells().isEmpty());
    chooseFilter(CollectionFilter::missing);
    EXPECT_EQ(grid().visibleCells().size(), 108);

    // The short wait gives any stray request time to reach the fake service before requests are
    // counted.
    QTest::qWait(20);
    EXPECT_EQ(requestCount("GET", u"points/shuihu"_s), 0);
}

TEST_F(ShuihuCardGameViewTest, SignedInPageShowsTheCollection) {
    // Card 9 has 0 copies, so it counts as missing and stays locked; the unique count is 2. The
    // percent text drops the fraction: 2 of 108 is about 1.85%, which reads 1%.
    ASSERT_NO_FATAL_FAILURE(signInWithCards({{23, 2}, {5, 1}, {9, 0}}));
    ASSERT_NO_FATAL_FAILURE(showPageAndWaitForStatus());

    EXPECT_EQ(header().pointsMetric()->value(), u"5,000"_s);
    EXPECT_EQ(header().uniqueMetric()->value(), u"2 / 108"_s);
    EXPECT_EQ(header().drawsMetric()->value(), u"0 / 10"_s);
    EXPECT_EQ(header().progress()->percentText(), u"1%"_s);
    EXPECT_TRUE(header().refreshButton()->isEnabled());
    EXPECT_EQ(stage().messageLine()->text(), u"今日剩余 10 次 · 每位武将概率 1/108"_s);
    EXPECT_TRUE(stage().drawButton()->isEnabled());
    EXPECT_FALSE(stage().signInLink()->isVisible());

    // The first owned card in the service's order is on the stage, face up.
    EXPECT_EQ(view->state().selectedCardID(), 23);
    EXPECT_TRUE(stage().stage()->showsFace());

    // The definition table is ordered by rank from index 0, so index 22 is rank 23.
    const ShuihuCardDefinition& card23 = ShuihuCardDefinition::all().at(22);
    EXPECT_EQ(grid().cell(23)->toolTip(), card23.nickname + u" "_s + card23.name + u" · 2 张"_s);
    EXPECT_EQ(grid().cell(9)->copies(), 0);
    // Card 1 is not owned, so clicking it leaves card 23 on the stage.
    QTest::mouseClick(grid().cell(1), Qt::LeftButton);  // locked
    EXPECT_EQ(view->state().selectedCardID(), 23);
    QTest::mouseClick(grid().cell(5), Qt::LeftButton);
    EXPECT_EQ(view->state().selectedCardID(), 5);

    chooseFilter(CollectionFilter::collected);
    // Collected cells appear in rank order, 5 before 23, not in the service's order; card 9 is
    // excluded because its copies are 0.
    EXPECT_EQ(shownRanks(), (QList<qint64>{5, 23}));
    EXPECT_EQ(view->state().selectedCardID(), 5);  // the filter leaves the stage alone
    chooseFilter(CollectionFilter::missing);
    // Missing is 108 - 2 = 106 cells, including card 9 with 0 copies.
    EXPECT_EQ(shownRanks().size(), 106);
    EXPECT_FALSE(shownRanks().contains(5));
}

// After the result, points fall from 5,000 to 4,000 (the 1,000 price), the draws count reads 1 /
// 10, and card 61 gets its first copy, so 2 cards are collected.
TEST_F(ShuihuCardGameViewTest, DrawingThroughTheButton) {
    ASSERT_NO_FATAL_FAILURE(signInWithCards({{23, 2}}));
    ASSERT_NO_FATAL_FAILURE(showPageAndWaitForStatus());
    // The script is set after the page loaded, so it applies to the draw triggered by the click
    // below.
    service.state().scriptedShuihuCards() = {61};

    QTest::mouseClick(stage().drawButton(), Qt::LeftButton);
    EXPECT_EQ(stage().drawButton()->text(), u"聚义星光中… / Drawing…"_s);
    EXPECT_FALSE(stage().drawButton()->isEnabled());
    EXPECT_TRUE(stage().stage()->scanline()->isVisible());
    // While the draw is pending, the message line still shows the pre-draw remaining count.
    EXPECT_EQ(stage().messageLine()->text(), u"今日剩余 10 次 · 每位武将概率 1/108"_s);

    ASSERT_TRUE(waitUntil([&] { return !view->state().isDrawing(); }));
    EXPECT_EQ(stage().messageLine()->text(), u"新武将入册！第 2 / 108 张"_s);
    // The colour is matched through its #AARRGGBB name inside the label's style sheet.
    EXPECT_TRUE(stage().messageLine()->styleSheet().contains(shuihuColor(0.08, 0.32, 0.28).name(QColor::HexArgb)));
    EXPECT_EQ(stage().drawButton()->text(), u"消耗 1,000 积分抽一张 / Draw One Card"_s);
    EXPECT_TRUE(stage().drawButton()->isEnabled());
    EXPECT_TRUE(stage().stage()->showsFace());
    EXPECT_EQ(view->state().featuredCard()->rank, 61);
    EXPECT_EQ(header().pointsMetric()->value(), u"4,000"_s);
    EXPECT_EQ(header().drawsMetric()->value(), u"1 / 10"_s);
    EXPECT_EQ(grid().cell(61)->copies(), 1);
    // The scanline hides on its own schedule after the draw ends, so it is waited for rather than
    // checked at once.
    EXPECT_TRUE(waitUntil([&] { return !stage().stage()->scanline()->isVisible(); }));

    // Choosing a card from the grid brings the status line back.
    QTest::mouseClick(grid().cell(23), Qt::LeftButton);
    // One draw has been spent, so the remaining count drops from 10 to 9.
    EXPECT_EQ(stage().messageLine()->text(), u"今日剩余 9 次 · 每位武将概率 1/108"_s);
}

// Cards 1 to 107 give 107 / 108, about 99.07%, shown as 99%. Drawing card 108 completes the set,
// turns the message red, switches the reward line and fills the whole track.
TEST_F(ShuihuCardGameViewTest, TheRewardMessageIsRed) {
    QList<std::pair<qint64, qint64>> allButLast;
    for (qint64 id = 1; id <= 107; ++id) allButLast.append({id, 1});
    ASSERT_NO_FATAL_FAILURE(signInWithCards(allButLast));
    ASSERT_NO_FATAL_FAILURE(showPageAndWaitForStatus());
    EXPECT_EQ(header().progress()->percentText(), u"99%"_s);
    service.state().scriptedShuihuCards() = {108};

    QTest::mouseClick(stage().drawButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !view->state().isDrawing(); }));
    EXPECT_EQ(stage().messageLine()->text(), u"聚义圆满！已获得 1,000,000 积分 / Collection complete!"_s);
    EXPECT_TRUE(stage().messageLine()->styleSheet().contains(shuihuColor(0.68, 0.08, 0.08).name(QColor::HexArgb)));
    EXPECT_EQ(header().progress()->percentText(), u"100%"_s);
    EXPECT_EQ(header().progress()->rewardLine(), u"百万积分奖励已领取 / Reward claimed"_s);
    // At 100% the fill matches the track rectangle's width exactly.
    EXPECT_DOUBLE_EQ(header().progress()->fillWidth(), header().progress()->trackRect().width());
}

} // namespace
