/*
 * Serves HTTP/1.1 on the loopback interface for tests. Each accepted socket gets a Connection that
 * buffers bytes until a full head and body have arrived, parses them into a FakeHttpRequest and
 * passes it to FakeHttpServer::handle. handle logs the request, takes at most one matching
 * scripted fault, runs any held requests that wait for this method and path, and then either
 * answers through dispatch or misbehaves as the fault says. dispatch matches registered routes
 * newest first. A busy flag on the Connection keeps a second request on the same socket unread
 * until the first is answered, and the server's counters let tests see connections, answers and
 * streamed bytes.
 */
#include "support/fake_service/fake_http_server.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// A head whose blank line has not appeared within 64 KiB is refused with 431. A declared
// Content-Length above 1 MiB is refused with 413 before any body is read.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
constexpr qsizetype kMaxBodyBytes = 1024 * 1024;

// Any status not listed gets the generic phrase "Status". Only the number is meaningful to the
// client; the phrase just completes the status line.
QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 409: return "Conflict";
    case 413: return "Content Too Large";
    case 415: return "Unsupported Media Type";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Skips the first part, which is the empty text before the leading slash. Each part is decoded
// only after the split, so an encoded "%2F" stays inside its segment. Example:
// "/markets/messages/a%2Fb" gives ["markets", "messages", "a/b"]. A trailing slash yields a final
// empty segment.
QStringList splitSegments(const QByteArray& path) {
    QStringList segments;
    const QList<QByteArray> parts = path.split('/');
    for (qsizetype i = 1; i < parts.size(); ++i) segments.append(QUrl::fromPercentEncoding(parts[i]));
    return segments;
}

}  // namespace

