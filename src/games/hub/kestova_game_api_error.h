#pragma once

#include <QString>

// The failure of a games call. Its description is the Chinese notice the hub
// store shows.
struct KestovaGameAPIError {
    enum class Kind {
        server,           // a status outside 200 to 299 with a code other than an ended session
        network,          // the request could not be sent or did not complete
        sessionExpired,   // the code "session_expired" or "unauthorized"
        invalidResponse,  // not an HTTP reply, or a success reply that does not decode
    };

    Kind kind = Kind::invalidResponse;
    QString code;        // server: the service's error code, or "HTTP_" and the status
    QString underlying;  // network: what went wrong; never shown to the user
    bool neverSent = false;  // network: the request never left this computer

    static KestovaGameAPIError server(QString code) { return {Kind::server, std::move(code), {}}; }
    static KestovaGameAPIError network(QString underlying) { return {Kind::network, {}, std::move(underlying)}; }
    static KestovaGameAPIError networkBeforeSending(QString underlying) {
        return {Kind::network, {}, std::move(underlying), true};
    }
    static KestovaGameAPIError sessionExpired() { return {Kind::sessionExpired, {}, {}}; }
    static KestovaGameAPIError invalidResponse() { return {Kind::invalidResponse, {}, {}}; }

    // The error of a reply whose status is outside 200 to 299, from its body.
    static KestovaGameAPIError fromErrorReply(int statusCode, const QByteArray& body);

    QString errorDescription() const;
    // Whether a request that failed so may still have been carried out by the
    // service: a network failure after sending (a time-out included), or a
    // reply that could not be read.
    bool leavesOutcomeUnknown() const {
        return (kind == Kind::network && !neverSent) || kind == Kind::invalidResponse;
    }
    // The message of a service error code.
    static QString serverMessage(const QString& code);

    friend bool operator==(const KestovaGameAPIError&, const KestovaGameAPIError&) = default;
};
