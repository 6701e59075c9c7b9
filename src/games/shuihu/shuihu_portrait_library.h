#pragma once

#include "community/service/shuihu_card_definition.h"

#include <QHash>
#include <QImage>
#include <QMutex>

#include <optional>

class ResourceBundle;

// Portrait photographs of the heroes, read from a resource bundle as
// "ShuihuPortraits/<rank as %03d>_<name>.jpg" and kept in a small cache:
// at most 30 pictures and 64 MiB (width x height x 4 each), the least
// recently used going first. A missing or unreadable file is not cached, so
// the next call looks again.
//
// Safe to use from any thread.
class ShuihuPortraitLibrary final {
public:
    static constexpr int countLimit = 30;
    static constexpr qint64 costLimit = 64LL * 1024 * 1024;

    explicit ShuihuPortraitLibrary(const ResourceBundle& bundle);

    // The application's library over its own resources; made once.
    static ShuihuPortraitLibrary& shared();

    // The hero's portrait, or none when the bundle has no readable one.
    std::optional<QImage> portraitImage(const ShuihuCardDefinition& card);

    // The resource name of a hero's portrait, without its extension.
    static QString resourceName(const ShuihuCardDefinition& card);
    // What an image weighs in the cache.
    static qint64 cost(const QImage& image);

    int cachedCount() const;
    qint64 cachedCost() const;

private:
    struct Entry {
        QImage image;
        qint64 cost = 0;
        quint64 lastUse = 0;
    };
    void insert(qint64 rank, const QImage& image);

    const ResourceBundle& m_bundle;
    mutable QMutex m_mutex;
    QHash<qint64, Entry> m_entries;
    qint64 m_totalCost = 0;
    quint64 m_clock = 0;
};

// The application's portrait of a hero (ShuihuPortraitLibrary::shared()).
std::optional<QImage> portraitImage(const ShuihuCardDefinition& card);
