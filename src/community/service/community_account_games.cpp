// The account store's poker and Shuihu operations: the poker allowance and
// hand settlements, the Shuihu collection and card draws. Both games follow
// one pattern, with their own fields and texts.

#include "community/service/community_account_store.h"

#include "community/service/community_api.h"

// Gathers the poker members and texts that the shared refresh and change templates work on: the
// status and syncing member pointers with their signals, the unavailable and failed texts, and
// false for whether a successful read clears the error text.
auto CommunityAccountStore::pokerSlot() const -> GameSlot<PokerPointsStatus> {
    return {&CommunityAccountStore::m_pokerStatus,
            &CommunityAccountStore::pokerStatusChanged,
            &CommunityAccountStore::m_isPokerSyncing,
            &CommunityAccountStore::isPokerSyncingChanged,
            "牌桌积分暂时无法同步 / Poker points unavailable",
            "牌局结算失败 / Poker settlement failed",
            false};
}

// Same layout for the card collection, except that a successful read here does clear the error
// text.
auto CommunityAccountStore::shuihuSlot() const -> GameSlot<ShuihuCollectionStatus> {
    return {&CommunityAccountStore::m_shuihuStatus,
            &CommunityAccountStore::shuihuStatusChanged,
            &CommunityAccountStore::m_isShuihuSyncing,
            &CommunityAccountStore::isShuihuSyncingChanged,
            "水浒卡册暂时无法同步 / Card collection unavailable",
            "抽卡失败，请稍后重试 / Card draw failed",
            true};
}

template <typename Status>
void CommunityAccountStore::refreshGameStatus(
    const GameSlot<Status>& slot, void (CommunityAPI::*fetch)(const QString&, QObject*, CommunityCompletion<Status>),
    std::function<void()> done) {
    // Without a token the status is cleared and done is still called through later(), so the
    // caller gets its completion either way.
    if (!m_token) {
        publish(this->*slot.status, std::optional<Status>(), slot.statusChanged);
        return later(done);
    }
    // The revision and token are captured so the reply can be checked against the session that
    // sent it.
    const quint64 revision = m_sessionRevision;
    const QString token = *m_token;
    publish(this->*slot.syncing, true, slot.syncingChanged);
    (m_api.get()->*fetch)(token, this, [this, slot, revision, token, done](CommunityResult<Status> status) {
        // A late reply of another session changes nothing, success or not.
        if (isSessionCurrent(revision, token)) {
            if (status) {
                // A status carries the points balance too, so every successful read also updates
                // the balance shown.
                setPointsBalance(status.value().pointsBalance);
                publish(this->*slot.status, std::optional(status.value()), slot.statusChanged);
                if (slot.readClearsErrorText) setErrorText(nullptr);
            } else if (status.error().endsSession()) {
                // An error that ends the session clears it instead of showing the unavailable
                // text.
                clearSession();
            } else {
                setErrorText(slot.unavailableText);
            }
        }
        // Reads and changes may overlap; each one that ends clears the flag.
        publish(this->*slot.syncing, false, slot.syncingChanged);
        if (done) done();
    });
}

