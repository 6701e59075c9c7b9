#pragma once

#include "community/service/community_records.h"
#include "community/service/community_result.h"
#include "community/service/shuihu_records.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ServiceTransport;
struct ServiceRequest;
class StrictJsonReader;

// The client of the points community service: every operation of its JSON
// wire contract over the safe ServiceTransport.
//
// Each call is asynchronous: its completion runs once on the thread of the
// `context` object (the main thread for the stores; the client itself when
// none is given), never before the call returns, and is dropped when
// `context` is destroyed first. Calls may run
// side by side; the client keeps no state between them and never retries.
// Tokens are arguments of each call and are sent only as bearer tokens.
class CommunityAPI final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds requestTimeout{8000};
    static constexpr const char* messageRoom = "brannock";

    // The configured service address (see ServiceBaseAddress), 8 s time-out.
    explicit CommunityAPI(QObject* parent = nullptr);
    // Another base address and time-out, for tests; the address must still
    // be https, or http on a loopback host.
    CommunityAPI(std::optional<QUrl> baseURL, std::chrono::milliseconds timeout,
                 QObject* parent = nullptr);
    ~CommunityAPI() override;

    std::optional<QUrl> baseURL() const;

    struct SessionEnvelope {
        QString sessionToken;
        CommunityAccount account;
        static SessionEnvelope fromJson(StrictJsonReader& reader);
    };
    struct HeartbeatEnvelope {
        qint64 pointsBalance = 0;
        qint64 activeSeconds = 0;
        qint64 leaseVersion = 0;
        static HeartbeatEnvelope fromJson(StrictJsonReader& reader);
    };
    struct LedgerEnvelope {
        QList<CommunityLedgerEntry> entries;
        std::optional<QString> nextCursor;
        static LedgerEnvelope fromJson(StrictJsonReader& reader);
    };
    struct GiftEnvelope {
        CommunityGiftReceipt gift;
        std::optional<ShuihuCollectionStatus> cards;
        static GiftEnvelope fromJson(StrictJsonReader& reader);
    };
    struct LeaderboardEnvelope {
        QList<CommunityLeaderboardEntry> entries;
        std::optional<CommunityLeaderboardEntry> me;
        static LeaderboardEnvelope fromJson(StrictJsonReader& reader);
    };
    // What a successful post returns.
    struct PostedMessage {
        CommunityMessage message;
        std::optional<qint64> pointsBalance;
    };

    // POST auth/password/register or auth/password/login, without a token.
    void authenticate(const CommunityPasswordCredential& credential, bool registering,
                      QObject* context, CommunityCompletion<SessionEnvelope> done);
    // GET account.
    void fetchAccount(const QString& token, QObject* context,
                      CommunityCompletion<CommunityAccount> done);
    // PUT account/profile.
    void updateProfile(const QString& token, const QString& nickname, bool leaderboardVisible,
                       QObject* context, CommunityCompletion<CommunityAccount> done);
    // POST auth/logout. Never fails; `done` (optional) runs when it is over.
    void logout(const QString& token, QObject* context = nullptr, std::function<void()> done = {});
    // POST points/heartbeat with a new "brannock-heartbeat-" key.
    void heartbeat(const QString& token, qint64 leaseVersion, QObject* context,
                   CommunityCompletion<HeartbeatEnvelope> done);
    // POST points/heartbeat/stop. Never fails; the reply is thrown away.
    void stopHeartbeat(const QString& token, qint64 leaseVersion, QObject* context = nullptr,
                       std::function<void()> done = {});
    // GET points/poker.
    void fetchPokerStatus(const QString& token, QObject* context,
                          CommunityCompletion<PokerPointsStatus> done);
    // POST points/poker/settle with the key "brannock-poker-" + handID, the
    // same for every attempt at one hand.
    void settlePokerHand(const QString& token, const QString& handID, qint64 delta,
                         QObject* context, CommunityCompletion<PokerSettlementReceipt> done);
    // GET points/shuihu.
    void fetchShuihuStatus(const QString& token, QObject* context,
                           CommunityCompletion<ShuihuCollectionStatus> done);
    // POST points/shuihu/draw, no body, key "tamsel-shuihu-" + requestID.
    void drawShuihuCard(const QString& token, const QString& requestID, QObject* context,
                        CommunityCompletion<ShuihuDrawReceipt> done);
    // GET points/ledger?limit=…[&cursor=…].
    void fetchLedger(const QString& token, qint64 limit, const std::optional<QString>& cursor,
                     QObject* context, CommunityCompletion<LedgerEnvelope> done);
    // Gift entries ("gift_…") gathered from up to `maxPages` ledger pages of
    // 100, one page after another; the first `limit` of them.
    void fetchGiftHistory(const QString& token, qint64 limit, int maxPages, QObject* context,
                          CommunityCompletion<QList<CommunityLedgerEntry>> done);
    // POST points/gifts with the key "brannock-gift-" + requestID. A points
    // gift gives `points`, a card gift `cardID`; the other stays absent.
    void sendGift(const QString& token, const QString& recipientNickname, CommunityGiftType giftType,
                  std::optional<qint64> points, std::optional<qint64> cardID,
                  const QString& requestID, QObject* context, CommunityCompletion<GiftEnvelope> done);
    // GET leaderboard, with the bearer only when a token is given.
    void fetchLeaderboard(const std::optional<QString>& token, QObject* context,
                          CommunityCompletion<LeaderboardEnvelope> done);
    // GET messages?room=…; only the messages of that room, in reply order.
    void fetchMessages(const QString& room, QObject* context,
                       CommunityCompletion<QList<CommunityMessage>> done);
    // POST messages to the room "brannock" with the key `requestID` (a new
    // lowercased UUID for each new post).
    void postMessage(const QString& token, const QString& text, const QString& requestID, QObject* context,
                     CommunityCompletion<PostedMessage> done);
    // POST messages/<id>/reports, without token or key.
    void reportMessage(const QString& id, CommunityReportReason reason, const QString& reporterID,
                       QObject* context, CommunityCompletion<void> done);

    // A new random UUID in lower-case text form.
    static QString newLowercasedUUID();

private:
    struct Call;
    struct GiftHistoryGathering;
    // The one routine that reaches the network: a 2xx body, or the error.
    void send(const Call& call, QObject* context, CommunityCompletion<QByteArray> done);
    template <typename T>
    void sendDecoded(const Call& call, QObject* context, CommunityCompletion<T> done);
    void gatherGiftPage(std::shared_ptr<GiftHistoryGathering> gathering);

    ServiceTransport* m_transport;
};
