/*
 * Builds each request of the community service as a Call, sends it through the ServiceTransport in
 * m_transport, and turns the outcome into a CommunityResult for the caller's completion. send maps
 * transport failures and non-2xx statuses to CommunityServiceError values. sendDecoded then
 * decodes a 2xx body into a reply envelope, and most public calls use mapped to unwrap the one
 * field callers need. Only fetchGiftHistory keeps state across requests: a shared
 * GiftHistoryGathering passed from one ledger page's completion to the next request.
 */
#include "community/service/community_api.h"

#include "community/service/community_json.h"
#include "community/service/service_base_address.h"
#include "community/service/service_transport.h"

#include <QMetaObject>
#include <QPointer>
#include <QUuid>

namespace {

// Reply envelopes that callers never see.
struct AccountEnvelope {
    // Required: r.object reads the "account" key, so a reply without it does not decode.
    CommunityAccount account;
    static AccountEnvelope fromJson(StrictJsonReader& r) { return {r.object<CommunityAccount>("account")}; }
};
// Wraps the reply key "poker"; fetchPokerStatus hands on only the inner status.
struct PokerStatusEnvelope {
    PokerPointsStatus poker;
    static PokerStatusEnvelope fromJson(StrictJsonReader& r) { return {r.object<PokerPointsStatus>("poker")}; }
};
// Wraps the reply key "settlement"; settlePokerHand hands on only the receipt.
struct PokerSettlementEnvelope {
    PokerSettlementReceipt settlement;
    static PokerSettlementEnvelope fromJson(StrictJsonReader& r) {
        return {r.object<PokerSettlementReceipt>("settlement")};
    }
};
// The collection status sits under the key "cards".
struct ShuihuStatusEnvelope {
    ShuihuCollectionStatus cards;
    static ShuihuStatusEnvelope fromJson(StrictJsonReader& r) {
        return {r.object<ShuihuCollectionStatus>("cards")};
    }
};
// Wraps the reply key "draw"; drawShuihuCard hands on only the receipt.
struct ShuihuDrawEnvelope {
    ShuihuDrawReceipt draw;
    static ShuihuDrawEnvelope fromJson(StrictJsonReader& r) { return {r.object<ShuihuDrawReceipt>("draw")}; }
};
// The list under "messages" may hold other rooms; fetchMessages filters it.
struct MessagesEnvelope {
    QList<CommunityMessage> messages;
    static MessagesEnvelope fromJson(StrictJsonReader& r) { return {r.list<CommunityMessage>("messages")}; }
};
// Shared by postMessage and reportMessage. Every field is optional, so a 2xx body with none of
// these keys still decodes.
struct MessageMutationEnvelope {
    std::optional<CommunityMessage> message;
    std::optional<qint64> pointsBalance;
    std::optional<qint64> remainingCooldown;
    std::optional<QString> error;
    static MessageMutationEnvelope fromJson(StrictJsonReader& r) {
        MessageMutationEnvelope e;
        e.message = r.optionalObject<CommunityMessage>("message");
        e.pointsBalance = r.optionalInteger("pointsBalance");
        e.remainingCooldown = r.optionalInteger("remainingCooldown");
        e.error = r.optionalString("error");
        return e;
    }
};

// The service's error code of a failed reply, or "http_" and the status.
// The code may be shown, so it is kept to one short line.
QString serverErrorCode(int statusCode, const QByteArray& body) {
    // Only a body that parses as a JSON object with a string "error" gives the service's code. A
    // 404 with an HTML body, or with {"error": 7}, falls through to "http_404".
    if (const auto object = parseStrictJsonObject(body)) {
        const QJsonValue error = object->value(QLatin1String("error"));
        if (error.isString()) return serverTextForDisplay(error.toString());
    }
    return QStringLiteral("http_%1").arg(statusCode);
}

// Carries an error through unchanged and applies map only to a value. The result type follows
// map's return type, so an AccountEnvelope result becomes a CommunityAccount result.
template <typename From, typename Map>
auto mapped(const CommunityResult<From>& result, Map map)
    -> CommunityResult<std::invoke_result_t<Map, const From&>> {
    if (!result) return result.error();
    return map(result.value());
}

// The queued invocation makes the completion run later from the event loop, not inside the
// caller's stack. Qt drops it if context is destroyed before it runs.
template <typename T>
void deliverLater(QObject* context, CommunityCompletion<T> done, CommunityResult<T> result) {
    QMetaObject::invokeMethod(
        context, [done = std::move(done), result = std::move(result)] { done(result); },
        Qt::QueuedConnection);
}

}  // namespace

