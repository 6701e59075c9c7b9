#pragma once

#include "community/service/shuihu_card_definition.h"
#include "community/service/shuihu_records.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

// The filter of the collection grid.
enum class CollectionFilter { all, collected, missing };

inline constexpr std::array<CollectionFilter, 3> allCollectionFilters{CollectionFilter::all, CollectionFilter::collected,
                                                                      CollectionFilter::missing};

// "all", "collected", "missing".
QString rawValue(CollectionFilter filter);
std::optional<CollectionFilter> collectionFilterFromRawValue(const QString& raw);
// The text of the filter's segment: "全部 / All", ...
QString segmentText(CollectionFilter filter);
size_t qHash(CollectionFilter filter, size_t seed = 0);

// The copies of a card the status holds: its first entry for the card, 0
// without one or without a status.
qint64 collectionCopies(const std::optional<ShuihuCollectionStatus>& status, qint64 rank);

// The heroes the grid shows under `filter`, in rank order.
QList<ShuihuCardDefinition> filteredCards(const std::optional<ShuihuCollectionStatus>& status,
                                          CollectionFilter filter);

// The tooltip of a grid cell: "尚未获得 / Not collected", or the hero and
// the copies owned.
QString collectionCellHelpText(const ShuihuCardDefinition& card, qint64 copies);
