/*
 * Runs the store's session lifecycle. shared() builds the single store once, and the constructor
 * starts an asynchronous token read. restore() reads the token and fetches the account. signIn()
 * authenticates, saves the token to the keyring and installs the session. signOut() and
 * clearSession() wipe it. Every callback compares the session revision and token it captured
 * before waiting, and drops its result once either has moved. finishOperation() lets only the
 * operation that still owns its id clear the restoring or signing-in flag.
 */
#include "community/service/community_account_store.h"

#include "community/service/community_api.h"
#include "community/service/community_defaults.h"
#include "community/service/community_token_store.h"
#include "community/service/heartbeat_scheduler.h"
#include "platform/user_defaults.h"

namespace {

// Shown through errorText() when a restore's account fetch fails without ending the session; the
// token is kept.
constexpr const char* accountUnavailableText = "账户服务暂时不可用 / Account service unavailable";
// Shown through errorText() when authentication fails or the keyring refuses the new token, but
// only if the session is still current.
constexpr const char* signInFailedText = "登录失败，请稍后重试 / Could not sign in";

}  // namespace

CommunityAccountStore& CommunityAccountStore::shared() {
    // Made by the first user, on the main thread, and kept for the whole
    // process (never destroyed, so no late reply meets a dead store).
    static CommunityTokenStore tokenStore;
    static TimerHeartbeatScheduler scheduler;
    // The token store and scheduler are function statics built just before, so they exist when the
    // store takes references to them.
    static CommunityAccountStore* instance =
        new CommunityAccountStore(UserDefaults::standard(), tokenStore, std::make_unique<CommunityAPI>(), scheduler);
    return *instance;
}

CommunityAccountStore::CommunityAccountStore(UserDefaults& defaults, CommunityTokenStorage& tokenStore,
                                             std::unique_ptr<CommunityAPI> api, HeartbeatScheduler& heartbeatScheduler,
                                             QObject* parent)
    : QObject(parent),
      m_defaults(defaults),
      m_tokenStore(tokenStore),
      m_api(std::move(api)),
      m_heartbeatScheduler(heartbeatScheduler) {
    // A token is loaded but the store is not signed in until restore() has
    // loaded the account. The read is asynchronous: a session change that
    // comes first wins over it.
    m_tokenStore.readToken(this, [this](CommunityResult<std::optional<QString>> read) {
        // Applies the saved token only if nothing has touched the session yet. If restore() ran
        // first, the revision is already 1 and this read is ignored. A failed read leaves the
        // token unset.
        if (m_sessionRevision == 0 && !m_token && read) setToken(read.value());
    });
}

CommunityAccountStore::~CommunityAccountStore() = default;

QString CommunityAccountStore::installationIdentifier() {
    // Reads the standard user defaults.
    return installationIdentifier(UserDefaults::standard());
}

QString CommunityAccountStore::installationIdentifier(UserDefaults& defaults) {
    return CommunityDefaults::identifier(defaults, QLatin1String(CommunityDefaults::installationIdentifierKey));
}

bool CommunityAccountStore::isSessionCurrent(quint64 revision, const QString& token) const {
    // Example: a result captured at revision 3 with token "a" is dropped once clearSession() moves
    // the revision to 4, or once the token is replaced.
    return m_sessionRevision == revision && m_token && *m_token == token;
}

void CommunityAccountStore::setToken(std::optional<QString> token) {
    m_token = std::move(token);
    // The token alone never signs in, because isSignedIn() also needs an account.
    noteSignedIn();
}

void CommunityAccountStore::noteSignedIn() {
    const bool signedIn = isSignedIn();
    // Emits only on a real flip; publish() calls this after every change, so isSignedInChanged
    // fires once per transition.
    if (signedIn == m_wasSignedIn) return;
    m_wasSignedIn = signedIn;
    emit isSignedInChanged();
}

void CommunityAccountStore::setErrorText(const char* text) {
    // A null text clears the error. Through publish(), an equal value emits nothing.
    publish(m_errorText, text ? std::optional(QString::fromUtf8(text)) : std::nullopt,
            &CommunityAccountStore::errorTextChanged);
}

void CommunityAccountStore::setPointsBalance(qint64 pointsBalance) {
    if (!m_account) return;
    // Copies the account so that publish() can compare the new value with the stored one before
    // replacing it.
    CommunityAccount updated = *m_account;
    updated.pointsBalance = pointsBalance;
    publish(m_account, std::optional(updated), &CommunityAccountStore::accountChanged);
}

void CommunityAccountStore::clearReceivedGiftNotice() {
    publish(m_receivedGiftNotice, std::optional<CommunityGiftNotice>(), &CommunityAccountStore::receivedGiftNoticeChanged);
}