// Header lookups scan in arrival order and compare names without case, so "content-type" finds
// "Content-Type".
bool FakeHttpRequest::hasHeader(const QByteArray& name) const {
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QByteArray FakeHttpRequest::header(const QByteArray& name) const {
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

QList<QByteArray> FakeHttpRequest::headerNames() const {
    QList<QByteArray> names;
    for (const auto& [n, v] : headers) names.append(n);
    return names;
}

// Query names compare exactly, with case, and the first occurrence wins. A name sent without "="
// yields an empty string, not nullopt.
std::optional<QString> FakeHttpRequest::queryValue(const QString& name) const {
    for (const auto& [n, v] : query)
        if (n == name) return v;
    return std::nullopt;
}

// contentType keeps its "application/json" default and no extra headers are set.
FakeHttpResponse FakeHttpResponse::json(int status, const QByteArray& body) {
    FakeHttpResponse r;
    r.status = status;
    r.body = body;
    return r;
}

// Example: error(404, "not_found") has the compact body {"error":"not_found"}.
FakeHttpResponse FakeHttpResponse::error(int status, const QString& code) {
    return json(status, QJsonDocument(QJsonObject{{"error", code}}).toJson(QJsonDocument::Compact));
}

FakeFault FakeFault::status(int status, const QString& errorCode) {
    FakeFault f;
    f.response = FakeHttpResponse::error(status, errorCode);
    return f;
}

FakeFault FakeFault::reply(int status, const QByteArray& body, const QByteArray& contentType) {
    FakeFault f;
    f.response = FakeHttpResponse::json(status, body);
    f.response.contentType = contentType;
    return f;
}

// Sends a 200 whose JSON stops in the middle of an object, so the status looks fine but parsing
// fails.
FakeFault FakeFault::malformedBody() {
    return reply(200, "{\"account\": {\"id\": \"a1\", ");
}

namespace {

// delayMs serves both as the delay of a delayed reply and as the tick interval of a trickle. The
// response member keeps its default and is ignored by these kinds.
FakeFault faultOfKind(FakeFault::Kind kind, int delayMs = 0) {
    FakeFault f;
    f.kind = kind;
    f.delayMs = delayMs;
    return f;
}

}  // namespace

FakeFault FakeFault::truncatedBody() { return faultOfKind(Kind::truncated); }
FakeFault FakeFault::delay(int ms) { return faultOfKind(Kind::delayed, ms); }
FakeFault FakeFault::drop() { return faultOfKind(Kind::dropped); }
FakeFault FakeFault::applyThenDrop() { return faultOfKind(Kind::appliedThenDropped); }
FakeFault FakeFault::endlessBody() { return faultOfKind(Kind::endless); }
FakeFault FakeFault::trickle(int intervalMs) { return faultOfKind(Kind::trickle, intervalMs); }

// The held request is matched against laterMethod and laterPath by carryOutHeldBefore, using the
// same relative form that handle computes.
FakeFault FakeFault::carriedOutBefore(const QByteArray& method, const QString& path) {
    FakeFault f = faultOfKind(Kind::carriedOutLater);
    f.laterMethod = method;
    f.laterPath = path;
    return f;
}

// The Location header goes out with the "{}" body; respond still writes Content-Length and
// Content-Type itself.
FakeFault FakeFault::redirect(int status, const QByteArray& location) {
    FakeFault f = reply(status, "{}");
    f.response.headers.append({QByteArray("Location"), location});
    return f;
}

// pattern holds the route text split at '/', so that each element lines up with one decoded
// request segment.
struct FakeHttpServer::Route {
    QByteArray method;
    QStringList pattern;
    Handler handler;
};

// remaining counts down once per matching request. An entry at zero stays in the list but never
// matches again.
struct FakeHttpServer::ScriptedFault {
    QByteArray method;
    QString path;
    FakeFault fault;
    int remaining = 0;
};

// Holds a dropped request until a request to untilMethod and untilPath arrives; only then does its
// route run.
struct FakeHttpServer::HeldRequest {
    QByteArray untilMethod;
    QString untilPath;
    FakeHttpRequest request;
};

// One client connection: reads requests one at a time and answers them in
// order (keep-alive, no pipelining needed by Qt's client).
class FakeHttpServer::Connection final : public QObject {
public:
    // The Connection is a child of its socket and the socket deletes itself after disconnecting.
    // The Connection is therefore destroyed with it, which is why delayed replies hold it through
    // a QPointer.
    Connection(FakeHttpServer* server, QTcpSocket* socket)
        : QObject(socket), m_server(server), m_socket(socket) {
        connect(socket, &QTcpSocket::readyRead, this, &Connection::readMore);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    // A truncated reply announces the full Content-Length but sends only half the body, then
    // closes. Example: a 10-byte body goes out as 5 bytes under "Content-Length: 10". m_busy is
    // cleared only after a whole reply, since a truncated one ends the connection.
    void respond(const FakeHttpResponse& response, bool truncate = false) {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                          reasonPhrase(response.status) + "\r\n";
        if (!response.contentType.isEmpty()) head += "Content-Type: " + response.contentType + "\r\n";
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
        // m_closeAfter is set by an HTTP/1.0 request, by "Connection: close", or by fail.
        head += m_closeAfter ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
        head += "\r\n";
        m_socket->write(head);
        ++m_server->m_answeredRequests;
        if (truncate) {
            m_socket->write(response.body.left(response.body.size() / 2));
            m_socket->flush();
            m_socket->disconnectFromHost();
            return;
        }
        m_socket->write(response.body);
        m_busy = false;
        if (m_closeAfter) {
            m_socket->disconnectFromHost();
            return;
        }
        // The next request may already sit in m_buffer or the socket, and no further readyRead
        // will arrive for it. Scheduling readMore through the event loop picks it up without
        // recursing from inside handle.
        QTimer::singleShot(0, this, &Connection::readMore);
    }

    // abort discards anything unsent and resets the connection. The request still counts as
    // answered, and m_busy stays set because the socket is going away.
    void drop() {
        ++m_server->m_answeredRequests;
        m_socket->abort();
    }

    // An endless body (no length, ended only by the client), or a long one
    // sent a byte at a time every `intervalMs`.
    void stream(bool endless, int intervalMs) {
        // An endless reply has no Content-Length and is marked "Connection: close", so only the
        // socket closing ends its body. A trickle announces kTrickleLength, 1 MiB, and sends one
        // space per tick, so it cannot finish in any test's time.
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        if (!endless) head += "Content-Length: " + QByteArray::number(kTrickleLength) + "\r\n";
        head += "Connection: close\r\n\r\n";
        m_socket->write(head);
        ++m_server->m_activeStreams;
        // stopStreaming runs on disconnect and decrements m_activeStreams once, whichever kind of
        // stream it was.
        connect(m_socket, &QTcpSocket::disconnected, this, [this] { stopStreaming(); });
        if (endless) {
            // Each bytesWritten tops the queue up again. The client's reading pace therefore
            // drives the stream, while the server keeps only a bounded amount queued.
            connect(m_socket, &QTcpSocket::bytesWritten, this, [this] { writeEndless(); });
            writeEndless();
            return;
        }
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, timer] {
            // The timer stops itself once the socket is no longer connected; the lambda returns
            // stop()'s void.
            if (m_socket->state() != QAbstractSocket::ConnectedState) return timer->stop();
            m_socket->write(" ");
            ++m_server->m_streamedBytes;
        });
        timer->start(intervalMs);
    }

private:
    static constexpr qint64 kTrickleLength = 1024 * 1024;
    static constexpr qint64 kEndlessChunk = 64 * 1024;

    // Tops the write queue up to at least 4 × 64 KiB = 256 KiB. Example: with 100 KiB pending it
    // writes three chunks (164, 228, 292 KiB). Each chunk counts toward m_streamedBytes when
    // queued, not when delivered.
    void writeEndless() {
        if (!m_streaming || m_socket->state() != QAbstractSocket::ConnectedState) return;
        while (m_socket->bytesToWrite() < 4 * kEndlessChunk) {
            m_socket->write(QByteArray(kEndlessChunk, ' '));
            m_server->m_streamedBytes += kEndlessChunk;
        }
    }

    // The m_streaming guard makes a second call, such as a repeated disconnected signal, leave the
    // counter alone.
    void stopStreaming() {
        if (!m_streaming) return;
        m_streaming = false;
        --m_server->m_activeStreams;
    }

    // The refusal is sent with "Connection: close" and the socket closes afterwards. m_busy keeps
    // readMore from parsing the rest of the buffer. The request is neither logged nor routed, but
    // respond counts it as answered.
    void fail(int status, const QString& code) {
        m_closeAfter = true;
        m_busy = true;
        respond(FakeHttpResponse::error(status, code));
    }

    // While a request is being answered, new bytes stay unread in the socket; respond's
    // rescheduled readMore collects them.
    void readMore() {
        if (m_busy) return;
        m_buffer += m_socket->readAll();
        const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            if (m_buffer.size() > kMaxHeaderBytes) fail(431, QStringLiteral("headers_too_large"));
            return;
        }
        // The head is split at '\n'. The request line is trimmed, and each header line has its
        // trailing '\r' removed below.
        const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        if (requestLine.size() != 3 || !requestLine[1].startsWith('/') ||
            (requestLine[2] != "HTTP/1.1" && requestLine[2] != "HTTP/1.0"))
            return fail(400, QStringLiteral("malformed_request"));

        FakeHttpRequest request;
        if (requestLine[2] == "HTTP/1.0") m_closeAfter = true;  // no keep-alive negotiation here
        request.method = requestLine[0];
        request.target = requestLine[1];
        qsizetype contentLength = 0;
        // Rejects a line with no colon or an empty name, a line starting with whitespace (a folded
        // continuation), and a name containing a space. A Transfer-Encoding header of any value is
        // refused with 501 before the body is read. When Content-Length appears twice, the later
        // value wins.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0 || line.startsWith(' ') || line.startsWith('\t') || line.left(colon).contains(' '))
                return fail(400, QStringLiteral("malformed_header"));
            const QByteArray name = line.left(colon);
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
                return fail(501, QStringLiteral("chunked_not_supported"));
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
                bool ok = false;
                const qsizetype length = value.toLongLong(&ok);
                if (!ok || length < 0) return fail(400, QStringLiteral("malformed_content_length"));
                if (length > kMaxBodyBytes) return fail(413, QStringLiteral("body_too_large"));
                contentLength = length;
            }
            if (name.compare("Connection", Qt::CaseInsensitive) == 0 &&
                value.compare("close", Qt::CaseInsensitive) == 0)
                m_closeAfter = true;
        }
        // The head stays in m_buffer and is parsed again on the next readyRead. Example: headEnd
        // 100 with Content-Length 20 needs 124 buffered bytes.
        if (m_buffer.size() < headEnd + 4 + contentLength) return;  // body still coming
        request.body = m_buffer.mid(headEnd + 4, contentLength);
        // Whatever is left in the buffer is the start of the next request on this connection.
        m_buffer.remove(0, headEnd + 4 + contentLength);

        // The target splits at its first '?'. path stays encoded, and query items split at '&' and
        // then at their first '=': "a=1=2" gives name "a" with value "1=2".
        const qsizetype question = request.target.indexOf('?');
        request.path = question < 0 ? request.target : request.target.left(question);
        request.rawQuery = question < 0 ? QByteArray() : request.target.mid(question + 1);
        request.segments = splitSegments(request.path);
        if (!request.rawQuery.isEmpty()) {
            for (const QByteArray& item : request.rawQuery.split('&')) {
                const qsizetype eq = item.indexOf('=');
                const QByteArray name = eq < 0 ? item : item.left(eq);
                const QByteArray value = eq < 0 ? QByteArray() : item.mid(eq + 1);
                request.query.append({QUrl::fromPercentEncoding(name), QUrl::fromPercentEncoding(value)});
            }
        }
        // Set before handle because the answer may come at once (respond clears it), later (a
        // delayed fault), or never (drop, stream).
        m_busy = true;
        m_server->handle(this, std::move(request));
    }

    FakeHttpServer* m_server;
    QTcpSocket* m_socket;
    QByteArray m_buffer;
    bool m_busy = false;
    bool m_closeAfter = false;
    bool m_streaming = true;  // until a stream ends; unused otherwise
};

