#pragma once

#include "community/service/community_api.h"
#include "community/service/community_result.h"
#include "support/eventually.h"
#include "support/fake_service/fake_points_service.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Runs one asynchronous call to its completion on a local event loop.
// `call` receives the context object and the completion to pass on.
template <typename T>
CommunityResult<T> awaitResult(const std::function<void(QObject*, CommunityCompletion<T>)>& call,
                               std::chrono::milliseconds limit = std::chrono::milliseconds(kTestDeadlineMs)) {
    QObject context;
    QEventLoop loop;
    std::optional<CommunityResult<T>> result;
    call(&context, [&](CommunityResult<T> r) {
        result.emplace(std::move(r));
        loop.quit();
    });
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    if (!result) loop.exec();
    if (!result) {
        ADD_FAILURE() << "the call did not complete";
        return CommunityServiceError::transport(QStringLiteral("no completion"));
    }
    return std::move(*result);
}

// A fake points service on 127.0.0.1 and a client pointed at it.
class FakeServiceFixture : public ::testing::Test {
protected:
    // The client's deadline: minutes, so that no reply of the local service
    // misses it, however busy the machine.
    static constexpr std::chrono::milliseconds timeout{kTestDeadlineMs};
    // The deadline of a client in a test where a reply is held past it on
    // purpose. The test's other requests must still be answered within it,
    // so it is seconds, not milliseconds.
    static constexpr std::chrono::milliseconds deadlineToMiss{5000};

    void SetUp() override {
        ASSERT_TRUE(service.start());
        api = std::make_unique<CommunityAPI>(service.baseURL(), timeout);
    }

    FakeHttpServer& server() { return service.server(); }
    FakePointsState& state() { return service.state(); }

    // The one logged request to a path, failing the test unless there is one.
    FakeHttpRequest onlyRequest(const QByteArray& method, const QString& path) {
        const QList<FakeHttpRequest> found = server().requestsTo(method, path);
        EXPECT_EQ(found.size(), 1) << method.constData() << ' ' << path.toStdString();
        return found.value(0);
    }

    FakePointsService service;
    std::unique_ptr<CommunityAPI> api;
};

// Readable failures for results.
template <typename T>
std::ostream& operator<<(std::ostream& out, const CommunityResult<T>& r) {
    if (r) return out << "ok";
    return out << "error " << int(r.error().kind()) << ' ' << r.error().statusCode() << ' '
               << r.error().errorDescription().toStdString();
}

#define ASSERT_OK(result) ASSERT_TRUE((result).ok()) << (result)
