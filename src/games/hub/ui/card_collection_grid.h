#pragma once

#include "games/hub/collectible_card.h"

#include <QHash>
#include <QList>
#include <QScrollArea>

#include <functional>

class CollectionCardCell;
class ResourceBundle;

// The cards of a collection as a grid that fits as many columns of 154 to
// 206 points as the width allows, padded 18 and spaced 16 both ways. Only
// the cells near the visible rows exist, so a long catalog costs what shows.
class CardCollectionGrid final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr double kMinColumnWidth = 154;
    static constexpr double kMaxColumnWidth = 206;
    static constexpr double kSpacing = 16;
    static constexpr double kPadding = 18;

    CardCollectionGrid(CardCollectionKind kind, const ResourceBundle& bundle, QWidget* parent = nullptr);

    // The cards shown, in order, and how many of each the user holds.
    void setCards(const QList<CollectibleCard>& cards, const std::function<qint64(qint64 cardID)>& copies);

    const QList<CollectibleCard>& cards() const { return m_cards; }
    int columnCount() const;
    double columnWidth() const;
    // The cell of the card at `index`, when it is near the visible rows.
    CollectionCardCell* cellAt(int index) const { return m_cells.value(index); }
    // How many cells exist now.
    int builtCells() const { return int(m_cells.size()); }

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void layoutCells();
    QRect cellGeometry(int index) const;
    double rowHeight() const;

    CardCollectionKind m_kind;
    const ResourceBundle& m_bundle;
    QWidget* m_content;
    QList<CollectibleCard> m_cards;
    QList<qint64> m_copies;
    QHash<int, CollectionCardCell*> m_cells;  // by index in m_cards
};
