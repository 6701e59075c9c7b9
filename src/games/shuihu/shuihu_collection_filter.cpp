/*
 * Supports the collection grid's filter. It maps filters to and from stable raw strings, which
 * also serve as their hash, gives each filter its segment text, and selects the hero definitions
 * to show from the status's copy counts.
 */
#include "games/shuihu/shuihu_collection_filter.h"

#include <QHashFunctions>

using namespace Qt::StringLiterals;

QString rawValue(CollectionFilter filter) {
    switch (filter) {
    case CollectionFilter::all: return u"all"_s;
    case CollectionFilter::collected: return u"collected"_s;
    case CollectionFilter::missing: return u"missing"_s;
    }
    // Reached only for a value outside the three cases, which gives an empty string.
    return {};
}

// Compares exactly against each raw value in turn, so "All" or an empty string gives nullopt.
std::optional<CollectionFilter> collectionFilterFromRawValue(const QString& raw) {
    for (CollectionFilter filter : allCollectionFilters)
        if (rawValue(filter) == raw) return filter;
    return std::nullopt;
}

QString segmentText(CollectionFilter filter) {
    switch (filter) {
    case CollectionFilter::all: return u"全部 / All"_s;
    case CollectionFilter::collected: return u"已获得 / Owned"_s;
    case CollectionFilter::missing: return u"未获得 / Missing"_s;
    }
    return {};
}

// Hashes the raw string with the caller's seed, so equal filters always hash alike.
size_t qHash(CollectionFilter filter, size_t seed) {
    return qHash(rawValue(filter), seed);
}

qint64 collectionCopies(const std::optional<ShuihuCollectionStatus>& status, qint64 rank) {
    return status ? status->copies(rank) : 0;
}

QList<ShuihuCardDefinition> filteredCards(const std::optional<ShuihuCollectionStatus>& status,
                                          CollectionFilter filter) {
    QList<ShuihuCardDefinition> shown;
    for (const ShuihuCardDefinition& card : ShuihuCardDefinition::all()) {
        const qint64 copies = collectionCopies(status, card.rank);
        // Collected keeps cards with at least one copy, and missing keeps those with zero or
        // fewer. "all" skips both checks, so every card is kept in the order all() returns them.
        if (filter == CollectionFilter::collected && copies < 1) continue;
        if (filter == CollectionFilter::missing && copies > 0) continue;
        shown.append(card);
    }
    return shown;
}

QString collectionCellHelpText(const ShuihuCardDefinition& card, qint64 copies) {
    // Any count below 1, including a negative one, reads as not collected.
    if (copies < 1) return u"尚未获得 / Not collected"_s;
    return card.nickname + u" "_s + card.name + u" · "_s + QString::number(copies) + u" 张"_s;
}
