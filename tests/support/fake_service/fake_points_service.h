#pragma once

#include "support/fake_service/fake_http_server.h"
#include "support/fake_service/fake_points_state.h"

#include <QJsonObject>
#include <QObject>

// A field of a JSON request body.
struct FakeBodyField {
    enum class Type { string, integer, boolean };
    QString name;
    Type type = Type::string;
    bool required = true;
};

// What a route demands of a request before its handler runs. A request that
// breaks it is refused with a 4xx and an error code, so client faults show.
struct FakeRouteContract {
    enum class Auth {
        none,      // an Authorization field is refused
        optional,  // checked when present
        required,
    };
    Auth auth = Auth::required;
    bool idempotencyKeyRequired = false;
    // The body's fields (unknown keys are refused); absent: no body allowed.
    std::optional<QList<FakeBodyField>> body;
};

// One request that passed its route's contract.
struct FakeServiceCall {
    const FakeHttpRequest& request;
    const QHash<QString, QString>& params;
    FakePointsState& state;
    QJsonObject body;
    FakeSession* session = nullptr;  // when a valid bearer token came
    FakeAccount* account = nullptr;  // its account

    QString param(const QString& name) const { return params.value(name); }
};

// The fake points service: the whole community wire contract over real HTTP
// on 127.0.0.1, with state, idempotency, contract checks, scripted faults and
// a request log (through `server()`).
//
// Other route files add their endpoints with `route()` and keep their state
// in `state().extension<T>()`; see installCommunityRoutes() for examples.
class FakePointsService final : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<FakeHttpResponse(FakeServiceCall&)>;

    explicit FakePointsService(QObject* parent = nullptr);

    bool start() { return m_server.listen(); }
    QUrl baseURL() const { return m_server.baseURL(); }
    FakeHttpServer& server() { return m_server; }
    FakePointsState& state() { return m_state; }

    // Registers an endpoint. With `idempotencyKeyRequired`, a repeated key
    // (per route and account, whichever session sends it) returns the first
    // reply without running the handler again.
    void route(const QByteArray& method, const QString& pattern, FakeRouteContract contract, Handler handler);

    // A registered account with an open session; returns the token.
    QString signUp(const QString& username, const QString& password = QStringLiteral("password1"));

    static FakeHttpResponse ok(const QJsonObject& body);

private:
    void installCommunityRoutes();

    FakeHttpServer m_server;
    FakePointsState m_state;
    QHash<QString, FakeHttpResponse> m_idempotentReplies;
};
