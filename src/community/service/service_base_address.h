#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The points service's base address, shared by the community client and the
// games client so both always talk to the same host.
//
// The address fixed at build time (KD_SERVICE_BASE_URL) is https. For tests
// and for trying the application against the standalone fake service, the
// environment variable KESTOVA_SERVICE_BASE_URL may name another base; plain
// http is accepted there only for a loopback host. An override that breaks
// the rule is not replaced by the production address (that would send the
// user's token somewhere they did not ask for): `configured()` is then
// absent and every request fails before anything is sent.
namespace ServiceBaseAddress {

inline constexpr const char* environmentVariable = "KESTOVA_SERVICE_BASE_URL";

// The build-time address.
QUrl builtIn();

// The override when the environment sets one, else the build-time address;
// absent when the override is not allowed.
std::optional<QUrl> configured();

// `text` as a base address when it is allowed: https with a host, or http
// with the host 127.0.0.1, ::1 or localhost; no user name, password, query
// or fragment.
std::optional<QUrl> validated(const QString& text);
bool isAllowed(const QUrl& url);

bool isLoopbackHost(const QString& host);

}  // namespace ServiceBaseAddress
