#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class QNetworkAccessManager;

// One request to the points service, relative to the base address.
struct ServiceRequest {
    QByteArray method;  // "GET", "POST" or "PUT"
    // Appended to the base address one segment each; every segment is fully
    // percent-encoded, so "a/b?c" stays one segment.
    QStringList path;
    // Items in this order; names and values fully percent-encoded.
    QList<std::pair<QString, QString>> query;
    // Header fields, sent in this order.
    QList<std::pair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> body;
};

// What became of one request, before any service-specific judgement.
struct ServiceOutcome {
    enum class Kind {
        reply,     // an HTTP reply arrived: statusCode and body
        timedOut,  // the time-out elapsed (a time-out, never a cancellation)
        failed,    // the transfer failed after it may have reached the service: failure
        notSent,   // the request never left: refused before sending (base
                   // address, path, header) or no connection to the service
                   // could be made: failure
        notHttp,   // something that is not an HTTP reply
    };
    Kind kind = Kind::failed;
    int statusCode = 0;
    QByteArray body;
    QString failure;
};

// A text the service sent (an error code, a reason phrase) as it may be
// shown: line breaks and other control characters become spaces, runs of
// white space one space, and the whole is cut to `maxServerTextLength`
// characters, the last of them "…" when something was cut. Labels show it as
// plain text.
inline constexpr qsizetype maxServerTextLength = 200;
QString serverTextForDisplay(const QString& text);

// The safe HTTP transport to the points service, shared by the community
// client (8 s) and the games client (20 s):
// - the base address must pass ServiceBaseAddress (https, or http on a
//   loopback host only); otherwise every request ends `notSent`;
// - path segments and query items are fully percent-encoded; a segment that
//   is empty, "." or ".." is refused (`notSent`), since no client or server
//   keeps those unchanged;
// - redirects are never followed: a 3xx comes back as a reply, which callers
//   treat as a failure, so the bearer token never reaches another origin;
// - TLS verification stays on (no handler ignores certificate errors);
// - no cookies are sent or kept and nothing is cached;
// - one deadline bounds each request as a whole, from the send to the last
//   byte of the reply (a reply that keeps trickling in does not extend it);
//   its expiry is reported as `timedOut`, apart from other failures;
// - a reply body larger than `maxReplyBytes` is refused: the transfer is
//   aborted as soon as it goes past the limit (or at once when the reply
//   declares a larger length), and the outcome is `failed`. Only the bytes
//   read so far are held, never more than the limit.
// It adds no header of its own beyond what Qt's HTTP stack always sends.
//
// The games client uses it like this:
//   ServiceTransport transport(ServiceBaseAddress::configured(), std::chrono::seconds(20));
//   ServiceRequest request{"POST", {"points", "spider", "move"}, {},
//                          {{"Accept", "application/json"}, ...}, body};
//   transport.send(request, this, [](const ServiceOutcome& outcome) { ... });
// and maps the outcome onto its own errors.
class ServiceTransport final : public QObject {
    Q_OBJECT
public:
    // No reply of the service comes near this; a larger one is refused.
    static constexpr qint64 maxReplyBytes = 4 * 1024 * 1024;

    ServiceTransport(std::optional<QUrl> baseURL, std::chrono::milliseconds timeout,
                     QObject* parent = nullptr);
    ~ServiceTransport() override;

    const std::optional<QUrl>& baseURL() const { return m_baseURL; }
    std::chrono::milliseconds timeout() const { return m_timeout; }

    // The full address of a request, or the reason it cannot be built.
    std::optional<QUrl> urlFor(const ServiceRequest& request, QString* problem = nullptr) const;

    // Sends the request; `done` runs once on the context's thread (the
    // transport's own when none is given), later than this call, unless the
    // context is destroyed first (the request is then abandoned).
    void send(const ServiceRequest& request, QObject* context,
              std::function<void(const ServiceOutcome&)> done);

private:
    std::optional<QUrl> m_baseURL;
    std::chrono::milliseconds m_timeout;
    QNetworkAccessManager* m_manager;
};
