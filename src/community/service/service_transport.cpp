/*
 * Sends one request to the points service and reports a single ServiceOutcome on the caller's
 * context thread. urlFor builds the address from the checked base, send vets the headers, starts
 * the transfer and watches it with a size limit and a deadline, and judge sorts the finished reply
 * into reply, notHttp, notSent, failed or timedOut. Every outcome, a refusal before sending
 * included, arrives through a queued call, so never before send returns. serverTextForDisplay
 * flattens text that may come from the server into one bounded line.
 */
#include "community/service/service_transport.h"

#include "community/service/service_base_address.h"
#include "platform/grapheme_text.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

// Keeps no cookie and offers none.
class RefusingCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    // Offering nothing and accepting nothing means no cookie is ever sent or kept.
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

void finishLater(QObject* context, std::function<void(const ServiceOutcome&)> done,
                 ServiceOutcome outcome) {
    // Queued so the completion runs on a later turn of the context's event loop, never inside
    // send.
    QMetaObject::invokeMethod(
        context, [done = std::move(done), outcome = std::move(outcome)] { done(outcome); },
        Qt::QueuedConnection);
}

// A line break in a value would let a token or key add header fields.
bool headersAreSafe(const ServiceRequest& request) {
    // A carriage return or line feed in a name or value, or a NUL in a value, rejects the whole
    // request.
    for (const auto& [name, value] : request.headers)
        if (name.contains('\r') || name.contains('\n') || value.contains('\r') || value.contains('\n') ||
            value.contains('\0'))
            return false;
    return true;
}

// What one request is up to while it runs.
struct Transfer {
    // Shared by the reply's handlers; the flags let judge report a time-out or an oversize reply
    // even though both end in abort.
    QByteArray body;  // read so far, never more than maxReplyBytes
    bool timedOut = false;
    bool tooLarge = false;
};

// Failures that come before any byte of the request reached the service.
bool failedBeforeSending(QNetworkReply::NetworkError error) {
    // judge reports these as notSent only when no HTTP status arrived, since the service cannot
    // then have acted.
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::NetworkSessionFailedError:
        return true;
    default:
        return false;
    }
}

ServiceOutcome judge(QNetworkReply* reply, const Transfer& transfer) {
    ServiceOutcome outcome;
    // Checked before the status because the abort leaves the reply with a cancellation error that
    // would otherwise read as a broken transfer.
    if (transfer.timedOut) {
        outcome.kind = ServiceOutcome::Kind::timedOut;
        return outcome;
    }
    if (transfer.tooLarge) {
        outcome.kind = ServiceOutcome::Kind::failed;
        outcome.failure = QStringLiteral("The service's reply is larger than %1 MiB.")
                              .arg(ServiceTransport::maxReplyBytes / (1024 * 1024));
        return outcome;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // Qt raises errors of its own for error statuses; those replies are judged
    // by their status. Below 400, an error after the headers means the
    // transfer broke (a dropped connection, a truncated body).
    const bool isReply = status.isValid() && (status.toInt() >= 400 || error == QNetworkReply::NoError);
    if (!isReply) {
        if (error == QNetworkReply::NoError) {
            outcome.kind = ServiceOutcome::Kind::notHttp;
            return outcome;
        }
        outcome.kind = !status.isValid() && failedBeforeSending(error) ? ServiceOutcome::Kind::notSent
                                                                       : ServiceOutcome::Kind::failed;
        // Qt's description may quote the server's reason phrase.
        outcome.failure = serverTextForDisplay(reply->errorString());
        return outcome;
    }
    outcome.kind = ServiceOutcome::Kind::reply;
    outcome.statusCode = status.toInt();
    outcome.body = transfer.body;
    return outcome;
}

}  // namespace

QString serverTextForDisplay(const QString& text) {
    QString line;
    // Collecting stops at four times the display limit, which still leaves enough for graphemes
    // made of several code units.
    line.reserve(std::min<qsizetype>(text.size(), maxServerTextLength * 4));
    bool pendingSpace = false;
    for (const QChar c : text) {
        // A few more characters than will be shown are enough to know the rest is cut.
        if (line.size() > maxServerTextLength * 4) break;
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            // Runs of spaces, controls and format characters become one space, leading ones are
            // dropped and a trailing run is never written; e.g. two spaces, "Bad", a line break
            // and "Gateway" give "Bad Gateway".
            pendingSpace = !line.isEmpty();
            continue;
        }
        if (pendingSpace) line += u' ';
        pendingSpace = false;
        line += c;
    }
    // Counted in graphemes so a cut never splits a character; an over-long line keeps
    // maxServerTextLength - 1 graphemes plus an ellipsis, exactly the limit in length.
    if (graphemeCount(line) <= maxServerTextLength) return line;
    return leadingGraphemes(line, maxServerTextLength - 1) + QChar(0x2026);
}

