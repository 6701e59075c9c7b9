/*
 * Checks a single collection cell in isolation: ownership taken from the copy count, the badge and
 * accessible text, a fixed height per width, and a gold outline drawn only around owned art. Each
 * test builds cells directly on the temporary bundle, with no hub or store involved.
 */
#include "card_bundle_fixture.h"

#include "games/hub/ui/bundled_card_image.h"
#include "games/hub/ui/collection_card_cell.h"
#include "games/hub/ui/game_hub_style.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using Kind = CardCollectionKind;

// Builds a card with only the fields a cell displays; station and originalTitle default to absent.
CollectibleCard card(qint64 id, QString title, std::optional<QString> station = std::nullopt,
                     std::optional<QString> originalTitle = std::nullopt) {
    CollectibleCard c;
    c.id = id;
    c.title = std::move(title);
    c.station = std::move(station);
    c.originalTitle = std::move(originalTitle);
    return c;
}

class CollectionCardCellTest : public ::testing::Test {
protected:
    TemporaryCardBundle files;
};

TEST_F(CollectionCardCellTest, OwnedCardsShowTheirCopiesAndTheOthersAreLocked) {
    CollectionCardCell owned(card(12, "Owned", "Station"), Kind::anime, 3, files.bundle);
    EXPECT_TRUE(owned.isOwned());
    EXPECT_EQ(owned.badgeText(), "×3");
    EXPECT_EQ(owned.accessibleName(), "Owned，已收藏 3 张");
    EXPECT_FALSE(owned.image()->isLocked());
    EXPECT_EQ(owned.image()->key(), "anime-12");

    CollectionCardCell locked(card(5, "Locked"), Kind::drama, 0, files.bundle);
    EXPECT_EQ(locked.badgeText(), "未收藏");
    EXPECT_EQ(locked.accessibleName(), "Locked，未收藏");
    EXPECT_TRUE(locked.image()->isLocked());
    EXPECT_EQ(locked.secondLine(), "编号 #5");  // no subtitle

    // Raising copies from 0 to 1 updates the badge and the lock state on the same cell, without
    // rebuilding it.
    locked.setCopies(1);
    EXPECT_EQ(locked.badgeText(), "×1");
    EXPECT_FALSE(locked.image()->isLocked());
}

TEST_F(CollectionCardCellTest, CellsOfOneWidthShareOneHeight) {
    CollectionCardCell plain(card(1, "A"), Kind::anime, 0, files.bundle);
    // A very long title, station and original title must not change the cell's height.
    CollectionCardCell wordy(card(2, QString(80, 'W'), QString(120, 's'), QString(200, 'o')), Kind::anime, 2,
                             files.bundle);
    EXPECT_EQ(plain.heightForWidth(200), wordy.heightForWidth(200));
    // 10 + art (1.5 × 168) + 9 + 18 + 9 + 30 + 9 + 28 + 10, and the shadow's margins.
    EXPECT_EQ(plain.heightForWidth(200), 12 + 375);
    wordy.resize(200, wordy.heightForWidth(200));
    // At width 200 the art is 168 wide with 16 on each side, and 1.5 × 168 = 252 high.
    EXPECT_EQ(wordy.artRect(), QRectF(16, 16, 168, 252));
}

TEST_F(CollectionCardCellTest, TheOutlineIsGoldOnlyForOwnedCards) {
    for (qint64 copies : {0, 1}) {
        CollectionCardCell cell(card(9, "Card"), Kind::anime, copies, files.bundle);
        cell.resize(200, cell.heightForWidth(200));
        cell.show();
        const QImage image = cell.grab().toImage();
        const QRectF art = cell.artRect();
        // Samples one pixel just inside the art's left edge at mid-height and compares it to the
        // gold with a per-channel tolerance.
        const QColor edge = image.pixelColor(QPointF(art.left() + 1, art.center().y()).toPoint());
        const QColor gold = GameHubStyle::spiderGold();
        const bool isGold = std::abs(edge.red() - gold.red()) < 30 && std::abs(edge.green() - gold.green()) < 30 &&
                            std::abs(edge.blue() - gold.blue()) < 40;
        EXPECT_EQ(isGold, copies == 1) << edge.name().toStdString();
    }
}

} // namespace
