// The account store's poker and Shuihu operations: the poker allowance and
// hand settlements, the Shuihu collection and card draws.

#include "community/service/community_account_store.h"

#include "community/service/community_api.h"

namespace {

constexpr const char* pokerUnavailableText = "牌桌积分暂时无法同步 / Poker points unavailable";
constexpr const char* settlementFailedText = "牌局结算失败 / Poker settlement failed";
constexpr const char* shuihuUnavailableText = "水浒卡册暂时无法同步 / Card collection unavailable";
constexpr const char* drawFailedText = "抽卡失败，请稍后重试 / Card draw failed";

CommunityServiceError loginRequired() {
    return CommunityServiceError::server(401, QStringLiteral("login_required"));
}

}  // namespace

void CommunityAccountStore::refreshPokerStatus(std::function<void()> done) {
    if (!m_token) {
        publish(m_pokerStatus, std::optional<PokerPointsStatus>(), &CommunityAccountStore::pokerStatusChanged);
        return later(done);
    }
    const quint64 revision = m_sessionRevision;
    const QString token = *m_token;
    publish(m_isPokerSyncing, true, &CommunityAccountStore::isPokerSyncingChanged);
    m_api->fetchPokerStatus(token, this, [this, revision, token, done](CommunityResult<PokerPointsStatus> status) {
        // A late reply of another session changes nothing, success or not.
        if (isSessionCurrent(revision, token)) {
            if (status) {
                setPointsBalance(status.value().pointsBalance);
                publish(m_pokerStatus, std::optional(status.value()), &CommunityAccountStore::pokerStatusChanged);
            } else if (status.error().endsSession()) {
                clearSession();
            } else {
                setErrorText(pokerUnavailableText);
            }
        }
        publish(m_isPokerSyncing, false, &CommunityAccountStore::isPokerSyncingChanged);
        if (done) done();
    });
}

void CommunityAccountStore::settlePokerHand(const QString& handID, qint64 delta,
                                            CommunityOperationCompletion<PokerSettlementReceipt> done) {
    if (!m_token) return later(done, CommunityOperationResult<PokerSettlementReceipt>(loginRequired()));
    const quint64 revision = m_sessionRevision;
    const QString token = *m_token;
    publish(m_isPokerSyncing, true, &CommunityAccountStore::isPokerSyncingChanged);
    m_api->settlePokerHand(token, handID, delta, this,
                           [this, revision, token, done](CommunityResult<PokerSettlementReceipt> receipt) {
        const bool current = isSessionCurrent(revision, token);
        std::optional<CommunityOperationResult<PokerSettlementReceipt>> result;
        if (receipt && current) {
            setPointsBalance(receipt.value().pointsBalance);
            publish(m_pokerStatus, std::optional(receipt.value().status()), &CommunityAccountStore::pokerStatusChanged);
            setErrorText(nullptr);
            result.emplace(receipt.value());
        } else if (receipt) {
            // Settled for a session that is gone: the hand stays pending
            // with the caller, who retries it under the same id.
            setErrorText(settlementFailedText);
            result.emplace(CommunityOperationError::cancellation());
        } else {
            if (current && receipt.error().endsSession())
                clearSession();
            else
                setErrorText(settlementFailedText);
            result.emplace(receipt.error());
        }
        publish(m_isPokerSyncing, false, &CommunityAccountStore::isPokerSyncingChanged);
        if (done) done(std::move(*result));
    });
}

void CommunityAccountStore::refreshShuihuStatus(std::function<void()> done) {
    if (!m_token) {
        publish(m_shuihuStatus, std::optional<ShuihuCollectionStatus>(), &CommunityAccountStore::shuihuStatusChanged);
        return later(done);
    }
    const quint64 revision = m_sessionRevision;
    const QString token = *m_token;
    publish(m_isShuihuSyncing, true, &CommunityAccountStore::isShuihuSyncingChanged);
    m_api->fetchShuihuStatus(token, this, [this, revision, token, done](CommunityResult<ShuihuCollectionStatus> status) {
        if (isSessionCurrent(revision, token)) {
            if (status) {
                setPointsBalance(status.value().pointsBalance);
                publish(m_shuihuStatus, std::optional(status.value()), &CommunityAccountStore::shuihuStatusChanged);
                setErrorText(nullptr);
            } else if (status.error().endsSession()) {
                clearSession();
            } else {
                setErrorText(shuihuUnavailableText);
            }
        }
        publish(m_isShuihuSyncing, false, &CommunityAccountStore::isShuihuSyncingChanged);
        if (done) done();
    });
}

void CommunityAccountStore::drawShuihuCard(const QString& requestID,
                                           CommunityOperationCompletion<ShuihuDrawReceipt> done) {
    if (!m_token) return later(done, CommunityOperationResult<ShuihuDrawReceipt>(loginRequired()));
    const quint64 revision = m_sessionRevision;
    const QString token = *m_token;
    publish(m_isShuihuSyncing, true, &CommunityAccountStore::isShuihuSyncingChanged);
    m_api->drawShuihuCard(token, requestID, this,
                          [this, revision, token, done](CommunityResult<ShuihuDrawReceipt> receipt) {
        const bool current = isSessionCurrent(revision, token);
        std::optional<CommunityOperationResult<ShuihuDrawReceipt>> result;
        if (receipt && current) {
            setPointsBalance(receipt.value().pointsBalance);
            publish(m_shuihuStatus, std::optional(receipt.value().status()), &CommunityAccountStore::shuihuStatusChanged);
            setErrorText(nullptr);
            result.emplace(receipt.value());
        } else if (receipt) {
            setErrorText(drawFailedText);
            result.emplace(CommunityOperationError::cancellation());
        } else {
            if (current && receipt.error().endsSession())
                clearSession();
            else
                setErrorText(drawFailedText);
            result.emplace(receipt.error());
        }
        publish(m_isShuihuSyncing, false, &CommunityAccountStore::isShuihuSyncingChanged);
        if (done) done(std::move(*result));
    });
}