// A base that fails isAllowed is dropped here, so every send then ends as notSent with the address
// problem.
ServiceTransport::ServiceTransport(std::optional<QUrl> baseURL, std::chrono::milliseconds timeout,
                                   QObject* parent)
    : QObject(parent),
      m_baseURL(baseURL && ServiceBaseAddress::isAllowed(*baseURL) ? baseURL : std::nullopt),
      m_timeout(timeout),
      m_manager(new QNetworkAccessManager(this)) {
    m_manager->setCookieJar(new RefusingCookieJar(m_manager));
    // Redirects are not followed, so a 3xx answer is judged as the reply it is and no request goes
    // to another address.
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_manager->setStrictTransportSecurityEnabled(false);
    // A loopback service is on this machine: never route it through a proxy.
    if (m_baseURL && ServiceBaseAddress::isLoopbackHost(m_baseURL->host()))
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

ServiceTransport::~ServiceTransport() = default;

std::optional<QUrl> ServiceTransport::urlFor(const ServiceRequest& request, QString* problem) const {
    auto refuse = [problem](const char* why) -> std::optional<QUrl> {
        if (problem) *problem = QString::fromLatin1(why);
        return std::nullopt;
    };
    if (!m_baseURL)
        return refuse("The service address is not allowed: it must be https, or http on this computer.");
    // Trailing slashes are cut so each segment adds exactly one; e.g. a base ending in /api/ with
    // segments v1 and "a b" gives /api/v1/a%20b.
    QByteArray encoded = m_baseURL->toEncoded();
    while (encoded.endsWith('/')) encoded.chop(1);
    for (const QString& segment : request.path) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return refuse("The request address holds an empty, \".\" or \"..\" path segment.");
        // Each segment is fully percent-encoded, slashes included, so a segment can never add path
        // levels or change the host.
        encoded += '/' + QUrl::toPercentEncoding(segment);
    }
    if (!request.query.isEmpty()) {
        QByteArray query;
        for (const auto& [name, value] : request.query) {
            if (!query.isEmpty()) query += '&';
            // Pairs keep the caller's order, joined as name=value with &, both sides encoded.
            query += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        }
        encoded += '?' + query;
    }
    const QUrl url = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    // Encoding keeps every request on the base address's origin; check anyway.
    if (!url.isValid() || url.scheme() != m_baseURL->scheme() || url.host() != m_baseURL->host() ||
        url.port() != m_baseURL->port())
        return refuse("The request address could not be built.");
    return url;
}

void ServiceTransport::send(const ServiceRequest& request, QObject* context,
                            std::function<void(const ServiceOutcome&)> done) {
    // Without a context the transport itself receives the completion.
    if (!context) context = this;
    QString problem;
    std::optional<QUrl> url = urlFor(request, &problem);
    // Headers are checked only once the address is good, so an address problem is the one reported
    // when both fail.
    if (url && !headersAreSafe(request)) {
        url.reset();
        problem = QStringLiteral("A request header holds a line break.");
    }
    if (!url) {
        ServiceOutcome outcome;
        outcome.kind = ServiceOutcome::Kind::notSent;
        outcome.failure = problem;
        finishLater(context, std::move(done), std::move(outcome));
        return;
    }

    QNetworkRequest networkRequest(*url);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setTransferTimeout(0);  // our own timer bounds the whole request
    for (const auto& [name, value] : request.headers) networkRequest.setRawHeader(name, value);

    QNetworkReply* reply = request.body
        ? m_manager->sendCustomRequest(networkRequest, request.method, *request.body)
        : m_manager->sendCustomRequest(networkRequest, request.method);

    auto transfer = std::make_shared<Transfer>();
    // Qt stops reading from the connection while this much is waiting to be
    // read, so the body is taken in small pieces and never piles up.
    reply->setReadBufferSize(64 * 1024);
    auto refuseTooLarge = [reply, transfer] {
        transfer->tooLarge = true;
        transfer->body.clear();
        reply->abort();
    };
    // A declared length over the limit aborts before any body byte is kept.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, transfer, refuseTooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!transfer->tooLarge && length.isValid() && length.toLongLong() > maxReplyBytes) refuseTooLarge();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer, refuseTooLarge] {
        if (transfer->tooLarge || transfer->timedOut) return;
        // Checked before reading, so the body never grows past maxReplyBytes.
        if (transfer->body.size() + reply->bytesAvailable() > maxReplyBytes) return refuseTooLarge();
        transfer->body += reply->readAll();
    });

    // The deadline runs from the send, whatever arrives meanwhile.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    deadline->setTimerType(Qt::PreciseTimer);
    connect(deadline, &QTimer::timeout, reply, [reply, transfer] {
        transfer->timedOut = true;
        transfer->body.clear();
        reply->abort();
    });
    deadline->start(m_timeout);

    QPointer<QObject> guard(context);
    // A context destroyed mid-transfer aborts the reply; the guard then keeps done from being
    // called.
    connect(context, &QObject::destroyed, reply, &QNetworkReply::abort);
    connect(reply, &QNetworkReply::finished, reply, [reply, transfer, guard, done = std::move(done)] {
        // deleteLater keeps the reply alive through the judging below.
        reply->deleteLater();
        if (!guard) return;
        // What is still waiting to be read, within the limit.
        if (!transfer->tooLarge && !transfer->timedOut) {
            // Leftover bytes that push the total over the limit mark the reply too large, and
            // judge then ignores the body.
            if (transfer->body.size() + reply->bytesAvailable() > maxReplyBytes)
                transfer->tooLarge = true;
            else
                transfer->body += reply->readAll();
        }
        const ServiceOutcome outcome = judge(reply, *transfer);
        finishLater(guard, done, outcome);
    });
}