// Drains every pending socket on each signal, since one newConnection can stand for several
// connections.
FakeHttpServer::FakeHttpServer(QString basePath, QObject* parent)
    : QObject(parent), m_basePath(std::move(basePath)) {
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++m_connectionCount;
            new Connection(this, socket);
        }
    });
}

FakeHttpServer::~FakeHttpServer() = default;

// Port 0 lets the system pick a free port, which port() then reports. Before listen succeeds,
// port() is 0.
bool FakeHttpServer::listen() {
    return m_server.listen(QHostAddress::LocalHost, 0);
}

quint16 FakeHttpServer::port() const {
    return m_server.serverPort();
}

// The base path is appended exactly as given to the constructor.
QUrl FakeHttpServer::baseURL() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(m_basePath));
}

// Routes are never deduplicated. Replacement works only because dispatch searches the newest
// first.
void FakeHttpServer::route(const QByteArray& method, const QString& pattern, Handler handler) {
    m_routes.append({method, pattern.split(u'/'), std::move(handler)});
}

// handle takes the first entry in list order that still has remaining uses. Two scripts for one
// path therefore apply one after the other, and times ≤ 0 never matches.
void FakeHttpServer::scriptFault(const QByteArray& method, const QString& path, FakeFault fault, int times) {
    m_faults.append({method, path, std::move(fault), times});
}

