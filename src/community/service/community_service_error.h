#pragma once

#include <QString>
#include <QtGlobal>

// The failure of a points service call or of the session token store.
//
// Texts carried here are descriptions made by the client itself (network
// failure descriptions, decoder messages, keyring messages); never a reply
// body, a token or a password.
class CommunityServiceError final {
public:
    enum class Kind {
        server,           // status outside 200-299: statusCode() and code()
        keychain,         // keyring failure: keychainStatus() and text()
        transport,        // transfer failed: text()
        decoding,         // success reply did not decode: text()
        invalidResponse,  // the reply was not an HTTP reply
        invalidToken,     // stored session token unusable
        requestTimedOut,  // the transfer timed out (never a cancellation)
    };

    static CommunityServiceError server(int statusCode, QString code);
    // `message` is the keyring's own text for the status, empty when it has none.
    static CommunityServiceError keychain(qint32 status, QString message = {});
    static CommunityServiceError transport(QString description);
    // A transfer that failed before the request left this computer (no
    // connection could be made, or the request was refused before sending).
    static CommunityServiceError transportBeforeSending(QString description);
    static CommunityServiceError decoding(QString description);
    static CommunityServiceError invalidResponse();
    static CommunityServiceError invalidToken();
    static CommunityServiceError requestTimedOut();

    Kind kind() const { return m_kind; }
    int statusCode() const { return m_statusCode; }
    // The service's error code of a `server` error; empty for other kinds.
    const QString& code() const { return m_code; }
    qint32 keychainStatus() const { return m_keychainStatus; }
    const QString& text() const { return m_text; }

    // The display text; never empty.
    QString errorDescription() const;
    // Whether the service no longer accepts the local sign-in.
    bool endsSession() const;
    // Whether a request that failed so may still have been carried out by the
    // service: it timed out, its transfer broke after sending, or its success
    // reply could not be read. A refusal by the service, or a failure before
    // sending, is a known outcome.
    bool leavesOutcomeUnknown() const;

    friend bool operator==(const CommunityServiceError&, const CommunityServiceError&) = default;

private:
    explicit CommunityServiceError(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    int m_statusCode = 0;
    QString m_code;
    qint32 m_keychainStatus = 0;
    QString m_text;
    bool m_neverSent = false;
};

// Service codes that end the local session whatever the status.
inline constexpr const char* sessionEndingCodes[] = {"login_required", "session_expired",
                                                     "session_revoked"};
