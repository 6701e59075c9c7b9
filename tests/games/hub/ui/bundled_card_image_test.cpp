/*
 * Tests BundledCardImage, a view that reads a card picture from a temporary bundle on the global
 * thread pool, together with the shared cache that keeps decoded pictures by key. PoolGate blocks
 * every pool thread, so a test can inspect a view while its read is still queued and then let the
 * read run. The cache is emptied before and after each test, so no picture carries over from one
 * test to the next.
 */
#include "card_bundle_fixture.h"

#include "games/hub/ui/bundled_card_image.h"

#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

#include "support/eventually.h"

namespace {

using Kind = CardCollectionKind;

// JPEG compression shifts colours slightly, so each channel is compared within a tolerance of 16
// rather than exactly.
bool near(const QColor& a, const QColor& b, int tolerance = 16) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Keeps every thread of the shared pool waiting until opened, so a read
// started meanwhile is queued and cannot land early, however busy the machine.
class PoolGate {
public:
    // Starts one task per pool thread, and each task blocks until m_gate gives it a permit.
    PoolGate() {
        for (int i = 0; i < m_threads; ++i) m_pool.start([this] { m_gate.acquire(); });
    }
    ~PoolGate() { open(); }
    // Lets the held reads run and waits until they are done.
    void open() {
        // Releases only the permits not yet given, so a second call, such as the destructor's,
        // releases none. The destructor's call keeps a failed assertion from leaving the pool
        // blocked for later tests.
        m_gate.release(m_threads - m_released);
        m_released = m_threads;
        m_pool.waitForDone();
    }

private:
    // m_pool must be declared before m_threads, whose initializer reads it.
    QThreadPool& m_pool = *QThreadPool::globalInstance();
    const int m_threads = m_pool.maxThreadCount();
    int m_released = 0;
    QSemaphore m_gate;
};

class BundledCardImageTest : public ::testing::Test {
protected:
    void SetUp() override { BundledCardImageCache::shared().removeAll(); }
    void TearDown() override { BundledCardImageCache::shared().removeAll(); }

    std::unique_ptr<BundledCardImage> showImage(Kind kind, qint64 id) {
        auto view = std::make_unique<BundledCardImage>(kind, id, files.bundle);
        // At 80 by 120, the centre sampled by middle is at (40, 60).
        view->resize(80, 120);
        view->show();
        return view;
    }
    static QColor middle(BundledCardImage& view) { return view.grab().toImage().pixelColor(40, 60); }

    TemporaryCardBundle files;
};

TEST_F(BundledCardImageTest, APictureLoadsInTheBackgroundAndIsKeptForTheNextView) {
    EXPECT_EQ(cardImageKey(Kind::anime, 7), "anime-7");
    files.writePicture(Kind::anime, 7, Qt::red);
    PoolGate gate;
    auto first = showImage(Kind::anime, 7);
    EXPECT_TRUE(first->image().isNull());  // read off the main thread
    EXPECT_TRUE(first->isLoading());
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return !first->image().isNull(); }));
    // The loaded image keeps the file's 60 by 90 size, not the view's size.
    EXPECT_EQ(first->image().size(), QSize(60, 90));
    EXPECT_TRUE(near(middle(*first), Qt::red));
    ASSERT_TRUE(BundledCardImageCache::shared().object("anime-7").has_value());

    // The next view finds it in the cache at once, without the file.
    ASSERT_TRUE(QFile::remove(files.picturePath(Kind::anime, 7)));
    // The file is removed first, so the second view can only be filled from the cache, and it is
    // filled at once: it is neither loading nor empty straight after show.
    auto second = showImage(Kind::anime, 7);
    EXPECT_FALSE(second->image().isNull());
    EXPECT_FALSE(second->isLoading());
}

TEST_F(BundledCardImageTest, MissingOrUndecodableFilesLeaveThePlaceholder) {
    files.write(files.directory(Kind::drama) + "/002.jpg", "not a picture");
    // Id 1 has no file and id 2 has a file that is not a picture; both finish loading with no
    // image and nothing cached.
    for (qint64 id : {1, 2}) {
        auto view = showImage(Kind::drama, id);
        EXPECT_TRUE(waitUntil([&] { return !view->isLoading(); }));
        EXPECT_TRUE(view->image().isNull()) << id;
        EXPECT_FALSE(BundledCardImageCache::shared().object(cardImageKey(Kind::drama, id)).has_value());
        // A faint gray ground.
        const QColor ground = view->grab().toImage().pixelColor(4, 4);
        EXPECT_LT(ground.lightness(), 250);
        EXPECT_GT(ground.lightness(), 200);
    }
}

TEST_F(BundledCardImageTest, ALoadForAViewGoneOffScreenIsDropped) {
    files.writePicture(Kind::anime, 3, Qt::blue);
    PoolGate gate;
    auto view = showImage(Kind::anime, 3);
    EXPECT_TRUE(view->isLoading());
    view->hide();
    // The read finished after the view was hidden, so its result is discarded: it is neither shown
    // nor cached.
    gate.open();
    // The read is done; its answer, already posted, reaches the view.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(view->image().isNull());
    EXPECT_FALSE(BundledCardImageCache::shared().object("anime-3").has_value());
    // Shown again, it loads.
    view->show();
    EXPECT_TRUE(waitUntil([&] { return !view->image().isNull(); }));
}

TEST_F(BundledCardImageTest, ALockedPictureIsGreyedAndDarkened) {
    files.writePicture(Kind::anime, 4, QColor(220, 40, 40));
    auto view = showImage(Kind::anime, 4);
    ASSERT_TRUE(waitUntil([&] { return !view->image().isNull(); }));
    view->setLocked(true);
    const QColor locked = middle(*view);
    // From (220, 40, 40): most of the colour and 0.12 of the brightness gone.
    EXPECT_LT(locked.hsvSaturationF(), 0.5);
    EXPECT_LT(locked.red(), 90);
}

TEST_F(BundledCardImageTest, TheCacheHoldsAtMost160PicturesAnd96MiB) {
    BundledCardImageCache& cache = BundledCardImageCache::shared();
    QImage small(10, 10, QImage::Format_RGB32);
    // 170 inserts exceed the count limit, and the earliest keys are evicted first.
    for (int i = 0; i < 170; ++i) cache.insert(small, QString::number(i));
    EXPECT_EQ(cache.count(), BundledCardImageCache::kCountLimit);
    EXPECT_FALSE(cache.object("0").has_value());  // the oldest went first
    EXPECT_TRUE(cache.object("169").has_value());

    cache.removeAll();
    // Cost is in bytes: 2048 × 2048 pixels × 4 bytes for RGB32 is 16 MiB. Six such pictures reach
    // 96 MiB exactly, so the seventh pushes one out and six remain.
    QImage large(2048, 2048, QImage::Format_RGB32);  // 16 MiB
    EXPECT_EQ(BundledCardImageCache::cost(large), 16 * 1024 * 1024);
    for (int i = 0; i < 7; ++i) cache.insert(large, QString::number(i));
    EXPECT_EQ(cache.count(), 6);
}

} // namespace
