/*
 * Exercises the card collection page against a fake game hub service. The fixture writes a 12-card
 * catalog for each kind and shows the page for one kind. The tests then drive the side panel's
 * buttons and switch and read back the counters, the draw banner and the grid cells. settle() is
 * the sync point after any action that reaches the service: it waits until the hub reports no
 * collection work in flight. Because showPage rebuilds the page, a test sets the fake server's
 * rules, balance or scripted draws before showing the page, or before the next draw or sync.
 */
#include "card_bundle_fixture.h"

#include "games/hub/game_hub_store_fixture.h"
#include "games/hub/ui/bundled_card_image.h"
#include "games/hub/ui/card_collection_grid.h"
#include "games/hub/ui/card_collection_side_panel.h"
#include "games/hub/ui/collection_card_cell.h"
#include "games/hub/ui/dunmere_card_collection_view.h"
#include "games/hub/ui/game_hub_controls.h"
#include "platform/ui/score_tile.h"
#include "platform/ui/text_block.h"

#include <QCheckBox>
#include <QLocale>
#include <QScrollBar>

namespace {

using Kind = CardCollectionKind;

// Reduces cards to their ids so the grid's contents compare as one list in display order.
QList<qint64> cardIDs(const QList<CollectibleCard>& cards) {
    QList<qint64> out;
    for (const CollectibleCard& card : cards) out.append(card.id);
    return out;
}

class CardCollectionViewTest : public GameHubStoreFixture {
protected:
    void SetUp() override {
        // Fixes the default locale before anything is built, so grouped numbers come out as 12,345
        // whatever the host's locale is.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        GameHubStoreFixture::SetUp();
        // Both kinds get a 12-card catalog, which shows up as the 12 in counters such as 0 / 12.
        files.writeCatalog(Kind::anime, 12);
        files.writeCatalog(Kind::drama, 12);
        serverAccount().pointsBalance = 5000;
    }
    void TearDown() override {
        // The view was built on the fixture's hub and store, so it is destroyed before the base
        // teardown releases them.
        page.reset();
        GameHubStoreFixture::TearDown();
    }

    DunmereCardCollectionView& showPage(Kind kind) {
        // The callback only counts calls, so sign-in tests read communityOpened to see that the
        // button handed off instead of fetching.
        page = std::make_unique<DunmereCardCollectionView>(*hub, *store, files.bundle, kind,
                                                           [this] { ++communityOpened; });
        page->resize(1000, 700);
        page->show();
        settle();
        return *page;
    }
    void settle() {
        // The short wait lets the request just issued get under way, waitUntil then polls until
        // the hub has no collection work in flight, and processEvents flushes the widget updates
        // that its completion queued.
        QTest::qWait(1);
        EXPECT_TRUE(waitUntil([&] { return !hub->isCollectionBusy(); }));
        QCoreApplication::processEvents();
    }
    CardCollectionSidePanel& side() { return *page->sidePanel(); }
    QStringList counters() {
        return {side().collectedCell()->value(), side().copiesCell()->value(), side().todayCell()->value()};
    }
    void draw() {
        side().drawButton()->click();
        settle();
    }
    // uniqueCount is the number of entries passed, not of distinct ids, so a list with a repeated
    // id counts each entry; the cached-status test relies on this.
    CardCollectionStatus cachedStatus(QList<CardOwnership> owned, qint64 totalCopies) {
        CardCollectionStatus status;
        status.pointsBalance = 5000;
        status.dailyLimit = 5;
        status.drawsRemaining = 5;
        status.dayKey = "2024-01-01";
        status.uniqueCount = owned.size();
        status.totalCopies = totalCopies;
        status.collection = std::move(owned);
        return status;
    }

