#pragma once

#include "games/hub/collectible_card.h"

#include <QScrollArea>

class BundledCardImage;
class CardDrawBanner;
class CommunityAccountStore;
class DunmereGameHubStore;
class GameHubButton;
class QCheckBox;
class ResourceBundle;
class ScoreTile;
class TextBlock;

// The side panel of a card collection page: the title and the offline note,
// the collection's counters, the owned-only switch, sign in, sync and draw,
// and the card the last draw brought.
class CardCollectionSidePanel final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kWidth = 286;

    CardCollectionSidePanel(DunmereGameHubStore& store, CommunityAccountStore& account, CardCollectionKind kind,
                            const ResourceBundle& bundle, std::function<void()> onOpenCommunity,
                            QWidget* parent = nullptr);

    // Redraws from the stores and the page's catalog.
    void refresh(const QList<CollectibleCard>& cards);

    // What a draw costs: the status's price, else 1000.
    qint64 drawCost() const;

    TextBlock* offlineNote() const { return m_offlineNote; }
    ScoreTile* collectedCell() const { return m_collected; }
    ScoreTile* copiesCell() const { return m_copies; }
    ScoreTile* todayCell() const { return m_today; }
    QCheckBox* ownedOnlySwitch() const { return m_ownedOnly; }
    GameHubButton* signInButton() const { return m_signIn; }
    GameHubButton* syncButton() const { return m_sync; }
    GameHubButton* drawButton() const { return m_draw; }
    // The last draw's card; hidden (with its divider) while there is none.
    CardDrawBanner* drawBanner() const { return m_banner; }

signals:
    void ownedOnlyChanged(bool ownedOnly);

private:
    DunmereGameHubStore& m_store;
    CommunityAccountStore& m_account;
    CardCollectionKind m_kind;
    TextBlock* m_offlineNote;
    ScoreTile* m_collected;
    ScoreTile* m_copies;
    ScoreTile* m_today;
    QCheckBox* m_ownedOnly;
    GameHubButton* m_signIn;
    GameHubButton* m_sync;
    GameHubButton* m_draw;
    QWidget* m_bannerDivider;
    CardDrawBanner* m_banner;
};

// The card a draw brought: its picture, whether it is new, its title, and
// how many copies the user holds now (with the completion reward, if the
// draw earned it).
class CardDrawBanner final : public QWidget {
    Q_OBJECT
public:
    CardDrawBanner(CardCollectionKind kind, const ResourceBundle& bundle, QWidget* parent = nullptr);

    void display(const CardDrawResult& draw, const CollectibleCard& card);

    BundledCardImage* image() const { return m_image; }
    TextBlock* outcomeLine() const { return m_outcome; }
    TextBlock* titleLine() const { return m_title; }
    TextBlock* copiesLine() const { return m_copiesLine; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    CardCollectionKind m_kind;
    BundledCardImage* m_image;
    TextBlock* m_outcome;
    TextBlock* m_title;
    TextBlock* m_copiesLine;
};