// Only method and path lack defaults, so calls can be built as Call{"GET", {"account"}} and the
// other fields filled in as needed.
struct CommunityAPI::Call {
    QByteArray method;
    QStringList path;
    QList<std::pair<QString, QString>> query = {};
    std::optional<QString> token = std::nullopt;
    std::optional<QString> idempotencyKey = std::nullopt;
    std::optional<QByteArray> body = std::nullopt;
};

// Shared state of one gift-history gathering. It is held by shared_ptr and captured by each page's
// completion, so it lives until the last page is answered.
struct CommunityAPI::GiftHistoryGathering {
    QString token;
    qint64 limit = 0;
    int pagesLeft = 0;
    std::optional<QString> cursor;
    QList<CommunityLedgerEntry> entries;
    // A QPointer, so gatherGiftPage can see that the context was destroyed between pages and stop.
    QPointer<QObject> context;
    CommunityCompletion<QList<CommunityLedgerEntry>> done;
};

// Delegates to the second constructor with the configured address and requestTimeout.
CommunityAPI::CommunityAPI(QObject* parent)
    : CommunityAPI(ServiceBaseAddress::configured(), requestTimeout, parent) {}

CommunityAPI::CommunityAPI(std::optional<QUrl> baseURL, std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent), m_transport(new ServiceTransport(std::move(baseURL), timeout, this)) {}

CommunityAPI::~CommunityAPI() = default;

std::optional<QUrl> CommunityAPI::baseURL() const {
    return m_transport->baseURL();
}

