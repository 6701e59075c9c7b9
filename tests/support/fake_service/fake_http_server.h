#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <utility>

class QTcpSocket;

// One request as it arrived on the wire.
struct FakeHttpRequest {
    QByteArray method;
    QByteArray target;       // the request target exactly as sent
    QByteArray path;         // the target without its query, still encoded
    QStringList segments;    // the path split at "/" and then decoded
    QByteArray rawQuery;
    QList<std::pair<QString, QString>> query;  // decoded, in order
    QList<std::pair<QByteArray, QByteArray>> headers;  // in order, as sent
    QByteArray body;

    bool hasHeader(const QByteArray& name) const;
    // The first value of a header, compared without case; empty when absent.
    QByteArray header(const QByteArray& name) const;
    // Header names in the order they came.
    QList<QByteArray> headerNames() const;
    std::optional<QString> queryValue(const QString& name) const;
};

struct FakeHttpResponse {
    int status = 200;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;  // besides length and type
    QByteArray contentType = "application/json";

    static FakeHttpResponse json(int status, const QByteArray& body);
    // {"error": code}
    static FakeHttpResponse error(int status, const QString& code);
};

// A scripted misbehaviour of one route.
struct FakeFault {
    enum class Kind {
        reply,      // answer with `response` instead of running the route
        truncated,  // run the route, then send half its body and close
        delayed,    // run the route, answer after `delayMs`
        dropped,    // close the connection without answering
        appliedThenDropped,  // run the route, then close without answering
        endless,    // answer 200 with a body that never ends
        trickle,    // answer 200 with a long body, one byte every `delayMs`
        carriedOutLater,  // close without answering; run the route later (see carriedOutBefore)
    };
    Kind kind = Kind::reply;
    FakeHttpResponse response;
    int delayMs = 0;
    // For `carriedOutLater`: the request that makes the route run.
    QByteArray laterMethod;
    QString laterPath;

    static FakeFault status(int status, const QString& errorCode);
    static FakeFault reply(int status, const QByteArray& body, const QByteArray& contentType = "application/json");
    static FakeFault malformedBody();
    static FakeFault truncatedBody();
    static FakeFault delay(int ms);
    static FakeFault drop();
    // The request is carried out; its reply never arrives.
    static FakeFault applyThenDrop();
    // The request is carried out late, as by a busy service that gets to it
    // after the client gave up: its connection is closed at once without an
    // answer, and its route runs just before that of the next request to
    // `method` and `path` (so that request already sees its effect).
    static FakeFault carriedOutBefore(const QByteArray& method, const QString& path);
    // Replies that would fill the client's memory or outlast its deadline;
    // the route is not run. They stop when the client closes the connection.
    static FakeFault endlessBody();
    static FakeFault trickle(int intervalMs);
    static FakeFault redirect(int status, const QByteArray& location);
};

// Qt sends a request again when a kept-alive connection closes before any
// reply came; a lost reply scripted this many times meets every attempt of
// one request (clear the faults after it).
inline constexpr int kEveryAttempt = 5;

// A small HTTP/1.1 server on 127.0.0.1 with a random port: routes by method
// and path pattern, scripted faults, and a log of every request.
//
// Patterns are paths relative to the base path, with "{name}" for a whole
// segment: "messages/{id}/reports". Parameters arrive decoded.
class FakeHttpServer final : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<FakeHttpResponse(const FakeHttpRequest&, const QHash<QString, QString>& params)>;

    explicit FakeHttpServer(QString basePath = QStringLiteral("/markets"), QObject* parent = nullptr);
    ~FakeHttpServer() override;

    bool listen();
    quint16 port() const;
    // "http://127.0.0.1:<port>" followed by the base path.
    QUrl baseURL() const;

    // A later route for the same method and pattern replaces the earlier one.
    void route(const QByteArray& method, const QString& pattern, Handler handler);

    // The next `times` requests to `method` and `path` (relative to the base
    // path, without query, e.g. "points/heartbeat") meet the fault.
    void scriptFault(const QByteArray& method, const QString& path, FakeFault fault, int times = 1);
    void clearFaults();

    const QList<FakeHttpRequest>& requests() const { return m_log; }
    // Logged requests to `path` (relative, without query) by `method`.
    QList<FakeHttpRequest> requestsTo(const QByteArray& method, const QString& path) const;
    void clearLog() { m_log.clear(); }

    // Connections accepted so far, for tests of connection handling.
    int connectionCount() const { return m_connectionCount; }
    // Requests the server is done answering: a reply sent (whole or cut
    // off), a connection dropped, or a delayed reply whose time came after
    // the client had left. Endless and trickling replies never count.
    int answeredRequests() const { return m_answeredRequests; }
    // Body bytes sent by endless and trickling replies, and how many of those
    // replies are still being sent (until the client closes the connection).
    qint64 streamedBytes() const { return m_streamedBytes; }
    int activeStreams() const { return m_activeStreams; }

signals:
    void requestReceived(const FakeHttpRequest& request);

private:
    struct Route;
    struct ScriptedFault;
    struct HeldRequest;
    class Connection;

    void handle(Connection* connection, FakeHttpRequest request);
    FakeHttpResponse dispatch(const FakeHttpRequest& request);
    QString relativePath(const FakeHttpRequest& request) const;
    // Runs the routes of held requests that wait for a request to `method`
    // and `path`, in the order they came.
    void carryOutHeldBefore(const QByteArray& method, const QString& path);

    QString m_basePath;
    QTcpServer m_server;
    QList<Route> m_routes;
    QList<ScriptedFault> m_faults;
    QList<HeldRequest> m_held;
    QList<FakeHttpRequest> m_log;
    int m_connectionCount = 0;
    int m_answeredRequests = 0;
    qint64 m_streamedBytes = 0;
    int m_activeStreams = 0;
};
