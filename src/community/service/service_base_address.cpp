/*
 * Resolves the points service base address from the environment override or the build-time value,
 * and applies the https-or-loopback-http rule to any override.
 */
#include "community/service/service_base_address.h"

#include <QtGlobal>

namespace ServiceBaseAddress {

QUrl builtIn() {
    return QUrl(QStringLiteral(KD_SERVICE_BASE_URL), QUrl::StrictMode);
}

std::optional<QUrl> configured() {
    const QString override = qEnvironmentVariable(environmentVariable);
    // An unset or empty variable means no override; the build-time address is returned without
    // going through isAllowed.
    if (override.isEmpty()) return builtIn();
    return validated(override);
}

std::optional<QUrl> validated(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!isAllowed(url)) return std::nullopt;
    return url;
}

bool isAllowed(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    // Plain http passes only for a loopback host; any other scheme is refused.
    return url.scheme() == QLatin1String("http") && isLoopbackHost(url.host());
}

bool isLoopbackHost(const QString& host) {
    // QUrl gives hosts lowercased and IPv6 addresses without brackets.
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("::1") ||
           host == QLatin1String("localhost");
}

}  // namespace ServiceBaseAddress
