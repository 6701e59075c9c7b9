/*
 * Assembles one collection's page as a row: the grid, a divider and the side panel. The page holds
 * the catalog and the owned-only flag. It recomputes the grid's cards and the panel's counters
 * whenever the hub store or the account changes. Copies are looked up in the store's status for
 * this kind at each refresh. The account-keyed task loads the catalog lazily and asks the store to
 * load the collection, whose change signal brings another refresh.
 */
#include "games/hub/ui/dunmere_card_collection_view.h"

#include "community/service/community_account_store.h"
#include "games/hub/game_hub_store.h"
#include "games/hub/ui/account_keyed_task.h"
#include "games/hub/ui/card_collection_grid.h"
#include "games/hub/ui/card_collection_side_panel.h"
#include "games/hub/ui/game_hub_controls.h"
#include "games/hub/ui/game_hub_style.h"
#include "platform/resource_bundle.h"

#include <QCheckBox>
#include <QHBoxLayout>


// A value outside the three cases falls through to an empty title.
QString cardCollectionTitle(CardCollectionKind kind) {
    switch (kind) {
    case CardCollectionKind::anime: return QStringLiteral("香港电视动漫 / Hong Kong TV Anime");
    case CardCollectionKind::drama: return QStringLiteral("香港电视剧 / Hong Kong TV Drama");
    case CardCollectionKind::shuihu: return QStringLiteral("水浒卡册 / Shuihu");
    }
    return {};
}

DunmereCardCollectionView::DunmereCardCollectionView(CardCollectionKind kind, std::function<void()> onOpenCommunity,
                                                     QWidget* parent)
    : DunmereCardCollectionView(DunmereGameHubStore::shared(), CommunityAccountStore::shared(), ResourceBundle::main(),
                                kind, std::move(onOpenCommunity), parent) {}

DunmereCardCollectionView::DunmereCardCollectionView(DunmereGameHubStore& model, CommunityAccountStore& account,
                                                     const ResourceBundle& bundle, CardCollectionKind kind,
                                                     std::function<void()> onOpenCommunity, QWidget* parent)
    : QWidget(parent), m_model(model), m_account(account), m_bundle(bundle), m_kind(kind),
      m_onOpenCommunity(std::move(onOpenCommunity)) {
    setWindowTitle(cardCollectionTitle(kind));
    setAutoFillBackground(true);
    setPalette(GameHubStyle::pagePalette());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_grid = new CardCollectionGrid(kind, bundle, this);
    row->addWidget(m_grid, 1);
    row->addWidget(gameHubDivider(Qt::Vertical, this));
    // The wrapper checks the callback, so the panel never calls an empty std::function.
    m_side = new CardCollectionSidePanel(model, account, kind, bundle, [this] {
        if (m_onOpenCommunity) m_onOpenCommunity();
    }, this);
    row->addWidget(m_side);

    connect(m_side, &CardCollectionSidePanel::ownedOnlyChanged, this, &DunmereCardCollectionView::setOwnedOnly);
    connect(&m_model, &DunmereGameHubStore::changed, this, &DunmereCardCollectionView::refresh);
    connect(&m_account, &CommunityAccountStore::changed, this, &DunmereCardCollectionView::refresh);
    // Parented to the page, the task lives and dies with it.
    new AccountKeyedTask(m_account, [this] { runPageTask(); }, this);
    // The catalog is still empty here, so the grid starts empty until runPageTask fills it.
    refresh();
}

void DunmereCardCollectionView::setOwnedOnly(bool ownedOnly) {
    // If setting the switch reports back through ownedOnlyChanged, this check ends the round trip.
    if (ownedOnly == m_ownedOnly) return;
    m_ownedOnly = ownedOnly;
    m_side->ownedOnlySwitch()->setChecked(ownedOnly);
    refresh();
}

qint64 DunmereCardCollectionView::copies(qint64 cardID) const {
    const std::optional<CardCollectionStatus> status = m_model.status(m_kind);
    // Before the store has a status for this kind every card counts zero, so owned-only shows
    // nothing.
    if (!status) return 0;
    for (const CardOwnership& entry : status->collection)
        if (entry.cardId == cardID) return entry.copies;
    return 0;
}

QList<CollectibleCard> DunmereCardCollectionView::visibleCards() const {
    if (!m_ownedOnly) return m_cards;
    QList<CollectibleCard> owned;
    for (const CollectibleCard& card : m_cards)
        if (copies(card.id) >= 1) owned.append(card);
    return owned;
}

void DunmereCardCollectionView::refresh() {
    // The grid gets the filtered list, while the panel always counts over the whole catalog.
    m_grid->setCards(visibleCards(), [this](qint64 cardID) { return copies(cardID); });
    m_side->refresh(m_cards);
}

void DunmereCardCollectionView::runPageTask() {
    // The catalog is read once; later runs only reload the collection.
    if (m_cards.isEmpty()) {
        m_cards = CollectibleCard::catalog(m_kind, m_bundle);
        refresh();
    }
    m_model.loadCollection(m_kind);
}
