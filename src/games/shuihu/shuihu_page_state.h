#pragma once

#include "community/service/shuihu_records.h"
#include "games/shuihu/shuihu_collection_filter.h"
#include "games/shuihu/shuihu_page_rules.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

class CommunityAccountStore;
class QVariantAnimation;

// The Shuihu card page without its widgets: which card is on the stage, the
// draw in flight, the stage card's angle, the message line and the grid's
// filter, with the page's actions over the community account store. Nothing
// of it is saved. Lives on the main thread; views redraw on `changed()` and
// redraw the stage card alone on `cardRotationChanged()`.
//
// The page never writes the store's state: after a refresh or a draw the
// store updates the balance and the collection itself.
class ShuihuPageState final : public QObject {
    Q_OBJECT
public:
    // How long the stage turns back before a draw and over to the drawn card,
    // and the pause from the turn-over to the message.
    static constexpr std::chrono::milliseconds turnBackDuration{180};
    static constexpr std::chrono::milliseconds turnOverDuration{620};
    static constexpr std::chrono::milliseconds drawPause{650};

    explicit ShuihuPageState(CommunityAccountStore& account, QObject* parent = nullptr);
    ~ShuihuPageState() override;

    CommunityAccountStore& account() const { return m_account; }

    CollectionFilter filter() const { return m_filter; }
    void setFilter(CollectionFilter filter);
    // The rank chosen for the stage when no receipt is shown.
    std::optional<qint64> selectedCardID() const { return m_selectedCardID; }
    // The latest successful draw; cleared by a new draw or a choice.
    const std::optional<ShuihuDrawReceipt>& lastReceipt() const { return m_lastReceipt; }
    bool isDrawing() const { return m_isDrawing; }
    // The stage card's angle about its vertical axis in degrees, as shown now
    // (0 the back, 180 the face); moves during a turn.
    double cardRotation() const { return m_cardRotation; }
    // The message under the stage in place of the status line.
    const std::optional<QString>& feedback() const { return m_feedback; }

    // Rules over the store's state and this page's.
    ShuihuPageFacts facts() const;
    bool canDraw() const;
    QString drawStatusText() const;
    std::optional<ShuihuCardDefinition> featuredCard() const;
    // Copies written on the stage card's face.
    qint64 featuredCopies() const;
    // Whether the message is the completion reward's.
    bool feedbackIsReward() const;
    QList<ShuihuCardDefinition> filteredCards() const;
    qint64 copies(qint64 rank) const;

    // The page came on screen: from now on, whenever the signed-in account
    // changes (and at once), a signed-in account's collection is refreshed
    // and its first owned card put on the stage. A run that an account change
    // overtakes selects nothing.
    void appear();
    // The refresh button.
    void refresh();
    // The draw button. Does nothing unless `canDraw()`. A draw whose outcome
    // is unknown shows the unknown-outcome notice over the collection read
    // again, or the drawn card when that collection shows it.
    void drawCard();
    // A grid cell: an owned card goes on the stage face up; a locked one
    // (fewer than 1 copy) is ignored. Allowed during a draw.
    void selectCard(qint64 copies, const ShuihuCardDefinition& card);
    // Puts the first owned card on the stage, unless a card is chosen.
    void selectFirstOwnedCard();

signals:
    void changed();
    void cardRotationChanged();

private:
    void runAppearanceTask();
    void onAccountChanged();
    void onStatusChanged();
    // `before` is the collection the draw was asked from.
    void finishDraw(const CommunityOperationResult<ShuihuDrawReceipt>& result,
                    const std::optional<ShuihuCollectionStatus>& before);
    // Turns the stage card to `degrees`, over `duration` or at once.
    void turnCard(double degrees, std::chrono::milliseconds duration);
    void setCardRotationNow(double degrees);
    void notify();

    CommunityAccountStore& m_account;
    CollectionFilter m_filter = CollectionFilter::all;
    std::optional<qint64> m_selectedCardID;
    std::optional<ShuihuDrawReceipt> m_lastReceipt;
    bool m_isDrawing = false;
    double m_cardRotation = 0;
    std::optional<QString> m_feedback;

    QVariantAnimation* m_turn = nullptr;
    bool m_appeared = false;
    // The signed-in account the appearance task last ran for, and the run's
    // number, so an overtaken run does nothing when it ends.
    std::optional<QString> m_taskKey;
    quint64 m_taskRun = 0;
    // The last unique count seen, to notice its changes.
    std::optional<qint64> m_uniqueCount;
};
