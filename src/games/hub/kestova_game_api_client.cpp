/*
 * Builds and sends the service's point, spider and card requests through a ServiceTransport and
 * turns each outcome into a typed result. Every public call goes through call(), which hands
 * send() the path, method, optional JSON body, bearer token and optional idempotency key, then
 * decodes the reply object with a per-endpoint decoder. send() maps transport failures, non-2xx
 * statuses and non-object bodies to API errors before any decoder sees them. Calls that take a
 * request id send an idempotency key derived from it, while the reads and the welcome claim send
 * none.
 */
#include "games/hub/kestova_game_api_client.h"

#include "community/service/service_base_address.h"
#include "community/service/service_transport.h"
#include "platform/strict_json_text.h"

#include <QJsonDocument>
#include <QUuid>

namespace {

// The reply envelopes of the collection calls.
std::optional<CardCollectionStatus> cardStatusResponse(const QJsonValue& reply) {
    // Takes the status from the reply's cards member; a missing member, or a reply that is not an
    // object, hands fromJson an undefined value, and a none from it becomes invalidResponse in
    // call().
    return CardCollectionStatus::fromJson(reply.toObject().value("cards"));
}

std::optional<CardDrawResult> cardDrawResponse(const QJsonValue& reply) {
    // Same envelope rule for a draw, under the draw member.
    return CardDrawResult::fromJson(reply.toObject().value("draw"));
}

QString collectionPath(CardCollectionKind kind) {
    // The path is points/ plus the kind's raw value; drawCard appends /draw to it.
    return QStringLiteral("points/") + cardCollectionKindRawValue(kind);
}

} // namespace

KestovaGameAPIClient::KestovaGameAPIClient()
    : KestovaGameAPIClient(ServiceBaseAddress::configured()) {}

KestovaGameAPIClient::KestovaGameAPIClient(std::optional<QUrl> baseURL)
    : m_transport(std::make_unique<ServiceTransport>(std::move(baseURL), kTimeout)) {}

KestovaGameAPIClient::~KestovaGameAPIClient() = default;

const std::optional<QUrl>& KestovaGameAPIClient::baseURL() const { return m_transport->baseURL(); }

// Lower-cased UUID text without braces, for a request that needs an id of its own.
QString KestovaGameAPIClient::newRequestID() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

void KestovaGameAPIClient::send(const QString& path, const QByteArray& method,
                                const std::optional<QJsonObject>& body, const QString& token,
                                const std::optional<QString>& idempotencyKey, QObject* context,
                                std::function<void(KestovaGameResult<QJsonValue>)> done) {
    ServiceRequest request;
    request.method = method;
    // The path is split on slashes into segments, so a leading or doubled slash would give empty
    // segments.
    request.path = path.split('/');
    request.headers.append({QByteArray("Accept"), QByteArray("application/json")});
    if (body) {
        request.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
        request.body = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    }
    // An empty token sends no Authorization header at all.
    if (!token.isEmpty())
        request.headers.append({QByteArray("Authorization"), "Bearer " + token.toUtf8()});
    if (idempotencyKey)
        request.headers.append({QByteArray("Idempotency-Key"), idempotencyKey->toUtf8()});

    // Timeouts and failures both map to network errors, while notSent maps to
    // networkBeforeSending, keeping a request that never left apart from one that may have reached
    // the service.
    m_transport->send(request, context, [done = std::move(done)](const ServiceOutcome& outcome) {
        switch (outcome.kind) {
        case ServiceOutcome::Kind::reply:
            break;
        case ServiceOutcome::Kind::timedOut:
            return done(KestovaGameAPIError::network(QStringLiteral("The request timed out.")));
        case ServiceOutcome::Kind::failed:
            return done(KestovaGameAPIError::network(outcome.failure));
        case ServiceOutcome::Kind::notSent:
            return done(KestovaGameAPIError::networkBeforeSending(outcome.failure));
        case ServiceOutcome::Kind::notHttp:
            return done(KestovaGameAPIError::invalidResponse());
        }
        // Only 2xx statuses count as success; any other status, e.g. a 404, is turned into an
        // error from its reply body by fromErrorReply.
        if (outcome.statusCode < 200 || outcome.statusCode > 299)
            return done(KestovaGameAPIError::fromErrorReply(outcome.statusCode, outcome.body));
        // A 2xx body must parse as a JSON object under the strict parser; an array, a scalar or
        // malformed text becomes invalidResponse.
        const std::optional<QJsonObject> reply = parseStrictJsonObject(outcome.body);
        if (!reply)
            return done(KestovaGameAPIError::invalidResponse());
        done(QJsonValue(*reply));
    });
}

