#pragma once

#include "community/service/community_operation_result.h"
#include "community/service/community_result.h"
#include "community/service/community_records.h"
#include "community/service/shuihu_records.h"
#include "community/service/unknown_outcome.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class CommunityAPI;
class CommunityTokenStorage;
class HeartbeatScheduler;
class UserDefaults;

// The user's standing with the points service: the signed-in account and its
// session token, the heartbeat that earns points while the application runs,
// the leaderboard, the gift history and gift state, the poker allowance, the
// Shuihu collection, and one error text for the last failed operation.
//
// One instance serves the whole process (`shared()`); it lives on the main
// thread and every operation runs there. Asynchronous operations take an
// optional completion, called once on the main thread and never before the
// operation returns.
//
// Late results never touch a newer session: an operation captures the
// session revision and the token it sends before it waits, and applies its
// result only when both are unchanged afterwards (`isSessionCurrent`).
// Restoring, stopping the heartbeat and clearing the session advance the
// revision. A failure that ends the session (status 401 or 403, or a
// session-ending code) clears the local session, again only when it belongs
// to the current one.
class CommunityAccountStore final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds heartbeatInterval{20000};
    // Gift amounts a user may send.
    static constexpr qint64 minimumGiftPoints = 1;
    static constexpr qint64 maximumGiftPoints = 1000000;

    // The process-wide store over the standard user defaults, the session
    // token in the keyring and the configured service; made on first use.
    static CommunityAccountStore& shared();

    // A store of its own, for tests. The token store and the scheduler must
    // outlive it; reading the saved token starts at once.
    CommunityAccountStore(UserDefaults& defaults, CommunityTokenStorage& tokenStore, std::unique_ptr<CommunityAPI> api,
                          HeartbeatScheduler& heartbeatScheduler, QObject* parent = nullptr);
    ~CommunityAccountStore() override;

    // Made once per user and kept in the user defaults; the sign-in form
    // puts it into the credential.
    static QString installationIdentifier();
    static QString installationIdentifier(UserDefaults& defaults);

    // Published state.
    const std::optional<CommunityAccount>& account() const { return m_account; }
    const QList<CommunityLeaderboardEntry>& leaderboard() const { return m_leaderboard; }
    bool isRestoring() const { return m_isRestoring; }
    bool isSigningIn() const { return m_isSigningIn; }
    bool isAccruing() const { return m_isAccruing; }
    qint64 activeSeconds() const { return m_activeSeconds; }
    const std::optional<PokerPointsStatus>& pokerStatus() const { return m_pokerStatus; }
    bool isPokerSyncing() const { return m_isPokerSyncing; }
    const std::optional<ShuihuCollectionStatus>& shuihuStatus() const { return m_shuihuStatus; }
    bool isShuihuSyncing() const { return m_isShuihuSyncing; }
    const QList<CommunityLedgerEntry>& giftHistory() const { return m_giftHistory; }
    bool isGiftHistoryLoading() const { return m_isGiftHistoryLoading; }
    bool isSendingGift() const { return m_isSendingGift; }
    const std::optional<QString>& giftFeedback() const { return m_giftFeedback; }
    bool giftFeedbackIsError() const { return m_giftFeedbackIsError; }
    const std::optional<CommunityGiftNotice>& receivedGiftNotice() const { return m_receivedGiftNotice; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    // An account and a session token are both present.
    bool isSignedIn() const { return m_account.has_value() && m_token.has_value(); }

    // Plain state.
    const std::optional<QString>& token() const { return m_token; }
    qint64 leaseVersion() const { return m_leaseVersion; }
    quint64 sessionRevision() const { return m_sessionRevision; }
    bool hasHeartbeatTask() const { return !m_heartbeatTask.isNull(); }
    bool hasLoadedGiftHistory() const { return m_hasLoadedGiftHistory; }
    // Whether the application runs; written by the application entry only.
    bool isForeground() const { return m_isForeground; }
    void setForeground(bool foreground) { m_isForeground = foreground; }
    // Whether a result captured at revision `revision` with `token` still
    // belongs to the current session.
    bool isSessionCurrent(quint64 revision, const QString& token) const;

    // Updates the balance of the signed-in account in place (the discussion
    // room and the games do after their own requests); nothing without an
    // account.
    void setPointsBalance(qint64 pointsBalance);
    // The community page closes the received-gifts alert.
    void clearReceivedGiftNotice();
    // The request ids of point-changing actions whose outcome is not known
    // yet, for every store and page that changes points; they outlive pages
    // and sessions (the same account signing in again may send one again).
    PendingRequestIDs& pendingRequests() { return m_pendingRequests; }
    // The signed-in account's id, empty without one.
    QString accountID() const { return m_account ? m_account->id : QString(); }

    // Session.
    void restore(std::function<void()> done = {});
    // Fails with the service's error, the keyring's error, or a cancellation
    // when the session changed while it waited. A second call while one runs
    // succeeds at once without doing anything.
    void signIn(const CommunityPasswordCredential& credential, bool registering,
                CommunityOperationCompletion<void> done = {});
    void signOut();
    void clearSession();

    // Heartbeat.
    void startHeartbeatIfNeeded();
    void stopHeartbeat(bool notifyServer);
    void performHeartbeat(std::function<void()> done = {});
    // Runs the event loop until every stop request sent so far has ended, at
    // most `bound`; true when none is left. For the end of the process,
    // which must not leave before the service has heard of the stop.
    bool waitForStopRequests(std::chrono::milliseconds bound);
    int pendingStopRequests() const { return m_pendingStopRequests; }

    // Leaderboard, profile and gifts.
    void refreshLeaderboard(std::function<void()> done = {});
    void saveProfile(const QString& nickname, bool leaderboardVisible, std::function<void()> done = {});
    void refreshGiftHistory(std::function<void()> done = {});
    // The result is true when the gift went through, as the reply or, when
    // its outcome was unknown, the gift history read again shows.
    void sendPointsGift(const QString& recipientNickname, qint64 points, std::function<void(bool)> done = {});
    void sendCardGift(const QString& recipientNickname, qint64 cardID, std::function<void(bool)> done = {});
    // The received gifts of `entries` not announced before; records them as
    // announced.
    QList<CommunityLedgerEntry> collectUnseenReceivedGifts(const QList<CommunityLedgerEntry>& entries);
    static QString giftErrorMessage(const CommunityServiceError& error);

    // Poker and Shuihu.
    void refreshPokerStatus(std::function<void()> done = {});
    // Fails with `server` 401 "login_required" without a token, with the
    // request's error, or with a cancellation when the session changed.
    void settlePokerHand(const QString& handID, qint64 delta,
                         CommunityOperationCompletion<PokerSettlementReceipt> done = {});
    void refreshShuihuStatus(std::function<void()> done = {});
    // The id for the next draw of the signed-in account: the id of the last
    // draw when its outcome is unknown and the collection still stands where
    // it stood then, else a new one.
    QString shuihuDrawRequestID();
    // When the draw's outcome is unknown (see unknown_outcome.h), the
    // collection is read again before `done` hears of it, and the id stays
    // pending for the next draw from the same state.
    void drawShuihuCard(const QString& requestID, CommunityOperationCompletion<ShuihuDrawReceipt> done = {});

signals:
    void accountChanged();
    void leaderboardChanged();
    void isRestoringChanged();
    void isSigningInChanged();
    void isAccruingChanged();
    void activeSecondsChanged();
    void pokerStatusChanged();
    void isPokerSyncingChanged();
    void shuihuStatusChanged();
    void isShuihuSyncingChanged();
    void giftHistoryChanged();
    void isGiftHistoryLoadingChanged();
    void isSendingGiftChanged();
    void giftFeedbackChanged();
    void giftFeedbackIsErrorChanged();
    void receivedGiftNoticeChanged();
    void errorTextChanged();
    // `isSignedIn()` turned.
    void isSignedInChanged();
    // After any published change above, for views that redraw on everything.
    void changed();
    // A stop request ended, whatever its outcome.
    void stopRequestFinished();

private:
    enum class Operation { restore, signIn };

    template <typename T>
    void publish(T& field, T value, void (CommunityAccountStore::*signal)());
    void setToken(std::optional<QString> token);
    void setErrorText(const char* text);
    void noteSignedIn();
    void finishOperation(const QUuid& id, Operation operation);
    void cancelHeartbeatTask();
    void runHeartbeatLoop(QPointer<QObject> task);
    bool isCancelled(const QPointer<QObject>& task) const;
    void installSession(const QString& token, const CommunityAccount& account);
    void applyGiftEntries(const QList<CommunityLedgerEntry>& fetched);
    void announceReceivedGifts(quint64 revision, const QString& token, QList<CommunityLedgerEntry> unseen,
                               std::function<void()> finish);
    void sendGift(const QString& recipient, CommunityGiftType type, std::optional<qint64> points,
                  std::optional<qint64> cardID, std::function<void(bool)> done);
    void finishSendingGift(quint64 sendID, bool sent, const std::function<void(bool)>& done);
    // "Sent …": the points, or the card by its hero's name.
    static QString giftSentText(const QString& recipient, std::optional<qint64> points, std::optional<qint64> cardID);
    // Whether `entry` is the sender's ledger entry of that gift to `recipient`.
    static bool isSentGift(const CommunityLedgerEntry& entry, const QString& recipient, std::optional<qint64> points,
                           std::optional<qint64> cardID);
    void setGiftFeedback(const QString& text, bool isError);
    // After a gift whose outcome is unknown: the gift history, then the
    // collection (for a card) and the balance, as the service has them.
    void rereadAfterUnknownGift(const QString& token, bool card, std::function<void()> done);
    // Where one game's state lives in the store: poker or Shuihu.
    template <typename Status>
    struct GameSlot {
        std::optional<Status> CommunityAccountStore::*status;
        void (CommunityAccountStore::*statusChanged)();
        bool CommunityAccountStore::*syncing;
        void (CommunityAccountStore::*syncingChanged)();
        const char* unavailableText;  // a failed status read
        const char* failedText;       // a failed change
        bool readClearsErrorText;
    };
    template <typename Status>
    void refreshGameStatus(const GameSlot<Status>& slot,
                           void (CommunityAPI::*fetch)(const QString&, QObject*, CommunityCompletion<Status>),
                           std::function<void()> done);
    template <typename Receipt, typename Status>
    void changeGameState(const GameSlot<Status>& slot,
                         std::function<void(const QString& token, CommunityCompletion<Receipt>)> send,
                         CommunityOperationCompletion<Receipt> done);
    GameSlot<PokerPointsStatus> pokerSlot() const;
    GameSlot<ShuihuCollectionStatus> shuihuSlot() const;

    // Calls `done` with `args` on a later turn of the event loop.
    template <typename F, typename... Args>
    void later(F done, Args... args);

    UserDefaults& m_defaults;
    CommunityTokenStorage& m_tokenStore;
    std::unique_ptr<CommunityAPI> m_api;
    HeartbeatScheduler& m_heartbeatScheduler;

    std::optional<CommunityAccount> m_account;
    QList<CommunityLeaderboardEntry> m_leaderboard;
    bool m_isRestoring = false;
    bool m_isSigningIn = false;
    bool m_isAccruing = false;
    qint64 m_activeSeconds = 0;
    std::optional<PokerPointsStatus> m_pokerStatus;
    bool m_isPokerSyncing = false;
    std::optional<ShuihuCollectionStatus> m_shuihuStatus;
    bool m_isShuihuSyncing = false;
    QList<CommunityLedgerEntry> m_giftHistory;
    bool m_isGiftHistoryLoading = false;
    bool m_isSendingGift = false;
    std::optional<QString> m_giftFeedback;
    bool m_giftFeedbackIsError = false;
    std::optional<CommunityGiftNotice> m_receivedGiftNotice;
    std::optional<QString> m_errorText;
    bool m_wasSignedIn = false;

    std::optional<QString> m_token;
    qint64 m_leaseVersion = 0;
    // The running heartbeat loop; deleting it cancels the loop.
    QPointer<QObject> m_heartbeatTask;
    bool m_isForeground = false;
    quint64 m_sessionRevision = 0;
    std::optional<QUuid> m_restoreOperationID;
    std::optional<QUuid> m_signInOperationID;
    bool m_hasLoadedGiftHistory = false;
    // Which gift-history refresh and which send own their busy flag, so one
    // that a cleared session left behind never clears a newer one's flag.
    quint64 m_giftHistoryLoadID = 0;
    quint64 m_giftSendID = 0;
    quint64 m_nextBusyID = 0;
    int m_pendingStopRequests = 0;
    PendingRequestIDs m_pendingRequests;
};

template <typename T>
void CommunityAccountStore::publish(T& field, T value, void (CommunityAccountStore::*signal)()) {
    if (field == value) return;
    field = std::move(value);
    emit(this->*signal)();
    noteSignedIn();
    emit changed();
}

template <typename F, typename... Args>
void CommunityAccountStore::later(F done, Args... args) {
    if (!done) return;
    QMetaObject::invokeMethod(
        this, [done = std::move(done), args...] { done(args...); }, Qt::QueuedConnection);
}
