/*
 * Checks how a collectible card builds its display lines from optional fields, how it decodes from
 * JSON, and how catalogs of cards load from a bundle folder. Most cases hinge on the difference
 * between an absent field and one that is present but empty. A fixture writes JSON files into a
 * temporary bundle's Catalogs folder, and catalog reads go either straight to that folder or
 * through a cache that keeps successful reads. A last test reads the catalogs shipped in the main
 * bundle and checks that their ids are unique.
 */
#include "games/hub/collectible_card.h"
#include "platform/resource_bundle.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sets only the id, so each test states just the fields it checks.
CollectibleCard card(qint64 id) {
    CollectibleCard result;
    result.id = id;
    return result;
}

TEST(CollectibleCardTest, DisplayTitle) {
    // A present title wins over nickname and name.
    CollectibleCard titled = card(1);
    titled.title = "T";
    titled.nickname = "N";
    titled.name = "M";
    EXPECT_EQ(titled.displayTitle(), "T");

    CollectibleCard emptyTitle = titled;
    // An empty title is skipped like an absent one, so nickname and name are joined with " · ".
    emptyTitle.title = "";
    EXPECT_EQ(emptyTitle.displayTitle(), QString::fromUtf8("N · M"));

    CollectibleCard nameOnly = emptyTitle;
    // With the nickname absent, the name shows alone and no separator is added.
    nameOnly.nickname.reset();
    EXPECT_EQ(nameOnly.displayTitle(), "M");

    CollectibleCard nicknameOnly = emptyTitle;
    // A nickname without a name is not shown; the label built from the id (42 here) is used
    // instead.
    nicknameOnly.name.reset();
    nicknameOnly.id = 42;
    EXPECT_EQ(nicknameOnly.displayTitle(), QString::fromUtf8("第 42 号卡"));

    CollectibleCard emptyNames = emptyTitle;
    emptyNames.nickname = "";
    emptyNames.name = "";
    // Present but empty nickname and name still join, which leaves only the separator with its
    // spaces.
    EXPECT_EQ(emptyNames.displayTitle(), QString::fromUtf8(" · "));
}

TEST(CollectibleCardTest, BareCardLines) {
    // With only an id, the title falls back to the id label, and subtitle and detail line are
    // empty.
    const CollectibleCard bare = card(7);
    EXPECT_EQ(bare.displayTitle(), QString::fromUtf8("第 7 号卡"));
    EXPECT_EQ(bare.subtitle(), "");
    EXPECT_EQ(bare.detailLine(), "");
}

TEST(CollectibleCardTest, Subtitle) {
    CollectibleCard character = card(1);
    character.star = "天罡星";
    character.name = "M";
    EXPECT_EQ(character.subtitle(), QString::fromUtf8("天罡星 · M"));

    // Once a premiere year is set, year and station make the subtitle and the star is left out; an
    // absent station drops the separator, while an empty one keeps it.
    CollectibleCard titled = card(2);
    titled.star = "S";
    titled.premiereYear = 1999;
    titled.station = "TV";
    EXPECT_EQ(titled.subtitle(), QString::fromUtf8("1999 · TV"));
    titled.station.reset();
    EXPECT_EQ(titled.subtitle(), "1999");
    titled.station = "";
    EXPECT_EQ(titled.subtitle(), QString::fromUtf8("1999 · "));
}

TEST(CollectibleCardTest, DetailLine) {
    CollectibleCard c = card(1);
    // An empty weapon still gets its label, and the role is appended after a separator.
    c.weapon = "";
    c.role = "R";
    EXPECT_EQ(c.detailLine(), QString::fromUtf8("兵器： · R"));

    CollectibleCard full = card(2);
    full.originalTitle = "O";
    // The empty signature does not show in this case, even though it is present.
    full.signature = "";
    full.weapon = "W";
    EXPECT_EQ(full.detailLine(), QString::fromUtf8("O · 兵器：W"));
}

TEST(CollectibleCardTest, DecodesStrictly) {
    // Unknown keys are ignored and a JSON null becomes nullopt; a missing id, or "might" given as
    // a string, makes the whole decode fail.
    const auto decoded = CollectibleCard::fromJson(QJsonObject{
        {"id", 3}, {"title", "T"}, {"premiereYear", 2001}, {"unknown", "ignored"}, {"station", QJsonValue()}});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->title, "T");
    EXPECT_EQ(decoded->premiereYear, 2001);
    EXPECT_EQ(decoded->station, std::nullopt);
    EXPECT_EQ(CollectibleCard::fromJson(QJsonObject{{"title", "T"}}), std::nullopt);
    EXPECT_EQ(CollectibleCard::fromJson(QJsonObject{{"id", 3}, {"might", "90"}}), std::nullopt);
}

