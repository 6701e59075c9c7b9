#pragma once

#include "games/hub/card_collection.h"
#include "games/hub/game_hub_store_collection_cache.h"
#include "games/hub/kestova_game_api_client.h"
#include "games/hub/sound_effects.h"
#include "games/hub/spider_rules.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class CommunityAccountStore;
class UserDefaults;

// The run of cards the player has picked up: its column and the index of its
// lowest card; the run reaches to the top of the column.
struct CardSelection {
    int column = 0;
    int cardIndex = 0;

    friend bool operator==(const CardSelection&, const CardSelection&) = default;
};

// The model behind the spider page and the anime and drama card pages.
//
// The points service decides every game, stake, charge, reward and draw; the
// store applies its replies and checks only the spider move rules locally,
// so a move shows at once (it is queued and sent by the move synchroniser,
// one request at a time, in order). Nothing of a game is kept on disk; only
// the last collection status of each account and kind is cached in the
// settings. Outcomes reach the user through one notice line and one sound.
//
// Lives on the main thread; every operation runs there. The asynchronous
// operations take an optional completion, called once when they are over
// (never before they return).
//
// A reply is applied only while the store is still bound to the session it
// was sent for: resetting the account-bound state, or the account store
// changing its token, makes every reply still on its way stale, and a stale
// reply (or failure) changes nothing but the busy flag of its own request.
class DunmereGameHubStore final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 defaultStake = 50;
    static constexpr qint64 requiredWinMultiplier = 10;

    // The store of the process: standard settings, the configured service
    // and the shared account store; made on first use.
    static DunmereGameHubStore& shared();

    // `defaults`, `accountStore` and `sounds` must outlive the store.
    DunmereGameHubStore(UserDefaults& defaults, std::unique_ptr<KestovaGameAPIClient> api,
                        CommunityAccountStore& accountStore, SoundEffectPlayer& sounds,
                        QObject* parent = nullptr);
    ~DunmereGameHubStore() override;

    // Published state.
    const std::optional<PlayerProgress>& progress() const { return m_progress; }
    const std::optional<CardSelection>& selection() const { return m_selection; }
    qint64 selectedStake() const { return m_selectedStake; }
    bool isSyncing() const { return m_isSyncing; }
    bool isServerEconomyReady() const { return m_isServerEconomyReady; }
    const std::optional<QString>& notice() const { return m_notice; }
    const std::optional<QUuid>& victoryCelebrationID() const { return m_victoryCelebrationID; }
    const QList<qint64>& stakeOptions() const { return m_stakeOptions; }
    qint64 winMultiplier() const { return m_winMultiplier; }
    qint64 welcomePoints() const { return m_welcomePoints; }
    qint64 dailyWins() const { return m_dailyWins; }
    qint64 dailyWinLimit() const { return m_dailyWinLimit; }
    qint64 dailyWinsRemaining() const { return m_dailyWinsRemaining; }
    const std::optional<QDateTime>& dailyResetsAt() const { return m_dailyResetsAt; }
    const std::optional<CardCollectionStatus>& animeStatus() const { return m_animeStatus; }
    const std::optional<CardCollectionStatus>& dramaStatus() const { return m_dramaStatus; }
    const std::optional<CardCollectionKind>& drawingKind() const { return m_drawingKind; }
    const std::optional<CardCollectionKind>& syncingCollectionKind() const { return m_syncingCollectionKind; }
    const QHash<CardCollectionKind, CardDrawResult>& recentDraws() const { return m_recentDraws; }

    // What the pages write: the stake picker, and a tap on the board's
    // background that drops the picked-up run together with the notice.
    void setSelectedStake(qint64 stake);
    void setSelection(std::optional<CardSelection> selection);
    void setNotice(std::optional<QString> notice);

    // Plain state.
    const std::optional<QString>& activeAccountID() const { return m_activeAccountID; }
    const std::optional<QString>& claimedWelcomeAccountID() const { return m_claimedWelcomeAccountID; }
    const std::optional<qint64>& activeStake() const { return m_activeStake; }
    const std::optional<qint64>& activeWinReward() const { return m_activeWinReward; }
    const QList<SpiderMoveCommand>& pendingSpiderMoves() const { return m_pendingSpiderMoves; }
    bool isSynchronizingSpiderMoves() const { return m_isSynchronizingSpiderMoves; }
    const KestovaGameAPIClient& api() const { return *m_api; }

    // Derived state.
    std::optional<SpiderGame> currentGame() const;
    qint64 pointsBalance() const;
    bool canChooseStake() const;
    bool isCollectionBusy() const;
    bool canStartNewGame() const;
    bool canUndo() const;
    bool canDeal() const;
    std::optional<CardCollectionStatus> status(CardCollectionKind kind) const;
    std::optional<CardDrawResult> recentDraw(CardCollectionKind kind) const;

    // Account binding and spider status.
    bool bindActiveAccount();
    void syncSpider(std::function<void()> done = {});
    void applySpiderStatus(const KestovaSpiderStatus& status);
    void handleSpiderError(const KestovaGameAPIError& error);
    void resetSpiderState();
    void setPointsBalance(qint64 balance);
    static QString errorMessage(const KestovaGameAPIError& error);

    // Spider actions.
    void startNewGame(std::function<void()> done = {});
    void tapCard(int column, int cardIndex);
    void selectRun(int column, int cardIndex);
    void moveSelection(int destination);
    void deal(std::function<void()> done = {});
    void undo(std::function<void()> done = {});
    void finishCelebration(const QUuid& id);
    QString dailyWinLimitNotice() const;

    // Card collections (anime and drama; nothing for shuihu).
    void loadCollection(CardCollectionKind kind, std::function<void()> done = {});
    void refreshCollection(CardCollectionKind kind, std::function<void()> done = {});
    void drawCard(CardCollectionKind kind, std::function<void()> done = {});

    // The notice texts that more than one operation shows.
    static QString signInNotice();
    static QString incompatibleEconomyNotice();
    static QString resyncedNotice();
    QString syncedNotice() const;
    static QString kindName(CardCollectionKind kind);