void CommunityAccountStore::finishOperation(const QUuid& id, Operation operation) {
    std::optional<QUuid>& stored = operation == Operation::restore ? m_restoreOperationID : m_signInOperationID;
    // A stale operation returns here. If restore A is followed by restore B and A ends first, the
    // flag stays set until B ends.
    if (stored != id) return;
    stored.reset();
    publish(operation == Operation::restore ? m_isRestoring : m_isSigningIn, false,
            operation == Operation::restore ? &CommunityAccountStore::isRestoringChanged
                                            : &CommunityAccountStore::isSigningInChanged);
}

void CommunityAccountStore::restore(std::function<void()> done) {
    // Bumping the revision first makes older replies and the running heartbeat fail their session
    // checks.
    const quint64 revision = ++m_sessionRevision;
    cancelHeartbeatTask();
    publish(m_isAccruing, false, &CommunityAccountStore::isAccruingChanged);
    const QUuid id = QUuid::createUuid();
    m_restoreOperationID = id;
    // Clearing the account means isSignedIn() stays false until the fetch succeeds, so no
    // heartbeat can start early.
    publish(m_account, std::optional<CommunityAccount>(), &CommunityAccountStore::accountChanged);
    publish(m_activeSeconds, qint64(0), &CommunityAccountStore::activeSecondsChanged);
    m_leaseVersion = 0;
    setErrorText(nullptr);
    publish(m_isRestoring, true, &CommunityAccountStore::isRestoringChanged);

    auto finish = [this, id, done] {
        finishOperation(id, Operation::restore);
        if (done) done();
    };
    m_tokenStore.readToken(this, [this, revision, finish](CommunityResult<std::optional<QString>> read) {
        // Superseded while the keyring answered: the newer operation owns
        // the token now.
        if (m_sessionRevision != revision) return finish();
        // A keyring failure counts as no token.
        const std::optional<QString> token = read ? read.value() : std::nullopt;
        // From here the store holds a token but no account, so it is still not signed in.
        setToken(token);
        if (!token) return finish();
        const QString sent = *token;
        m_api->fetchAccount(sent, this, [this, revision, sent, finish](CommunityResult<CommunityAccount> fetched) {
            if (isSessionCurrent(revision, sent)) {
                if (fetched) {
                    // Sets the same token again before the account is published.
                    setToken(sent);
                    publish(m_account, std::optional(fetched.value()), &CommunityAccountStore::accountChanged);
                    setErrorText(nullptr);
                    // Starts only when the application is in the foreground; the account is now
                    // present, so the store counts as signed in.
                    startHeartbeatIfNeeded();
                } else if (fetched.error().endsSession()) {
                    clearSession();
                } else {
                    // The token stays: the next launch may restore it.
                    setErrorText(accountUnavailableText);
                }
            }
            // Runs whether or not the result was applied, so `done` is always called.
            finish();
        });
    });
}

void CommunityAccountStore::signIn(const CommunityPasswordCredential& credential, bool registering,
                                   CommunityOperationCompletion<void> done) {
    // The second caller still hears back, with the default result, but on a later event-loop turn.
    if (m_isSigningIn) return later(done, CommunityOperationResult<void>());
    // Stops and announces the old heartbeat and bumps the revision. The value read on the next
    // line is therefore this sign-in's own revision.
    stopHeartbeat(true);
    const quint64 revision = m_sessionRevision;
    const QUuid id = QUuid::createUuid();
    m_signInOperationID = id;
    // A restore still running can no longer clear its flag, and its result
    // fails the session check.
    m_restoreOperationID.reset();
    publish(m_isRestoring, false, &CommunityAccountStore::isRestoringChanged);
    publish(m_isSigningIn, true, &CommunityAccountStore::isSigningInChanged);
    setErrorText(nullptr);

    auto finish = [this, id, done](CommunityOperationResult<void> result) {
        finishOperation(id, Operation::signIn);
        if (done) done(std::move(result));
    };
    // The session changed meanwhile: the new token must not stay alive at
    // the service, since nothing here will ever use or log it out.
    auto dropSession = [this, finish](const QString& token) {
        m_api->logout(token);
        finish(CommunityOperationError::cancellation());
    };
    m_api->authenticate(credential, registering, this,
                        [this, revision, finish, dropSession](CommunityResult<CommunityAPI::SessionEnvelope> reply) {
        if (!reply) {
            // Reports the failure only when the session is still current; finish always receives
            // the service's error.
            if (m_sessionRevision == revision) setErrorText(signInFailedText);
            return finish(reply.error());
        }
        const CommunityAPI::SessionEnvelope session = reply.value();
        // Superseded while authenticating, so the fresh token is logged out at the service.
        if (m_sessionRevision != revision) return dropSession(session.sessionToken);
        // The token must reach the keyring before the session is installed, so that a later
        // restore can find it.
        m_tokenStore.saveToken(session.sessionToken, this,
                               [this, revision, session, finish, dropSession](CommunityResult<void> saved) {
            if (!saved) {
                // A session the keyring refused is ended at the service too.
                m_api->logout(session.sessionToken, this, [this, revision, finish, error = saved.error()] {
                    if (m_sessionRevision == revision) setErrorText(signInFailedText);
                    finish(error);
                });
                return;
            }
            // Checked again because the keyring save was asynchronous as well.
            if (m_sessionRevision != revision) return dropSession(session.sessionToken);
            installSession(session.sessionToken, session.account);
            startHeartbeatIfNeeded();
            finish({});
        });
    });
}

