#pragma once

#include "games/hub/card_collection.h"

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;
class ResourceBundle;

// The key of a card's picture: the kind's raw value, "-" and the card id
// ("anime-12"). It keys the image cache and names a view's load.
QString cardImageKey(CardCollectionKind kind, qint64 cardID);

// Decoded card pictures shared by every view of the process, at most 160 of
// them and 96 MiB of pixels (4 bytes each); the least recently used go
// first. Safe from any thread.
class BundledCardImageCache final {
public:
    static constexpr int kCountLimit = 160;
    static constexpr qint64 kTotalCostLimit = 100'663'296;

    static BundledCardImageCache& shared();

    std::optional<QImage> object(const QString& key);
    // Stores `image` at its cost (width × height × 4).
    void insert(const QImage& image, const QString& key);
    static qint64 cost(const QImage& image);
    int count() const;
    void removeAll();

private:
    BundledCardImageCache();

    mutable QMutex m_lock;
    // Costs are charged at least a 160th of the total, so the cost limit
    // also holds the count to 160.
    QCache<QString, QImage> m_cache;
};

// A card's picture from the bundle's "CardAssets/<kind>/<%03d>.jpg", filling
// the view and cropped to it, on a faint gray ground; the "photo" pictogram
// stands in while there is none (no file, unreadable or not a picture). The
// file is read and decoded in the background each time the view comes on
// screen until it loads; decoded pictures are kept in the shared cache.
//
// Locked, the picture is shown slightly enlarged, blurred, greyed and
// darkened, as for a card not yet collected.
class BundledCardImage final : public QWidget {
    Q_OBJECT
public:
    BundledCardImage(CardCollectionKind kind, qint64 cardID, const ResourceBundle& bundle, QWidget* parent = nullptr);

    QString key() const { return cardImageKey(m_kind, m_cardID); }
    const QImage& image() const { return m_image; }
    // Shows another card; its picture loads when the view is on screen.
    void setCard(CardCollectionKind kind, qint64 cardID);
    void setCornerRadius(double radius);
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }
    // Whether a file read is under way.
    bool isLoading() const { return m_loading; }

signals:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startLoading();
    void cancelLoading();
    void paintContent(QPainter& painter) const;
    const QImage& lockedLook() const;

    CardCollectionKind m_kind;
    qint64 m_cardID;
    const ResourceBundle& m_bundle;
    QImage m_image;
    double m_cornerRadius = 0;
    bool m_locked = false;
    bool m_loading = false;
    // Advanced by every start and cancel; a read for an older value is dropped.
    quint64 m_generation = 0;
    // The locked look, kept for the size and picture it was made from.
    mutable QImage m_lockedLook;
    mutable qint64 m_lockedLookSource = -1;
};
