/*
 * Loads a card's bundled picture off the main thread into a process-wide, mutex-guarded cache and
 * paints it either plain or as a blurred, greyed locked look. Loading starts on an explicit show:
 * a cache hit is used at once, otherwise the file is read through QtConcurrent and the result is
 * handed back on the view's thread. A generation counter, advanced by every start and cancel,
 * drops reads that finish after the card changed or the view hid. The locked look is drawn
 * offscreen and kept until the picture or the view size changes.
 */
#include "games/hub/ui/bundled_card_image.h"

#include "games/hub/collectible_card.h"
#include "games/hub/ui/game_hub_style.h"
#include "platform/resource_bundle.h"
#include "platform/ui/symbols.h"

#include <QFile>
#include <QFontMetricsF>
#include <QFuture>
#include <QMutexLocker>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

using namespace GameHubStyle;

namespace {

// Enlargement, the amount passed to blurred, the share of colour kept, and the brightness shift as
// a fraction of alpha; used by lockedLook and greyAndDarken.
constexpr double kLockedScale = 1.08;
constexpr double kLockedBlur = 10;
constexpr double kLockedSaturation = 0.18;
constexpr double kLockedBrightness = -0.12;

QColor placeholderGround() {
    return QColor::fromRgbF(0.56f, 0.56f, 0.58f, 0.13f);
}

// Reads and decodes a picture file, mapping it into memory where it can.
QImage readImage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const qint64 size = file.size();
    // An empty or unsized file gives a null image, which the loader treats as no picture.
    if (size <= 0) return {};
    // Mapping avoids reading the file into a buffer; when mapping fails the whole file is read
    // instead. The length is clamped to int range before the cast.
    if (uchar* mapped = file.map(0, size)) {
        QImage image = QImage::fromData(mapped, int(std::min<qint64>(size, std::numeric_limits<int>::max())));
        // fromData copies what it decodes, so the mapping can go.
        file.unmap(mapped);
        return image;
    }
    return QImage::fromData(file.readAll());
}

// Saturation and brightness as the locked look wants them.
void greyAndDarken(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const double luma = 0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p);
            auto channel = [&](int c) {
                // Example, opaque pixel (200, 100, 50): luma 117.65; red 117.65 + 0.18·82.35 −
                // 0.12·255 ≈ 102, green ≈ 84, blue ≈ 75. Clamping to alpha keeps premultiplied
                // channels no larger than their alpha.
                const double value = luma + kLockedSaturation * (c - luma) + kLockedBrightness * qAlpha(p);
                return std::clamp(int(std::lround(value)), 0, qAlpha(p));
            };
            line[x] = qRgba(channel(qRed(p)), channel(qGreen(p)), channel(qBlue(p)), qAlpha(p));
        }
    }
}

} // namespace

QString cardImageKey(CardCollectionKind kind, qint64 cardID) {
    return cardCollectionKindRawValue(kind) + QLatin1Char('-') + QString::number(cardID);
}

// MARK: - BundledCardImageCache

BundledCardImageCache::BundledCardImageCache() : m_cache(kTotalCostLimit) {}

// A function-local static is built once, on first use, with thread-safe initialisation.
BundledCardImageCache& BundledCardImageCache::shared() {
    static BundledCardImageCache cache;
    return cache;
}

std::optional<QImage> BundledCardImageCache::object(const QString& key) {
    QMutexLocker locker(&m_lock);
    const QImage* image = m_cache.object(key);
    // A copy is returned because the cache may delete its stored image as soon as the lock is
    // released.
    return image ? std::optional<QImage>(*image) : std::nullopt;
}

// A 600 × 840 picture costs 2,016,000.
qint64 BundledCardImageCache::cost(const QImage& image) {
    return qint64(image.width()) * image.height() * 4;
}

void BundledCardImageCache::insert(const QImage& image, const QString& key) {
    // The floor is 100,663,296 / 160 = 629,145, so a 161st entry would exceed the limit and force
    // an eviction. Cost is computed before the lock is taken.
    const qint64 charged = std::max(cost(image), kTotalCostLimit / kCountLimit);
    QMutexLocker locker(&m_lock);
    m_cache.insert(key, new QImage(image), charged);
}

int BundledCardImageCache::count() const {
    QMutexLocker locker(&m_lock);
    return int(m_cache.count());
}

void BundledCardImageCache::removeAll() {
    QMutexLocker locker(&m_lock);
    m_cache.clear();
}

// MARK: - BundledCardImage

