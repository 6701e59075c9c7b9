#pragma once

#include "games/hub/card_collection.h"
#include "games/hub/kestova_game_api_error.h"
#include "games/hub/kestova_game_records.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QObject;
class ServiceTransport;
struct ServiceRequest;

template <typename T>
using KestovaGameResult = std::variant<T, KestovaGameAPIError>;
// Called once, on the thread of the context object given with the call, never
// before the call returns, and not at all once that object is destroyed.
template <typename T>
using KestovaGameCompletion = std::function<void(KestovaGameResult<T>)>;

// The client of the games endpoints of the points service: spider status,
// welcome grant, start, deal, undo and move, and the status and draw of a card
// collection. Each call is one request with a JSON reply on the shared safe
// transport (same base address as the community client, 20 s time-out, no
// redirects). It keeps no state between calls and never retries; every
// state-changing call carries an idempotency key made of its request id.
class KestovaGameAPIClient final {
public:
    static constexpr std::chrono::seconds kTimeout{20};

    // The service's base address by default; tests pass a loopback one.
    KestovaGameAPIClient();
    explicit KestovaGameAPIClient(std::optional<QUrl> baseURL);
    ~KestovaGameAPIClient();
    KestovaGameAPIClient(const KestovaGameAPIClient&) = delete;
    KestovaGameAPIClient& operator=(const KestovaGameAPIClient&) = delete;

    // Absent when the configured address is not allowed (every call then
    // fails with `network` before anything is sent).
    const std::optional<QUrl>& baseURL() const;

    void spiderStatus(const QString& token, QObject* context,
                      KestovaGameCompletion<KestovaSpiderResponse> done);
    void claimSpiderWelcome(const QString& token, QObject* context,
                            KestovaGameCompletion<KestovaSpiderResponse> done);
    void collectionStatus(CardCollectionKind kind, const QString& token, QObject* context,
                          KestovaGameCompletion<CardCollectionStatus> done);
    // The state-changing calls take the request id their idempotency key ends
    // with: a new lowercased UUID for each new request, the same one again
    // for a request whose outcome was unknown (see PendingRequestIDs).
    void drawCard(CardCollectionKind kind, const QString& token, const QString& requestID, QObject* context,
                  KestovaGameCompletion<CardDrawResult> done);
    void startSpider(qint64 stake, const QString& token, const QString& requestID, QObject* context,
                     KestovaGameCompletion<KestovaSpiderResponse> done);
    // `path` is "points/spider/deal", "points/spider/undo" or
    // "points/spider/move"; the body's "gameId" is set to `gameID`.
    void spiderAction(const QString& path, QJsonObject body, const QString& gameID,
                      const QString& token, const QString& requestID, QObject* context,
                      KestovaGameCompletion<KestovaSpiderResponse> done);

    // A new lowercased UUID.
    static QString newRequestID();

private:
    void send(const QString& path, const QByteArray& method, const std::optional<QJsonObject>& body,
              const QString& token, const std::optional<QString>& idempotencyKey, QObject* context,
              std::function<void(KestovaGameResult<QJsonValue>)> done);
    template <typename T>
    void call(const QString& path, const QByteArray& method, const std::optional<QJsonObject>& body,
              const QString& token, const std::optional<QString>& idempotencyKey, QObject* context,
              std::function<std::optional<T>(const QJsonValue&)> decode,
              KestovaGameCompletion<T> done);

    std::unique_ptr<ServiceTransport> m_transport;
};