signals:
    void progressChanged();
    void selectionChanged();
    void selectedStakeChanged();
    void isSyncingChanged();
    void isServerEconomyReadyChanged();
    void noticeChanged();
    void victoryCelebrationIDChanged();
    void stakeOptionsChanged();
    void winMultiplierChanged();
    void welcomePointsChanged();
    void dailyWinsChanged();
    void dailyWinLimitChanged();
    void dailyWinsRemainingChanged();
    void dailyResetsAtChanged();
    void animeStatusChanged();
    void dramaStatusChanged();
    void drawingKindChanged();
    void syncingCollectionKindChanged();
    void recentDrawsChanged();
    // After any published change above, for views that redraw on everything.
    void changed();

private:
    // What a request was sent for: the binding and the token it carried.
    struct Ticket {
        quint64 binding = 0;
        QString token;
    };
    Ticket ticket(const QString& token) const { return {m_binding, token}; }
    bool isCurrent(const Ticket& ticket) const;
    std::optional<QString> sessionToken() const;

    template <typename T>
    void publish(T& field, T value, void (DunmereGameHubStore::*signal)());
    void setProgress(std::optional<PlayerProgress> progress);
    void setIsSyncing(bool syncing);
    void setVictoryCelebrationID(std::optional<QUuid> id);
    void refuse(const QString& notice);
    void announce(const QString& notice, SoundEffect effect);
    void finishLater(std::function<void()> done);

    // Spider internals.
    // Sends one spider request with the token and request id it is given.
    using SpiderRequest = std::function<void(const QString& token, const QString& requestID,
                                             KestovaGameCompletion<KestovaSpiderResponse> reply)>;
    // Runs a start, deal or undo under `isSyncing`: `apply` takes a reply
    // that is still current; a failure ends in the recovery. `action` names
    // it with the game it was asked from; asked again from the same game
    // while its outcome is unknown, it goes with the same request id.
    void runSpiderAction(const QString& token, const QString& action, const SpiderRequest& send,
                         std::function<void(const KestovaSpiderResponse&)> apply, std::function<void()> done);
    // The deal or undo of the game held when the button was pressed.
    SpiderRequest heldGameAction(const QString& path, const QString& gameID);
    bool isBoardInputOpen() const;
    void replaceCurrentGame(const SpiderGame& game);
    void startMoveSynchronizerIfNeeded();
    void moveSynchronizer();
    void sendHeadMove(const Ticket& ticket);
    void stopMoveSynchronizer();
    bool reconcile(const KestovaSpiderResponse& reply);
    void applyServerResult(const KestovaSpiderResponse& reply, const QString& message, SoundEffect effect);
    void announceVictory(const KestovaSpiderAction& action);
    // Reads the service's game again after a failed request, then shows the
    // failure's message, or the unknown-outcome notice.
    void recoverFromSpiderActionError(const KestovaGameAPIError& error, const Ticket& ticket,
                                      std::function<void()> then);
    void claimWelcome(const Ticket& ticket, std::function<void()> done);

    // Collection internals.
    void applyCollectionStatus(const CardCollectionStatus& status, CardCollectionKind kind);
    // Shows a draw: the last draw of its kind, its status, notice and sound.
    void applyDraw(const CardDrawResult& draw, CardCollectionKind kind);
    // After a draw whose outcome is unknown: reads the status again and,
    // when it shows the draw, shows that draw.
    void rereadAfterUnknownDraw(CardCollectionKind kind, const Ticket& ticket,
                                const CardCollectionStatus& before, std::function<void()> finish);
    void loadCachedCollections();
    void setStatus(CardCollectionKind kind, std::optional<CardCollectionStatus> status);

    std::unique_ptr<KestovaGameAPIClient> m_api;
    CommunityAccountStore& m_accountStore;
    SoundEffectPlayer& m_sounds;
    CollectionCache m_collectionCache;

    std::optional<PlayerProgress> m_progress;
    std::optional<CardSelection> m_selection;
    qint64 m_selectedStake = defaultStake;
    bool m_isSyncing = false;
    bool m_isServerEconomyReady = false;
    std::optional<QString> m_notice;
    std::optional<QUuid> m_victoryCelebrationID;
    QList<qint64> m_stakeOptions;
    qint64 m_winMultiplier = requiredWinMultiplier;
    qint64 m_welcomePoints = 1000;
    qint64 m_dailyWins = 0;
    qint64 m_dailyWinLimit = 5;
    qint64 m_dailyWinsRemaining = 5;
    std::optional<QDateTime> m_dailyResetsAt;
    std::optional<CardCollectionStatus> m_animeStatus;
    std::optional<CardCollectionStatus> m_dramaStatus;
    std::optional<CardCollectionKind> m_drawingKind;
    std::optional<CardCollectionKind> m_syncingCollectionKind;
    QHash<CardCollectionKind, CardDrawResult> m_recentDraws;

    std::optional<QString> m_activeAccountID;
    std::optional<QString> m_claimedWelcomeAccountID;
    std::optional<qint64> m_activeStake;
    std::optional<qint64> m_activeWinReward;
    QList<SpiderMoveCommand> m_pendingSpiderMoves;
    bool m_isSynchronizingSpiderMoves = false;
    // Advanced by every reset; replies sent under an older value are stale.
    quint64 m_binding = 0;
    // The service's game as last applied (its id and version, or none, and
    // the games played): what a start, deal or undo is asked from.
    QString m_spiderStateMark;
};

template <typename T>
void DunmereGameHubStore::publish(T& field, T value, void (DunmereGameHubStore::*signal)()) {
    if (field == value) return;
    field = std::move(value);
    emit(this->*signal)();
    emit changed();
}
