#include "community/service/community_token_store.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

// Without a Secret Service the store fails with a keychain error within its
// bound, and never falls back to any other storage. This file is its own
// program: it points the session bus at a socket that does not exist before
// anything in the process talks to D-Bus.
namespace {

TEST(CommunityTokenStoreUnavailable, FailsWithAKeychainErrorWithinTheBound) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kestova-test-bus");
    CommunityTokenStore store("com.kestova.brannock.community.test.unavailable", "primary-session",
                              CommunityTokenStore::defaultTimeout);
    QElapsedTimer clock;
    clock.start();

    std::optional<CommunityResult<std::optional<QString>>> read;
    std::optional<CommunityResult<void>> saved;
    QEventLoop loop;
    store.readToken(&loop, [&](auto r) { read.emplace(std::move(r)); });
    store.saveToken("token", &loop, [&](auto r) {
        saved.emplace(std::move(r));
        loop.quit();
    });
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();

    ASSERT_TRUE(read.has_value());
    ASSERT_TRUE(saved.has_value());
    ASSERT_FALSE(read->ok());
    ASSERT_FALSE(saved->ok());
    EXPECT_EQ(read->error().kind(), CommunityServiceError::Kind::keychain);
    EXPECT_EQ(saved->error().kind(), CommunityServiceError::Kind::keychain);
    EXPECT_FALSE(read->error().errorDescription().isEmpty());
    EXPECT_LT(clock.elapsed(), 2 * 5000 + 1000);  // each call is bounded by 5 s
}

}  // namespace