BundledCardImage::BundledCardImage(CardCollectionKind kind, qint64 cardID, const ResourceBundle& bundle,
                                   QWidget* parent)
    : QWidget(parent), m_kind(kind), m_cardID(cardID), m_bundle(bundle) {
    // Clicks pass to whatever lies behind the picture.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BundledCardImage::setCard(CardCollectionKind kind, qint64 cardID) {
    // The same card keeps the current picture and any read under way.
    if (kind == m_kind && cardID == m_cardID) return;
    m_kind = kind;
    m_cardID = cardID;
    cancelLoading();
    // Off screen, loading waits for the next showEvent.
    if (isVisible()) startLoading();
}

void BundledCardImage::setCornerRadius(double radius) {
    m_cornerRadius = radius;
    update();
}

void BundledCardImage::setLocked(bool locked) {
    if (locked == m_locked) return;
    m_locked = locked;
    update();
}

// Only the view's own showing and hiding count, not the window's being
// minimised or mapped.
void BundledCardImage::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) startLoading();
}

void BundledCardImage::hideEvent(QHideEvent* event) {
    if (!event->spontaneous()) cancelLoading();
}

void BundledCardImage::cancelLoading() {
    // Any read in flight now fails its generation check when it returns.
    ++m_generation;
    m_loading = false;
}

void BundledCardImage::startLoading() {
    cancelLoading();
    const QString key = this->key();
    // A cache hit is shown at once, with no background read.
    if (const std::optional<QImage> cached = BundledCardImageCache::shared().object(key)) {
        m_image = *cached;
        update();
        emit imageChanged();
        return;
    }
    const QString path = CollectibleCard::picturePath(m_kind, m_cardID, m_bundle);
    // No path means no picture; the pictogram stays and nothing is marked as loading.
    if (path.isEmpty()) return;
    m_loading = true;
    const quint64 generation = m_generation;
    // Only the path is captured by the background task. Passing this as the context runs the
    // continuation on the view's thread and skips it if the view is destroyed.
    QtConcurrent::run([path] { return readImage(path); })
        .then(this, [this, generation, key](const QImage& image) {
            // A load for a card no longer shown, or for a view that went off screen, is dropped.
            if (generation != m_generation) return;
            m_loading = false;
            // A failed read is not cached, so the next show tries again.
            if (image.isNull()) return;
            BundledCardImageCache::shared().insert(image, key);
            m_image = image;
            update();
            emit imageChanged();
        });
}

void BundledCardImage::paintContent(QPainter& p) const {
    p.fillRect(rect(), placeholderGround());
    if (!m_image.isNull()) {
        // Scaled to fill and cropped to the view.
        const QSizeF filled = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target((width() - filled.width()) / 2, (height() - filled.height()) / 2, filled.width(),
                            filled.height());
        p.drawImage(target, m_image);
    } else {
        // The pictogram is a square as tall as the title font's line, rounded to whole pixels.
        const double side = std::round(QFontMetricsF(GameHubStyle::font(TextStyle::title)).height());
        paintSymbol(p, QRectF((width() - side) / 2, (height() - side) / 2, side, side), QStringLiteral("photo"),
                    secondary());
    }
}

const QImage& BundledCardImage::lockedLook() const {
    // Key built from the picture's cacheKey (0 when there is none), the width shifted 32 bits and
    // the height; the initial −1 together with the null check forces the first build.
    const qint64 source = (m_image.isNull() ? 0 : m_image.cacheKey()) ^ (qint64(width()) << 32) ^ height();
    if (!m_lockedLook.isNull() && m_lockedLookSource == source) return m_lockedLook;
    QImage content(size(), QImage::Format_ARGB32_Premultiplied);
    content.fill(contentBackground());
    {
        // The painter is scoped so it finishes before blurred reads the image.
        QPainter p(&content);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Enlarged about the middle.
        p.translate(width() / 2.0, height() / 2.0);
        p.scale(kLockedScale, kLockedScale);
        p.translate(-width() / 2.0, -height() / 2.0);
        paintContent(p);
    }
    m_lockedLook = blurred(content, kLockedBlur);
    greyAndDarken(m_lockedLook);
    m_lockedLookSource = source;
    return m_lockedLook;
}

void BundledCardImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // One clip rounds the corners of both the plain and the locked look.
    p.setClipPath(roundedRect(QRectF(rect()), m_cornerRadius));
    // Drawn unscaled because lockedLook is already the view's size.
    if (m_locked) p.drawImage(0, 0, lockedLook());
    else paintContent(p);
}
