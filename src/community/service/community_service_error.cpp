/*
 * Builds the failures of service and token store calls through named factories, each setting only
 * the fields its kind reads and leaving the rest at their defaults, so equality compares like with
 * like. The queries below turn the kind and those fields into a display text, a verdict on the
 * session and a verdict on whether the request may have taken effect.
 */
#include "community/service/community_service_error.h"

CommunityServiceError CommunityServiceError::server(int statusCode, QString code) {
    CommunityServiceError e(Kind::server);
    e.m_statusCode = statusCode;
    e.m_code = std::move(code);
    return e;
}

CommunityServiceError CommunityServiceError::keychain(qint32 status, QString message) {
    CommunityServiceError e(Kind::keychain);
    e.m_keychainStatus = status;
    e.m_text = std::move(message);
    return e;
}

CommunityServiceError CommunityServiceError::transport(QString description) {
    CommunityServiceError e(Kind::transport);
    e.m_text = std::move(description);
    return e;
}

CommunityServiceError CommunityServiceError::transportBeforeSending(QString description) {
    CommunityServiceError e = transport(std::move(description));
    // Kept as a transport error, so callers that switch on kind see no difference; only
    // leavesOutcomeUnknown reads the flag.
    e.m_neverSent = true;
    return e;
}

CommunityServiceError CommunityServiceError::decoding(QString description) {
    CommunityServiceError e(Kind::decoding);
    e.m_text = std::move(description);
    return e;
}

CommunityServiceError CommunityServiceError::invalidResponse() {
    return CommunityServiceError(Kind::invalidResponse);
}

CommunityServiceError CommunityServiceError::invalidToken() {
    return CommunityServiceError(Kind::invalidToken);
}

CommunityServiceError CommunityServiceError::requestTimedOut() {
    return CommunityServiceError(Kind::requestTimedOut);
}

QString CommunityServiceError::errorDescription() const {
    switch (m_kind) {
    case Kind::server:
        return m_code;
    case Kind::keychain:
        // A status without keyring text still shows something, e.g. status 5 with an empty message
        // gives "Keyring error 5".
        return m_text.isEmpty() ? QStringLiteral("Keyring error %1").arg(m_keychainStatus) : m_text;
    case Kind::transport:
    case Kind::decoding:
        return m_text;
    case Kind::invalidResponse:
        return QStringLiteral("The community service returned an invalid response.");
    case Kind::invalidToken:
        return QStringLiteral("The stored community session is invalid.");
    case Kind::requestTimedOut:
        return QStringLiteral("The community service did not respond in time.");
    }
    return {};
}

bool CommunityServiceError::endsSession() const {
    if (m_kind != Kind::server) return false;
    // Only server errors can end the session: 401 or 403 always does, and any other status does
    // when its code is listed, e.g. 400 with "session_expired".
    if (m_statusCode == 401 || m_statusCode == 403) return true;
    for (const char* code : sessionEndingCodes)
        if (m_code == QLatin1String(code)) return true;
    return false;
}

bool CommunityServiceError::leavesOutcomeUnknown() const {
    switch (m_kind) {
    case Kind::requestTimedOut:
    case Kind::decoding:
    case Kind::invalidResponse:
        return true;
    case Kind::transport:
        // A transfer that broke after sending may still have delivered the request.
        return !m_neverSent;
    case Kind::server:
    case Kind::keychain:
    case Kind::invalidToken:
        return false;
    }
    return false;
}