void CommunityAccountStore::installSession(const QString& token, const CommunityAccount& account) {
    setToken(token);
    publish(m_account, std::optional(account), &CommunityAccountStore::accountChanged);
    // Drops game status, gift feedback, gift notices and gift history left from any previous
    // account, so none of it shows for the new one.
    publish(m_pokerStatus, std::optional<PokerPointsStatus>(), &CommunityAccountStore::pokerStatusChanged);
    publish(m_shuihuStatus, std::optional<ShuihuCollectionStatus>(), &CommunityAccountStore::shuihuStatusChanged);
    publish(m_giftFeedback, std::optional<QString>(), &CommunityAccountStore::giftFeedbackChanged);
    publish(m_receivedGiftNotice, std::optional<CommunityGiftNotice>(),
            &CommunityAccountStore::receivedGiftNoticeChanged);
    publish(m_giftHistory, QList<CommunityLedgerEntry>(), &CommunityAccountStore::giftHistoryChanged);
    m_hasLoadedGiftHistory = false;
    // A new session starts from lease version 0.
    m_leaseVersion = 0;
    publish(m_activeSeconds, qint64(0), &CommunityAccountStore::activeSecondsChanged);
    setErrorText(nullptr);
}

void CommunityAccountStore::signOut() {
    // Captured first, because clearSession() wipes the token.
    const std::optional<QString> token = m_token;
    clearSession();
    // Nothing waits for the logout, and its outcome does not matter.
    if (token) m_api->logout(*token);
}

void CommunityAccountStore::clearSession() {
    // Bumped before anything is reset, so every reply still in flight finds its session stale.
    ++m_sessionRevision;
    cancelHeartbeatTask();
    publish(m_isAccruing, false, &CommunityAccountStore::isAccruingChanged);

    publish(m_account, std::optional<CommunityAccount>(), &CommunityAccountStore::accountChanged);
    publish(m_pokerStatus, std::optional<PokerPointsStatus>(), &CommunityAccountStore::pokerStatusChanged);
    publish(m_shuihuStatus, std::optional<ShuihuCollectionStatus>(), &CommunityAccountStore::shuihuStatusChanged);
    publish(m_giftHistory, QList<CommunityLedgerEntry>(), &CommunityAccountStore::giftHistoryChanged);
    m_hasLoadedGiftHistory = false;
    publish(m_giftFeedback, std::optional<QString>(), &CommunityAccountStore::giftFeedbackChanged);
    publish(m_giftFeedbackIsError, false, &CommunityAccountStore::giftFeedbackIsErrorChanged);
    publish(m_receivedGiftNotice, std::optional<CommunityGiftNotice>(),
            &CommunityAccountStore::receivedGiftNoticeChanged);

    // The account is already gone, so isSignedIn() has turned false by this point.
    setToken(std::nullopt);
    publish(m_activeSeconds, qint64(0), &CommunityAccountStore::activeSecondsChanged);
    m_leaseVersion = 0;

    publish(m_isRestoring, false, &CommunityAccountStore::isRestoringChanged);
    publish(m_isSigningIn, false, &CommunityAccountStore::isSigningInChanged);
    publish(m_isPokerSyncing, false, &CommunityAccountStore::isPokerSyncingChanged);
    publish(m_isShuihuSyncing, false, &CommunityAccountStore::isShuihuSyncingChanged);
    publish(m_isGiftHistoryLoading, false, &CommunityAccountStore::isGiftHistoryLoadingChanged);
    publish(m_isSendingGift, false, &CommunityAccountStore::isSendingGiftChanged);
    // Zeroing these ids means a gift load or send left from the old session no longer matches the
    // id that owns its busy flag.
    m_giftHistoryLoadID = 0;
    m_giftSendID = 0;

    // Without these resets, a stale restore or sign-in could still match its id and clear a flag
    // belonging to a later operation.
    m_restoreOperationID.reset();
    m_signInOperationID.reset();

    // Deleting an item that does not exist is fine.
    m_tokenStore.deleteToken();
}