// A bundle folder with a Catalogs/ subfolder the test writes into.
class CatalogFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir(dir.path()).mkpath("Catalogs")); }
    void writeCatalog(const char* kind, const QByteArray& contents) {
        // Truncate lets a test overwrite a kind's catalog, so later reads see only the new
        // contents.
        QFile file(dir.filePath(QStringLiteral("Catalogs/%1.json").arg(kind)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }
    QTemporaryDir dir;
    // Declared after dir, so the temporary folder exists when the bundle is built over its path.
    ResourceBundle bundle{dir.path()};
};

TEST_F(CatalogFixture, LoadsCardsInFileOrder) {
    // Cards keep file order (id 2 first), unknown keys are ignored, and a kind with no file gives
    // an empty list.
    writeCatalog("anime", R"([{"id":2,"title":"B","extra":true},{"id":1,"title":"A"}])");
    const QList<CollectibleCard> cards = CollectibleCard::catalog(CardCollectionKind::anime, bundle);
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0].id, 2);
    EXPECT_EQ(cards[1].title, "A");
    EXPECT_TRUE(CollectibleCard::catalog(CardCollectionKind::drama, bundle).isEmpty());
}

TEST_F(CatalogFixture, InvalidCatalogsGiveEmptyLists) {
    // One bad entry rejects the whole catalog, as do text that is not JSON and an object instead
    // of an array.
    for (const QByteArray& contents : {QByteArray(R"([{"id":1},{"title":"no id"}])"),
                                       QByteArray("not json"), QByteArray(R"({"id":1})")}) {
        writeCatalog("drama", contents);
        EXPECT_TRUE(CollectibleCard::catalog(CardCollectionKind::drama, bundle).isEmpty()) << contents.constData();
    }
}

// Without a cache, each catalog call reads the file again.
TEST_F(CatalogFixture, OtherBundlesAreReadOnEveryCall) {
    writeCatalog("anime", R"([{"id":1}])");
    EXPECT_EQ(CollectibleCard::catalog(CardCollectionKind::anime, bundle).size(), 1);
    writeCatalog("anime", R"([{"id":1},{"id":2}])");
    EXPECT_EQ(CollectibleCard::catalog(CardCollectionKind::anime, bundle).size(), 2);
}

TEST_F(CatalogFixture, CacheKeepsLoadedCatalogsAndRetriesFailures) {
    // The cache does not keep a failed read, so the next call reads again; a successful read, even
    // an empty one, is kept, and later rewrites or deletion of the file don't show.
    CardCatalogCache cache;
    writeCatalog("anime", R"([{"title":"no id"}])");
    EXPECT_TRUE(cache.catalog(CardCollectionKind::anime, bundle).isEmpty());
    writeCatalog("anime", "[]");
    EXPECT_TRUE(cache.catalog(CardCollectionKind::anime, bundle).isEmpty());  // read again, now cached
    writeCatalog("anime", R"([{"id":1}])");
    EXPECT_TRUE(cache.catalog(CardCollectionKind::anime, bundle).isEmpty());  // from the cache

    writeCatalog("drama", R"([{"id":5}])");
    EXPECT_EQ(cache.catalog(CardCollectionKind::drama, bundle).size(), 1);
    ASSERT_TRUE(QFile::remove(dir.filePath("Catalogs/drama.json")));
    EXPECT_EQ(cache.catalog(CardCollectionKind::drama, bundle).size(), 1);
}

} // namespace

namespace {

TEST(ShippedCatalogsTest, LoadWithUniqueIds) {
    for (CardCollectionKind kind : {CardCollectionKind::anime, CardCollectionKind::drama}) {
        const QList<CollectibleCard> cards = CollectibleCard::catalog(kind, ResourceBundle::main());
        EXPECT_FALSE(cards.isEmpty()) << cardCollectionKindRawValue(kind).toStdString();
        QSet<qint64> ids;
        for (const CollectibleCard& card : cards)
            ids.insert(card.id);
        // Duplicate ids would collapse in the set and make it smaller than the list.
        EXPECT_EQ(ids.size(), cards.size());
    }
}

} // namespace
