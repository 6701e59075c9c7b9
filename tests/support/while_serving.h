#pragma once

#include "support/fake_service/fake_http_server.h"

#include <QObject>

#include <functional>
#include <memory>

// Runs `then` whenever `server` has received a request to `method` and
// `path` (relative to its base path, without query) and not yet answered
// it. What a test looks at or changes there happens while that request
// runs, however soon its reply would follow, on a busy machine as on a
// quiet one; a fixed delay of the reply promises no such thing. Lasts as
// long as the returned object.
inline std::unique_ptr<QObject> whileServing(FakeHttpServer& server, const QByteArray& method, const QString& path,
                                             std::function<void()> then) {
    auto watch = std::make_unique<QObject>();
    const QByteArray suffix = '/' + path.toUtf8();
    QObject::connect(&server, &FakeHttpServer::requestReceived, watch.get(),
                     [method, suffix, then = std::move(then)](const FakeHttpRequest& request) {
                         if (request.method == method && request.path.endsWith(suffix)) then();
                     });
    return watch;
}
