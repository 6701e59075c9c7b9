/*
 * Loads hero portraits from the resource bundle and keeps the decoded images in a
 * least-recently-used cache keyed by rank, limited by both count and byte cost. A lookup holds the
 * mutex only to check the cache; the file is read and decoded without the lock, and insert() locks
 * again to store the image. Each hit or insert stamps its entry with the next m_clock value, and
 * eviction removes the entry with the smallest stamp.
 */
#include "games/shuihu/shuihu_portrait_library.h"

#include "platform/resource_bundle.h"

#include <QImageReader>
#include <QMutexLocker>

using namespace Qt::StringLiterals;

ShuihuPortraitLibrary::ShuihuPortraitLibrary(const ResourceBundle& bundle) : m_bundle(bundle) {}

ShuihuPortraitLibrary& ShuihuPortraitLibrary::shared() {
    // A function-local static, created once on first use; C++ makes that first initialisation
    // thread-safe.
    static ShuihuPortraitLibrary library(ResourceBundle::main());
    return library;
}

QString ShuihuPortraitLibrary::resourceName(const ShuihuCardDefinition& card) {
    // Zero-pads the rank to three digits. Example: rank 7 with its name gives "007_" followed by
    // the name.
    return QString::asprintf("%03lld_", static_cast<long long>(card.rank)) + card.name;
}

qint64 ShuihuPortraitLibrary::cost(const QImage& image) {
    const QSizeF size = image.deviceIndependentSize();
    // Four bytes per device-independent pixel. An image with a device pixel ratio of 2 weighs a
    // quarter of its real pixel bytes.
    return qint64(size.width() * size.height() * 4);
}

std::optional<QImage> ShuihuPortraitLibrary::portraitImage(const ShuihuCardDefinition& card) {
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_entries.find(card.rank);
        if (found != m_entries.end()) {
            // A hit makes the entry the most recently used.
            found->lastUse = ++m_clock;
            return found->image;
        }
    }
    const QString path = m_bundle.pathForResource(resourceName(card), u"jpg"_s, u"ShuihuPortraits"_s);
    // Failures are not cached, so the next call tries the bundle again.
    if (path.isEmpty()) return std::nullopt;
    QImageReader reader(path);
    // A file named .jpg that holds another format still shows.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    insert(card.rank, image);
    return image;
}

void ShuihuPortraitLibrary::insert(qint64 rank, const QImage& image) {
    QMutexLocker lock(&m_mutex);
    const qint64 weight = cost(image);
    // Another thread may have loaded the same portrait meanwhile.
    if (const auto old = m_entries.find(rank); old != m_entries.end()) {
        m_totalCost -= old->cost;
        m_entries.erase(old);
    }
    // One picture heavier than the whole cache is shown but not kept.
    if (weight > costLimit) return;
    // Evicts until there is room for one more entry, both by count and by cost. The search for the
    // oldest entry is linear, which stays cheap at 30 entries at most.
    while (!m_entries.isEmpty() && (m_entries.size() >= countLimit || m_totalCost + weight > costLimit)) {
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->lastUse < oldest->lastUse) oldest = it;
        m_totalCost -= oldest->cost;
        m_entries.erase(oldest);
    }
    // The new entry gets the newest stamp, so it is evicted last.
    m_entries.insert(rank, {image, weight, ++m_clock});
    m_totalCost += weight;
}

int ShuihuPortraitLibrary::cachedCount() const {
    QMutexLocker lock(&m_mutex);
    return int(m_entries.size());
}

qint64 ShuihuPortraitLibrary::cachedCost() const {
    QMutexLocker lock(&m_mutex);
    return m_totalCost;
}

std::optional<QImage> portraitImage(const ShuihuCardDefinition& card) {
    return ShuihuPortraitLibrary::shared().portraitImage(card);
}
