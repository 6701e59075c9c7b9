#pragma once

#include "games/hub/collectible_card.h"

#include <QList>
#include <QWidget>

#include <functional>

class CardCollectionGrid;
class CardCollectionSidePanel;
class CommunityAccountStore;
class DunmereGameHubStore;
class ResourceBundle;

// The title of a collection's page.
QString cardCollectionTitle(CardCollectionKind kind);

// The dashboard page of one card collection (anime or drama): the whole
// catalog from the application's resources as a grid, owned cards clear and
// the others locked, and beside it the counters, the owned-only switch,
// sign in, sync and draw, and the last draw's card. What the account owns
// and every draw come from the hub store; the page reports nothing itself.
//
// Each time it is shown, and whenever the signed-in account changes while
// it is shown, it loads the catalog (while it has none) and has the store
// load the collection.
class DunmereCardCollectionView final : public QWidget {
    Q_OBJECT
public:
    // The dashboard's page, over the shared stores and the application's resources.
    DunmereCardCollectionView(CardCollectionKind kind, std::function<void()> onOpenCommunity,
                              QWidget* parent = nullptr);
    DunmereCardCollectionView(DunmereGameHubStore& model, CommunityAccountStore& account,
                              const ResourceBundle& bundle, CardCollectionKind kind,
                              std::function<void()> onOpenCommunity, QWidget* parent = nullptr);

    CardCollectionKind kind() const { return m_kind; }
    const QList<CollectibleCard>& cards() const { return m_cards; }
    bool ownedOnly() const { return m_ownedOnly; }
    void setOwnedOnly(bool ownedOnly);

    // How many of a card the account holds: the first entry for its number.
    qint64 copies(qint64 cardID) const;
    QList<CollectibleCard> visibleCards() const;

    CardCollectionGrid* grid() const { return m_grid; }
    CardCollectionSidePanel* sidePanel() const { return m_side; }

private:
    void refresh();
    void runPageTask();

    DunmereGameHubStore& m_model;
    CommunityAccountStore& m_account;
    const ResourceBundle& m_bundle;
    CardCollectionKind m_kind;
    std::function<void()> m_onOpenCommunity;
    QList<CollectibleCard> m_cards;
    bool m_ownedOnly = false;

    CardCollectionGrid* m_grid;
    CardCollectionSidePanel* m_side;
};