// Held requests are kept; they still run when their awaited request arrives.
void FakeHttpServer::clearFaults() {
    m_faults.clear();
}

// Matches on the relative path. A request outside the base path has an empty relative path, as
// does one to the base path itself.
QList<FakeHttpRequest> FakeHttpServer::requestsTo(const QByteArray& method, const QString& path) const {
    QList<FakeHttpRequest> found;
    for (const FakeHttpRequest& r : m_log)
        if (r.method == method && relativePath(r) == path) found.append(r);
    return found;
}

// Compares decoded segments against the base. Example: base "/markets" and
// "/markets/points/heartbeat?x=1" give "points/heartbeat".
QString FakeHttpServer::relativePath(const FakeHttpRequest& request) const {
    const QStringList base = splitSegments(m_basePath.toUtf8());
    if (request.segments.mid(0, base.size()) != base) return {};
    return request.segments.mid(base.size()).join(u'/');
}

// Every parsed request is logged and signalled before any fault applies, so dropped and held
// requests appear in the log too. Only the first matching scripted fault is consumed.
void FakeHttpServer::handle(Connection* connection, FakeHttpRequest request) {
    m_log.append(request);
    emit requestReceived(request);

    const QString path = relativePath(request);
    std::optional<FakeFault> fault;
    for (ScriptedFault& f : m_faults) {
        if (f.remaining > 0 && f.method == request.method && f.path == path) {
            --f.remaining;
            fault = f.fault;
            break;
        }
    }
    // Runs before the current request's fault is acted on, so even a dropped request releases what
    // waits for it. A request held by its own fault is appended after this call, so it cannot
    // release itself.
    carryOutHeldBefore(request.method, path);
    if (fault && fault->kind == FakeFault::Kind::dropped) return connection->drop();
    if (fault && fault->kind == FakeFault::Kind::carriedOutLater) {
        m_held.append({fault->laterMethod, fault->laterPath, request});
        return connection->drop();
    }
    // reply, endless and trickle skip the route; appliedThenDropped, truncated and delayed run it
    // first, so its effects happen.
    if (fault && fault->kind == FakeFault::Kind::reply) return connection->respond(fault->response);
    if (fault && (fault->kind == FakeFault::Kind::endless || fault->kind == FakeFault::Kind::trickle))
        return connection->stream(fault->kind == FakeFault::Kind::endless, fault->delayMs);

    const FakeHttpResponse response = dispatch(request);
    if (fault && fault->kind == FakeFault::Kind::appliedThenDropped) return connection->drop();
    if (fault && fault->kind == FakeFault::Kind::truncated) return connection->respond(response, true);
    // By the time the timer fires, the client may have left and the Connection may be gone. The
    // request then still counts as answered, without any write.
    if (fault && fault->kind == FakeFault::Kind::delayed) {
        QPointer<Connection> target(connection);
        QTimer::singleShot(fault->delayMs, this, [this, target, response] {
            if (target)
                target->respond(response);
            else
                ++m_answeredRequests;
        });
        return;
    }
    connection->respond(response);
}