    TemporaryCardBundle files;
    std::unique_ptr<DunmereCardCollectionView> page;
    int communityOpened = 0;
};

TEST_F(CardCollectionViewTest, SignedOutTheCatalogStillShowsAndTheButtonsRest) {
    store->clearSession();
    showPage(Kind::drama);
    EXPECT_EQ(page->windowTitle(), "香港电视剧 / Hong Kong TV Drama");
    EXPECT_EQ(side().offlineNote()->text(), "卡图已内置，可离线浏览全部 12 张 / 12 cards available offline");
    // Signed out, nothing is collected or fetched, yet the counters still render against the
    // bundled catalog.
    EXPECT_EQ(counters(), (QStringList{"0 / 12", "0", "0 / 10"}));
    EXPECT_FALSE(side().signInButton()->isHidden());
    EXPECT_FALSE(side().syncButton()->isEnabled());
    EXPECT_FALSE(side().drawButton()->isEnabled());
    EXPECT_EQ(side().drawButton()->text(), "抽卡 / Draw −1000");
    EXPECT_TRUE(side().drawBanner()->isHidden());
    ASSERT_EQ(page->grid()->cards().size(), 12);
    ASSERT_NE(page->grid()->cellAt(0), nullptr);
    EXPECT_FALSE(page->grid()->cellAt(0)->isOwned());
    // Cells follow catalog order, so index 2 holds card id 3.
    EXPECT_EQ(page->grid()->cellAt(2)->secondLine(), "编号 #3");

    side().ownedOnlySwitch()->setChecked(true);
    // Owned-only with no collection leaves the grid empty rather than falling back to the catalog.
    EXPECT_TRUE(page->grid()->cards().isEmpty());

    side().signInButton()->click();
    EXPECT_EQ(communityOpened, 1);
    EXPECT_EQ(requests("GET", "points/drama"), 0);
}

TEST_F(CardCollectionViewTest, ADrawShowsItsCardAndTheNewCounters) {
    showPage(Kind::anime);
    EXPECT_EQ(page->windowTitle(), "香港电视动漫 / Hong Kong TV Anime");
    EXPECT_TRUE(side().signInButton()->isHidden());
    EXPECT_EQ(counters(), (QStringList{"0 / 12", "0", "5 / 5"}));
    ASSERT_TRUE(side().drawButton()->isEnabled());

    // The fake server hands out card 3 next. After the draw the counters read 1 collected, 1 copy
    // and 4 of 5 draws left.
    games().scriptedCards = {3};
    side().drawButton()->click();
    // While the draw is in flight, both the draw and the sync buttons are disabled, and only the
    // draw button shows busy.
    EXPECT_TRUE(side().drawButton()->isBusy());
    EXPECT_FALSE(side().drawButton()->isEnabled());
    EXPECT_FALSE(side().syncButton()->isEnabled());
    settle();
    EXPECT_FALSE(side().drawButton()->isBusy());
    EXPECT_EQ(counters(), (QStringList{"1 / 12", "1", "4 / 5"}));
    CardDrawBanner* banner = side().drawBanner();
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(banner->outcomeLine()->text(), "获得新卡 / New card");
    EXPECT_EQ(banner->titleLine()->text(), "anime card 3");
    EXPECT_EQ(banner->copiesLine()->text(), "现有 1 张 / 1 copies");
    EXPECT_EQ(page->copies(3), 1);
    EXPECT_TRUE(page->grid()->cellAt(2)->isOwned());

    // Owned only: the cards held, in catalog order.
    games().scriptedCards = {3, 1};
    // These two draws give card 3 a second copy and add card 1, so the owned list is ids 1 and 3,
    // and cell 1 (card 3) shows ×2.
    draw();
    draw();
    side().ownedOnlySwitch()->click();
    EXPECT_EQ(cardIDs(page->grid()->cards()), (QList<qint64>{1, 3}));
    EXPECT_EQ(page->grid()->cellAt(1)->badgeText(), "×2");
    side().ownedOnlySwitch()->click();
    EXPECT_EQ(page->grid()->cards().size(), 12);
}

TEST_F(CardCollectionViewTest, DrawsNeedADrawLeftAndThePrice) {
    // With the 1000 price, a 999 balance keeps the draw button disabled even though draws remain.
    games().rules.drawDailyLimit = 2;
    serverAccount().pointsBalance = 999;
    showPage(Kind::drama);
    EXPECT_FALSE(side().drawButton()->isEnabled());
    serverAccount().pointsBalance = 1000;
    side().syncButton()->click();
    EXPECT_FALSE(side().drawButton()->isEnabled());  // busy while syncing, label kept
    EXPECT_FALSE(side().drawButton()->isBusy());
    settle();
    EXPECT_TRUE(side().drawButton()->isEnabled());
    EXPECT_EQ(side().drawButton()->text(), "抽卡 / Draw −1000");

    // A daily limit of zero disables drawing even with a balance far above the price.
    games().rules.drawDailyLimit = 0;
    serverAccount().pointsBalance = 50000;
    side().syncButton()->click();
    settle();
    EXPECT_EQ(side().todayCell()->value(), "0 / 0");
    EXPECT_FALSE(side().drawButton()->isEnabled());
}

TEST_F(CardCollectionViewTest, TheCachedStatusShowsWhileTheServiceIsAway) {
    // Three entries for two ids: the collected counter shows 3 because uniqueCount comes from the
    // entry count, and 12345 appears grouped under the en_US locale.
    CollectionCache(*defaults).save(cachedStatus({{4, 2}, {4, 0}, {7, 1}}, 12345), Kind::anime,
                                    store->account()->id);
    // The status fetch fails with 503, so the counters come from the cached status for this
    // account and kind.
    server().scriptFault("GET", "points/anime", FakeFault::status(503, "unavailable"));
    showPage(Kind::anime);
    EXPECT_EQ(counters(), (QStringList{"3 / 12", "12,345", "5 / 5"}));
    // The first entry of a card counts.
    EXPECT_EQ(page->copies(4), 2);
    page->setOwnedOnly(true);
    EXPECT_TRUE(side().ownedOnlySwitch()->isChecked());
    // Owned-only lists card 4 once, then card 7, in catalog order.
    EXPECT_EQ(cardIDs(page->grid()->cards()), (QList<qint64>{4, 7}));
}

TEST_F(CardCollectionViewTest, SigningInWhileShownLoadsTheAccountsCollection) {
    store->clearSession();
    showPage(Kind::anime);
    EXPECT_EQ(page->cards().size(), 12);
    EXPECT_EQ(requests("GET", "points/anime"), 0);
    // Signing in while the page is shown triggers exactly one status fetch, and the catalog stays
    // at 12 cards.
    signUpAndIn(QStringLiteral("player2"));
    settle();
    EXPECT_EQ(requests("GET", "points/anime"), 1);
    EXPECT_TRUE(hub->status(Kind::anime).has_value());
    EXPECT_TRUE(side().syncButton()->isEnabled());
    EXPECT_EQ(page->cards().size(), 12);
}

TEST_F(CardCollectionViewTest, ADrawOfACardTheCatalogLacksShowsNoBanner) {
    // The server may draw from 30 cards while the bundled catalog has 12, so card 20 has no
    // catalog entry. The hub still records the draw, but the banner stays hidden.
    games().rules.collectionSize = 30;
    games().scriptedCards = {20};
    showPage(Kind::anime);
    draw();
    EXPECT_TRUE(hub->recentDraw(Kind::anime).has_value());
    EXPECT_TRUE(side().drawBanner()->isHidden());
}

TEST_F(CardCollectionViewTest, TheBannerTellsOfDuplicatesAndTheCompletionReward) {
    // The banner is tested on its own: a repeat draw with a granted reward appends the reward to
    // the copies line, and the image key joins kind and id.
    CardDrawBanner banner(Kind::drama, files.bundle);
    CardDrawResult result;
    result.cardId = 2;
    result.isNew = false;
    result.copies = 3;
    result.rewardGranted = true;
    result.rewardAmount = 500;
    CollectibleCard card;
    card.id = 2;
    card.title = QStringLiteral("Two");
    banner.display(result, card);
    EXPECT_EQ(banner.outcomeLine()->text(), "再次抽到 / Duplicate");
    EXPECT_EQ(banner.copiesLine()->text(), "现有 3 张 / 3 copies · 集齐奖励 +500");
    EXPECT_EQ(banner.image()->key(), "drama-2");
}

TEST_F(CardCollectionViewTest, TheGridBuildsOnlyTheCellsNearTheVisibleRows) {
    // Rewriting the drama catalog with 300 cards replaces the 12 written in SetUp.
    files.writeCatalog(Kind::drama, 300);
    showPage(Kind::drama);
    CardCollectionGrid* grid = page->grid();
    ASSERT_EQ(grid->cards().size(), 300);
    EXPECT_GE(grid->columnWidth(), CardCollectionGrid::kMinColumnWidth);
    EXPECT_LE(grid->columnWidth(), CardCollectionGrid::kMaxColumnWidth);
    // Only rows near the viewport get widgets, so fewer than 60 cells exist at once. Cell 299 is
    // absent at the top, and cell 0 is released after scrolling to the end.
    EXPECT_LT(grid->builtCells(), 60);
    EXPECT_EQ(grid->cellAt(299), nullptr);
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    EXPECT_NE(grid->cellAt(299), nullptr);
    EXPECT_EQ(grid->cellAt(0), nullptr);
    EXPECT_LT(grid->builtCells(), 60);
}

} // namespace
