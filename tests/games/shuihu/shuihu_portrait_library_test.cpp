/*
 * Checks how ShuihuPortraitLibrary names, loads and caches hero portraits from a resource bundle.
 * The fixture makes a temporary folder with a ShuihuPortraits subfolder, and writePortrait saves a
 * solid JPEG for a rank under the library's own file name. The cache holds at most 30 images,
 * drops the least recently used, and also stays under a byte cost of four bytes per pixel. Failed
 * loads are not cached.
 */
#include "games/shuihu/shuihu_portrait_library.h"

#include "platform/resource_bundle.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// A bundle on a temporary folder with a ShuihuPortraits subfolder.
class ShuihuPortraitLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath(u"ShuihuPortraits"_s));
    }

    static const ShuihuCardDefinition& hero(qint64 rank) { return ShuihuCardDefinition::all().at(rank - 1); }

    QString pathOf(qint64 rank) const {
        // Builds the path from the library's own resourceName, so the test writes exactly the file
        // the library looks for.
        return folder.filePath(u"ShuihuPortraits/"_s + ShuihuPortraitLibrary::resourceName(hero(rank)) + u".jpg"_s);
    }
    void writePortrait(qint64 rank, QSize size = {6, 10}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        ASSERT_TRUE(image.save(pathOf(rank), "JPG"));
    }

    // Declared before bundle and library, which are built from it in member order.
    QTemporaryDir folder;
    ResourceBundle bundle{folder.path()};
    ShuihuPortraitLibrary library{bundle};
};

TEST_F(ShuihuPortraitLibraryTest, NamesFilesByThreeDigitRankAndName) {
    EXPECT_EQ(ShuihuPortraitLibrary::resourceName(hero(7)), u"007_"_s + hero(7).name);
    EXPECT_EQ(ShuihuPortraitLibrary::resourceName(hero(108)), u"108_"_s + hero(108).name);
}

TEST_F(ShuihuPortraitLibraryTest, LoadsAPortraitAndKeepsItCached) {
    writePortrait(7);
    const std::optional<QImage> first = library.portraitImage(hero(7));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size(), QSize(6, 10));
    // A 6 × 10 image costs 6 × 10 × 4 = 240 bytes.
    EXPECT_EQ(library.cachedCost(), 6 * 10 * 4);

    // The second call is answered from the cache, without the file.
    ASSERT_TRUE(QFile::remove(pathOf(7)));
    const std::optional<QImage> second = library.portraitImage(hero(7));
    ASSERT_TRUE(second.has_value());
    // An equal cacheKey means the same image data was returned, not a fresh load.
    EXPECT_EQ(second->cacheKey(), first->cacheKey());
}

TEST_F(ShuihuPortraitLibraryTest, MissingOrUnreadableFilesAreLookedForAgain) {
    EXPECT_FALSE(library.portraitImage(hero(3)).has_value());
    QFile broken(pathOf(3));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    // Neither a missing file nor a failed decode is cached, so once a readable file appears it is
    // found.
    EXPECT_FALSE(library.portraitImage(hero(3)).has_value());
    EXPECT_EQ(library.cachedCount(), 0);

    writePortrait(3);
    EXPECT_TRUE(library.portraitImage(hero(3)).has_value());
}

TEST_F(ShuihuPortraitLibraryTest, CostIsFourBytesAPoint) {
    // 600 × 1000 × 4 = 2,400,000 bytes.
    EXPECT_EQ(ShuihuPortraitLibrary::cost(QImage(600, 1000, QImage::Format_RGB32)), 2400000);
}

TEST_F(ShuihuPortraitLibraryTest, KeepsAtMostThirtyDroppingTheLeastRecentlyUsed) {
    for (qint64 rank = 1; rank <= 31; ++rank) writePortrait(rank);
    for (qint64 rank = 1; rank <= 30; ++rank) ASSERT_TRUE(library.portraitImage(hero(rank)).has_value());
    ASSERT_TRUE(library.portraitImage(hero(1)).has_value());  // rank 1 is used again; rank 2 is now the oldest
    ASSERT_TRUE(library.portraitImage(hero(31)).has_value());
    // Loading the 31st portrait evicts rank 2, so the count stays at 30.
    EXPECT_EQ(library.cachedCount(), 30);

    ASSERT_TRUE(QFile::remove(pathOf(1)));
    ASSERT_TRUE(QFile::remove(pathOf(2)));
    // Rank 1 still comes from the cache after its file is gone, while evicted rank 2 must be read
    // again and now fails.
    EXPECT_TRUE(library.portraitImage(hero(1)).has_value());
    EXPECT_FALSE(library.portraitImage(hero(2)).has_value());
}

TEST_F(ShuihuPortraitLibraryTest, KeepsTheCostWithinItsLimit) {
    // Two portraits of 6,000 x 1,500 weigh 36 MB each: the second pushes the first out.
    writePortrait(1, {6000, 1500});
    writePortrait(2, {6000, 1500});
    ASSERT_TRUE(library.portraitImage(hero(1)).has_value());
    ASSERT_TRUE(library.portraitImage(hero(2)).has_value());
    // Each portrait costs 6000 × 1500 × 4 = 36,000,000 bytes. Only one stays, so the cost limit
    // lies at or above 36 MB and below 72 MB.
    EXPECT_EQ(library.cachedCount(), 1);
    EXPECT_EQ(library.cachedCost(), 6000LL * 1500 * 4);
}

} // namespace