void FakeHttpServer::carryOutHeldBefore(const QByteArray& method, const QString& path) {
    // Taken out first: a route run here never meets its own hold again.
    QList<HeldRequest> due;
    for (qsizetype i = 0; i < m_held.size();) {
        if (m_held[i].untilMethod == method && m_held[i].untilPath == path)
            due.append(m_held.takeAt(i));
        else
            ++i;
    }
    // Held routes run in the order they were held, and their replies are discarded: only their
    // effect on state matters.
    for (const HeldRequest& held : due) dispatch(held.request);
}

// A path outside the base gets 404 without any route being consulted.
FakeHttpResponse FakeHttpServer::dispatch(const FakeHttpRequest& request) {
    const QStringList base = splitSegments(m_basePath.toUtf8());
    if (request.segments.mid(0, base.size()) != base)
        return FakeHttpResponse::error(404, QStringLiteral("not_found"));
    const QStringList segments = request.segments.mid(base.size());
    bool pathKnown = false;
    // The latest registration of a route wins, so tests and other route
    // files can replace one.
    for (auto it = m_routes.crbegin(); it != m_routes.crend(); ++it) {
        const Route& route = *it;
        // A "{name}" element accepts any single segment, including an empty one.
        if (route.pattern.size() != segments.size()) continue;
        QHash<QString, QString> params;
        bool matches = true;
        for (qsizetype i = 0; i < segments.size() && matches; ++i) {
            const QString& p = route.pattern[i];
            if (p.startsWith(u'{') && p.endsWith(u'}'))
                params.insert(p.mid(1, p.size() - 2), segments[i]);
            else
                matches = p == segments[i];
        }
        if (!matches) continue;
        // pathKnown tells 405 from 404. Example: with only "GET account" registered, "DELETE
        // /markets/account" gives 405 and "/markets/nope" gives 404.
        pathKnown = true;
        if (route.method == request.method) return route.handler(request, params);
    }
    return pathKnown ? FakeHttpResponse::error(405, QStringLiteral("method_not_allowed"))
                     : FakeHttpResponse::error(404, QStringLiteral("not_found"));
}