template <typename Receipt, typename Status>
void CommunityAccountStore::changeGameState(const GameSlot<Status>& slot,
                                            std::function<void(const QString&, CommunityCompletion<Receipt>)> send,
                                            CommunityOperationCompletion<Receipt> done) {
    // Without a token the caller gets a server error with status 401 and code login_required, the
    // same shape as a refusal from the service.
    if (!m_token)
        return later(done, CommunityOperationResult<Receipt>(
                               CommunityServiceError::server(401, QStringLiteral("login_required"))));
    const quint64 revision = m_sessionRevision;
    const QString token = *m_token;
    publish(this->*slot.syncing, true, slot.syncingChanged);
    send(token, [this, slot, revision, token, done](CommunityResult<Receipt> receipt) {
        const bool current = isSessionCurrent(revision, token);
        std::optional<CommunityOperationResult<Receipt>> result;
        // Only a success for the still-current session is written into the store and clears the
        // error text.
        if (receipt && current) {
            setPointsBalance(receipt.value().pointsBalance);
            publish(this->*slot.status, std::optional(receipt.value().status()), slot.statusChanged);
            setErrorText(nullptr);
            result.emplace(receipt.value());
        } else if (receipt) {
            // Done for a session that is gone: the caller keeps what it
            // asked for and may ask again under the same id.
            setErrorText(slot.failedText);
            result.emplace(CommunityOperationError::cancellation());
        } else {
            // A session-ending error clears the session only if it is still the one that sent the
            // request; for an older session it just shows the failed text.
            if (current && receipt.error().endsSession())
                clearSession();
            else
                setErrorText(slot.failedText);
            result.emplace(receipt.error());
        }
        publish(this->*slot.syncing, false, slot.syncingChanged);
        // Every branch above emplaces result, so the dereference always has a value.
        if (done) done(std::move(*result));
    });
}

void CommunityAccountStore::refreshPokerStatus(std::function<void()> done) {
    // The fetch is passed as a member pointer; the template calls it on m_api with the token and
    // this as the context object.
    refreshGameStatus(pokerSlot(), &CommunityAPI::fetchPokerStatus, std::move(done));
}

void CommunityAccountStore::settlePokerHand(const QString& handID, qint64 delta,
                                            CommunityOperationCompletion<PokerSettlementReceipt> done) {
    changeGameState<PokerSettlementReceipt>(
        pokerSlot(),
        [this, handID, delta](const QString& token, CommunityCompletion<PokerSettlementReceipt> reply) {
            // The hand id and delta are captured by value, so the lambda can be called after the
            // caller's arguments have gone.
            m_api->settlePokerHand(token, handID, delta, this, std::move(reply));
        },
        std::move(done));
}

void CommunityAccountStore::refreshShuihuStatus(std::function<void()> done) {
    refreshGameStatus(shuihuSlot(), &CommunityAPI::fetchShuihuStatus, std::move(done));
}

namespace {

const QString shuihuDrawChannel = QStringLiteral("shuihu-draw");

}  // namespace

// Example: with dayKey "d" and drawsUsed 2 the key is "d/2". Presses before the collection shows 3
// draws use that same key for m_pendingRequests. Once the count moves on, a new key gives a new
// draw. Without a status an empty key is used.
QString CommunityAccountStore::shuihuDrawRequestID() {
    // A draw is asked from the day's count of draws: once the collection
    // shows one more, the next press is a new draw.
    const QString from = m_shuihuStatus ? m_shuihuStatus->dayKey + u'/' + QString::number(m_shuihuStatus->drawsUsed)
                                        : QString();
    return m_pendingRequests.requestID(accountID(), shuihuDrawChannel, from);
}

void CommunityAccountStore::drawShuihuCard(const QString& requestID,
                                           CommunityOperationCompletion<ShuihuDrawReceipt> done) {
    // The account id is taken before sending, so the request is settled under the account that
    // made it even if the session changes in the meantime.
    const QString account = accountID();
    changeGameState<ShuihuDrawReceipt>(
        shuihuSlot(),
        [this, requestID](const QString& token, CommunityCompletion<ShuihuDrawReceipt> reply) {
            m_api->drawShuihuCard(token, requestID, this, std::move(reply));
        },
        [this, account, requestID, done](CommunityOperationResult<ShuihuDrawReceipt> result) {
            // A success, or a failure the service surely did not act on, settles the request id,
            // so the next press is a new draw. An unknown outcome leaves it pending.
            if (result || !result.error().leavesOutcomeUnknown()) {
                m_pendingRequests.settle(account, shuihuDrawChannel, requestID);
                if (done) done(std::move(result));
                return;
            }
            // The draw may have been made: the collection as the service has it
            // comes first.
            refreshShuihuStatus([done, result] {
                // The caller still gets the original unknown-outcome result, but only after the
                // collection has been read again.
                if (done) done(result);
            });
        });
}