template <typename T>
void KestovaGameAPIClient::call(const QString& path, const QByteArray& method,
                                const std::optional<QJsonObject>& body, const QString& token,
                                const std::optional<QString>& idempotencyKey, QObject* context,
                                std::function<std::optional<T>(const QJsonValue&)> decode,
                                KestovaGameCompletion<T> done) {
    send(path, method, body, token, idempotencyKey, context,
         [decode = std::move(decode), done = std::move(done)](KestovaGameResult<QJsonValue> reply) {
             // Transport and status errors pass through untouched; only a reply that decode
             // rejects becomes invalidResponse.
             if (auto* error = std::get_if<KestovaGameAPIError>(&reply))
                 return done(*error);
             std::optional<T> value = decode(std::get<QJsonValue>(reply));
             if (!value)
                 return done(KestovaGameAPIError::invalidResponse());
             done(std::move(*value));
         });
}

void KestovaGameAPIClient::spiderStatus(const QString& token, QObject* context,
                                        KestovaGameCompletion<KestovaSpiderResponse> done) {
    call<KestovaSpiderResponse>("points/spider", "GET", std::nullopt, token, std::nullopt, context,
                                KestovaSpiderResponse::fromJson, std::move(done));
}

void KestovaGameAPIClient::claimSpiderWelcome(const QString& token, QObject* context,
                                              KestovaGameCompletion<KestovaSpiderResponse> done) {
    call<KestovaSpiderResponse>("points/spider/welcome", "POST", std::nullopt, token, std::nullopt,
                                context, KestovaSpiderResponse::fromJson, std::move(done));
}

void KestovaGameAPIClient::collectionStatus(CardCollectionKind kind, const QString& token,
                                            QObject* context,
                                            KestovaGameCompletion<CardCollectionStatus> done) {
    call<CardCollectionStatus>(collectionPath(kind), "GET", std::nullopt, token, std::nullopt,
                               context, cardStatusResponse, std::move(done));
}

void KestovaGameAPIClient::drawCard(CardCollectionKind kind, const QString& token, const QString& requestID,
                                    QObject* context, KestovaGameCompletion<CardDrawResult> done) {
    const QString raw = cardCollectionKindRawValue(kind);
    // The idempotency key combines the kind's raw value with the caller's request id, so a repeat
    // with the same id for the same kind sends the same key.
    call<CardDrawResult>(collectionPath(kind) + "/draw", "POST", std::nullopt, token,
                         "kestova-" + raw + "-draw-" + requestID, context, cardDrawResponse, std::move(done));
}

void KestovaGameAPIClient::startSpider(qint64 stake, const QString& token, const QString& requestID,
                                       QObject* context, KestovaGameCompletion<KestovaSpiderResponse> done) {
    // The stake is sent as a number in the body, and the key uses a start prefix distinct from
    // that of other spider actions.
    call<KestovaSpiderResponse>("points/spider/start", "POST", QJsonObject{{"stake", stake}}, token,
                                "kestova-spider-start-" + requestID, context, KestovaSpiderResponse::fromJson,
                                std::move(done));
}

void KestovaGameAPIClient::spiderAction(const QString& path, QJsonObject body, const QString& gameID,
                                        const QString& token, const QString& requestID, QObject* context,
                                        KestovaGameCompletion<KestovaSpiderResponse> done) {
    // The game id is added to the body, replacing any gameId already in it; the body is taken by
    // value, so the caller's object is left unchanged.
    body.insert("gameId", gameID);
    call<KestovaSpiderResponse>(path, "POST", body, token, "kestova-spider-action-" + requestID, context,
                                KestovaSpiderResponse::fromJson, std::move(done));
}