QString CommunityAPI::newLowercasedUUID() {
    // WithoutBraces drops the surrounding {}, and toLower makes the hex digits lower-case.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

void CommunityAPI::send(const Call& call, QObject* context, CommunityCompletion<QByteArray> done) {
    ServiceRequest request;
    request.method = call.method;
    request.path = call.path;
    request.query = call.query;
    // These three headers go on every request; the others below depend on what the Call carries.
    request.headers = {{"Accept", "application/json"}, {"Cache-Control", "no-store"}, {"Pragma", "no-cache"}};
    // Content-Type is declared only when there is a body, so GET calls and the body-less shuihu
    // draw send none.
    if (call.body) request.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
    if (call.token) request.headers.append({QByteArray("Authorization"), "Bearer " + call.token->toUtf8()});
    if (call.idempotencyKey)
        request.headers.append({QByteArray("Idempotency-Key"), call.idempotencyKey->toUtf8()});
    request.body = call.body;

    // The completion receives each transport outcome kind exactly once. Only the reply kind goes
    // on to the status check below.
    m_transport->send(request, context, [done = std::move(done)](const ServiceOutcome& outcome) {
        switch (outcome.kind) {
        case ServiceOutcome::Kind::timedOut:
            return done(CommunityServiceError::requestTimedOut());
        case ServiceOutcome::Kind::failed:
            return done(CommunityServiceError::transport(outcome.failure));
        case ServiceOutcome::Kind::notSent:
            return done(CommunityServiceError::transportBeforeSending(outcome.failure));
        case ServiceOutcome::Kind::notHttp:
            return done(CommunityServiceError::invalidResponse());
        case ServiceOutcome::Kind::reply:
            break;
        }
        // Any status from 200 through 299 counts as success. For example, 409 with
        // {"error":"busy"} becomes server(409, the displayed "busy").
        if (outcome.statusCode < 200 || outcome.statusCode > 299)
            return done(CommunityServiceError::server(outcome.statusCode,
                                                      serverErrorCode(outcome.statusCode, outcome.body)));
        // A 2xx body goes on raw; decoding is left to sendDecoded.
        done(outcome.body);
    });
}

template <typename T>
void CommunityAPI::sendDecoded(const Call& call, QObject* context, CommunityCompletion<T> done) {
    // Transport and server errors pass through undecoded. Only a 2xx body reaches
    // CommunityJson::decode, whose result goes to done as it is.
    send(call, context, [done = std::move(done)](CommunityResult<QByteArray> body) {
        if (!body) return done(body.error());
        done(CommunityJson::decode<T>(body.value()));
    });
}

void CommunityAPI::authenticate(const CommunityPasswordCredential& credential, bool registering,
                                QObject* context, CommunityCompletion<SessionEnvelope> done) {
    // The registering flag only picks the last path segment; body and decoding are the same for
    // both.
    Call call{"POST", {"auth", "password", registering ? "register" : "login"}};
    call.body = CommunityJson::compact(credential.toJson());
    sendDecoded<SessionEnvelope>(call, context, std::move(done));
}

void CommunityAPI::fetchAccount(const QString& token, QObject* context,
                                CommunityCompletion<CommunityAccount> done) {
    Call call{"GET", {"account"}};
    call.token = token;
    // Unwraps the "account" field so callers get the account directly; updateProfile does the
    // same.
    sendDecoded<AccountEnvelope>(call, context, [done = std::move(done)](CommunityResult<AccountEnvelope> r) {
        done(mapped(r, [](const AccountEnvelope& e) { return e.account; }));
    });
}

void CommunityAPI::updateProfile(const QString& token, const QString& nickname, bool leaderboardVisible,
                                 QObject* context, CommunityCompletion<CommunityAccount> done) {
    Call call{"PUT", {"account", "profile"}};
    call.token = token;
    // Both profile fields are always sent, so the reply reflects a full replacement of these two
    // values.
    call.body = CommunityJson::compact({{"nickname", nickname}, {"leaderboardVisible", leaderboardVisible}});
    sendDecoded<AccountEnvelope>(call, context, [done = std::move(done)](CommunityResult<AccountEnvelope> r) {
        done(mapped(r, [](const AccountEnvelope& e) { return e.account; }));
    });
}

void CommunityAPI::logout(const QString& token, QObject* context, std::function<void()> done) {
    Call call{"POST", {"auth", "logout"}};
    call.token = token;
    // Whatever the reply, the session is over as far as this client knows.
    send(call, context ? context : this, [done = std::move(done)](const CommunityResult<QByteArray>&) {
        if (done) done();
    });
}

void CommunityAPI::heartbeat(const QString& token, qint64 leaseVersion, QObject* context,
                             CommunityCompletion<HeartbeatEnvelope> done) {
    Call call{"POST", {"points", "heartbeat"}};
    call.token = token;
    // A fresh UUID per call gives every heartbeat its own key, unlike the poker and gift keys,
    // which come from caller ids.
    call.idempotencyKey = QStringLiteral("brannock-heartbeat-") + newLowercasedUUID();
    call.body = CommunityJson::compact({{"leaseVersion", leaseVersion}});
    sendDecoded<HeartbeatEnvelope>(call, context, std::move(done));
}

void CommunityAPI::stopHeartbeat(const QString& token, qint64 leaseVersion, QObject* context,
                                 std::function<void()> done) {
    // No idempotency key is set here, unlike heartbeat. The outcome is ignored as in logout.
    Call call{"POST", {"points", "heartbeat", "stop"}};
    call.token = token;
    call.body = CommunityJson::compact({{"leaseVersion", leaseVersion}});
    send(call, context ? context : this, [done = std::move(done)](const CommunityResult<QByteArray>&) {
        if (done) done();
    });
}

void CommunityAPI::fetchPokerStatus(const QString& token, QObject* context,
                                    CommunityCompletion<PokerPointsStatus> done) {
    Call call{"GET", {"points", "poker"}};
    call.token = token;
    sendDecoded<PokerStatusEnvelope>(call, context,
                                     [done = std::move(done)](CommunityResult<PokerStatusEnvelope> r) {
                                         done(mapped(r, [](const PokerStatusEnvelope& e) { return e.poker; }));
                                     });
}

void CommunityAPI::settlePokerHand(const QString& token, const QString& handID, qint64 delta,
                                   QObject* context, CommunityCompletion<PokerSettlementReceipt> done) {
    Call call{"POST", {"points", "poker", "settle"}};
    call.token = token;
    // The key depends only on handID, so resending a hand reuses it regardless of delta.
    call.idempotencyKey = QStringLiteral("brannock-poker-") + handID;
    call.body = CommunityJson::compact({{"handId", handID}, {"delta", delta}});
    sendDecoded<PokerSettlementEnvelope>(
        call, context, [done = std::move(done)](CommunityResult<PokerSettlementEnvelope> r) {
            done(mapped(r, [](const PokerSettlementEnvelope& e) { return e.settlement; }));
        });
}

void CommunityAPI::fetchShuihuStatus(const QString& token, QObject* context,
                                     CommunityCompletion<ShuihuCollectionStatus> done) {
    Call call{"GET", {"points", "shuihu"}};
    call.token = token;
    sendDecoded<ShuihuStatusEnvelope>(call, context,
                                      [done = std::move(done)](CommunityResult<ShuihuStatusEnvelope> r) {
                                          done(mapped(r, [](const ShuihuStatusEnvelope& e) { return e.cards; }));
                                      });
}

void CommunityAPI::drawShuihuCard(const QString& token, const QString& requestID, QObject* context,
                                  CommunityCompletion<ShuihuDrawReceipt> done) {
    Call call{"POST", {"points", "shuihu", "draw"}};
    call.token = token;
    // The draw sends no body, so send adds no Content-Type for it.
    call.idempotencyKey = QStringLiteral("tamsel-shuihu-") + requestID;
    sendDecoded<ShuihuDrawEnvelope>(call, context,
                                    [done = std::move(done)](CommunityResult<ShuihuDrawEnvelope> r) {
                                        done(mapped(r, [](const ShuihuDrawEnvelope& e) { return e.draw; }));
                                    });
}

void CommunityAPI::fetchLedger(const QString& token, qint64 limit, const std::optional<QString>& cursor,
                               QObject* context, CommunityCompletion<LedgerEnvelope> done) {
    Call call{"GET", {"points", "ledger"}};
    // The limit is always sent; the cursor is appended only when given, after the limit.
    call.query = {{"limit", QString::number(limit)}};
    if (cursor) call.query.append({"cursor", *cursor});
    call.token = token;
    sendDecoded<LedgerEnvelope>(call, context, std::move(done));
}

void CommunityAPI::fetchGiftHistory(const QString& token, qint64 limit, int maxPages, QObject* context,
                                    CommunityCompletion<QList<CommunityLedgerEntry>> done) {
    // All fields are set before the first page so that every later step can read them from the
    // shared state.
    auto gathering = std::make_shared<GiftHistoryGathering>();
    gathering->token = token;
    gathering->limit = limit;
    gathering->pagesLeft = maxPages;
    gathering->context = context ? context : this;
    gathering->done = std::move(done);
    // With no pages allowed, an empty list is delivered through deliverLater, so even this case
    // never completes before the call returns.
    if (maxPages <= 0) {
        deliverLater(context ? context : this, std::move(gathering->done),
                     CommunityResult<QList<CommunityLedgerEntry>>({}));
        return;
    }
    gatherGiftPage(std::move(gathering));
}

void CommunityAPI::gatherGiftPage(std::shared_ptr<GiftHistoryGathering> g) {
    // Once the context is gone no further page is asked for, and done is never called.
    if (!g->context) return;
    // Decremented before the request, so pagesLeft counts pages still allowed after this one.
    --g->pagesLeft;
    // Pages are always asked for in full: gifts are only part of the ledger.
    fetchLedger(g->token, 100, g->cursor, g->context, [this, g](CommunityResult<LedgerEnvelope> page) {
        // An error on any page ends the gathering with that error, and the gifts collected so far
        // are discarded.
        if (!page) return g->done(page.error());
        for (const CommunityLedgerEntry& entry : page.value().entries)
            if (entry.isGift()) g->entries.append(entry);
        const bool enough = g->entries.size() >= g->limit;
        // For example, limit 5 and maxPages 3: page one yields 2 gifts (pagesLeft 2) and page two
        // 2 more (pagesLeft 1). Page three brings the count to 7 and pagesLeft to 0, so the list
        // is cut to 5 and delivered.
        if (enough || !page.value().nextCursor || g->pagesLeft <= 0) {
            if (g->entries.size() > g->limit) g->entries.resize(g->limit);
            return g->done(g->entries);
        }
        g->cursor = page.value().nextCursor;
        // Recursion only schedules the next request; the stack unwinds between pages because each
        // page completes asynchronously.
        gatherGiftPage(g);
    });
}

void CommunityAPI::sendGift(const QString& token, const QString& recipientNickname, CommunityGiftType giftType,
                            std::optional<qint64> points, std::optional<qint64> cardID,
                            const QString& requestID, QObject* context, CommunityCompletion<GiftEnvelope> done) {
    Call call{"POST", {"points", "gifts"}};
    call.token = token;
    call.idempotencyKey = QStringLiteral("brannock-gift-") + requestID;
    // Only the present optional fields are inserted, so an absent points or cardID leaves its key
    // out of the body.
    QJsonObject body{{"recipientNickname", recipientNickname}, {"giftType", rawValue(giftType)}};
    if (points) body.insert("points", *points);
    if (cardID) body.insert("cardId", *cardID);
    call.body = CommunityJson::compact(body);
    sendDecoded<GiftEnvelope>(call, context, std::move(done));
}

void CommunityAPI::fetchLeaderboard(const std::optional<QString>& token, QObject* context,
                                    CommunityCompletion<LeaderboardEnvelope> done) {
    Call call{"GET", {"leaderboard"}};
    // An empty optional leaves call.token empty, so send adds no Authorization header.
    call.token = token;
    sendDecoded<LeaderboardEnvelope>(call, context, std::move(done));
}

void CommunityAPI::fetchMessages(const QString& room, QObject* context,
                                 CommunityCompletion<QList<CommunityMessage>> done) {
    Call call{"GET", {"messages"}};
    call.query = {{"room", room}};
    // room is captured by value so the filter below can compare against it after fetchMessages
    // returns.
    sendDecoded<MessagesEnvelope>(call, context, [room, done = std::move(done)](CommunityResult<MessagesEnvelope> r) {
        done(mapped(r, [&room](const MessagesEnvelope& e) {
            QList<CommunityMessage> inRoom;
            for (const CommunityMessage& m : e.messages)
                if (m.roomId == room) inRoom.append(m);
            return inRoom;
        }));
    });
}

void CommunityAPI::postMessage(const QString& token, const QString& text, const QString& requestID,
                               QObject* context, CommunityCompletion<PostedMessage> done) {
    Call call{"POST", {"messages"}};
    call.token = token;
    // The caller's requestID is used as the key as it is, with no prefix.
    call.idempotencyKey = requestID;
    // The room is always messageRoom, whatever room the caller fetched.
    call.body = CommunityJson::compact({{"roomId", QLatin1String(messageRoom)}, {"text", text}});
    sendDecoded<MessageMutationEnvelope>(
        call, context, [done = std::move(done)](CommunityResult<MessageMutationEnvelope> r) {
            if (!r) return done(r.error());
            const MessageMutationEnvelope& e = r.value();
            // A success reply without the message is a refusal in disguise.
            if (!e.message)
                return done(CommunityServiceError::server(500, e.error.value_or(QStringLiteral("send_failed"))));
            done(PostedMessage{*e.message, e.pointsBalance});
        });
}

void CommunityAPI::reportMessage(const QString& id, CommunityReportReason reason, const QString& reporterID,
                                 QObject* context, CommunityCompletion<void> done) {
    Call call{"POST", {"messages", id, "reports"}};
    call.body = CommunityJson::compact({{"reporterId", reporterID}, {"reason", rawValue(reason)}});
    sendDecoded<MessageMutationEnvelope>(
        call, context, [done = std::move(done)](CommunityResult<MessageMutationEnvelope> r) {
            // The envelope is decoded only for its success; any error, including a decode failure,
            // is passed on.
            done(r ? CommunityResult<void>() : CommunityResult<void>(r.error()));
        });
}

CommunityAPI::SessionEnvelope CommunityAPI::SessionEnvelope::fromJson(StrictJsonReader& r) {
    SessionEnvelope e;
    // Both fields are required, so a reply lacking either the token or the account fails to
    // decode.
    e.sessionToken = r.string("sessionToken");
    e.account = r.object<CommunityAccount>("account");
    return e;
}

// All three integers are required.
CommunityAPI::HeartbeatEnvelope CommunityAPI::HeartbeatEnvelope::fromJson(StrictJsonReader& r) {
    HeartbeatEnvelope e;
    e.pointsBalance = r.integer("pointsBalance");
    e.activeSeconds = r.integer("activeSeconds");
    e.leaseVersion = r.integer("leaseVersion");
    return e;
}

CommunityAPI::LedgerEnvelope CommunityAPI::LedgerEnvelope::fromJson(StrictJsonReader& r) {
    LedgerEnvelope e;
    e.entries = r.list<CommunityLedgerEntry>("entries");
    // An absent nextCursor marks the last page and ends gatherGiftPage's loop.
    e.nextCursor = r.optionalString("nextCursor");
    return e;
}

CommunityAPI::GiftEnvelope CommunityAPI::GiftEnvelope::fromJson(StrictJsonReader& r) {
    GiftEnvelope e;
    e.gift = r.object<CommunityGiftReceipt>("gift");
    // The "cards" key may be absent, so a reply without it still decodes.
    e.cards = r.optionalObject<ShuihuCollectionStatus>("cards");
    return e;
}

CommunityAPI::LeaderboardEnvelope CommunityAPI::LeaderboardEnvelope::fromJson(StrictJsonReader& r) {
    LeaderboardEnvelope e;
    e.entries = r.list<CommunityLeaderboardEntry>("entries");
    // "me" is optional; a reply without it leaves me empty.
    e.me = r.optionalObject<CommunityLeaderboardEntry>("me");
    return e;
}
