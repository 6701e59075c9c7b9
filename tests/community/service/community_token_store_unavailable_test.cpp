#include "community/service/community_token_store.h"

#include <gtest/gtest.h>

#include "support/eventually.h"

#include <optional>

// Without a Secret Service the store fails with a keychain error (at the
// latest at its bound, which the hung-bus test holds it to), and never falls
// back to any other storage. This file is its own
// program: it points the session bus at a socket that does not exist before
// anything in the process talks to D-Bus.
namespace {

TEST(CommunityTokenStoreUnavailable, FailsWithAKeychainErrorWithinTheBound) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kestova-test-bus");
    CommunityTokenStore store("com.kestova.brannock.community.test.unavailable", "primary-session",
                              CommunityTokenStore::defaultTimeout);
    std::optional<CommunityResult<std::optional<QString>>> read;
    std::optional<CommunityResult<void>> saved;
    QObject context;
    store.readToken(&context, [&](auto r) { read.emplace(std::move(r)); });
    store.saveToken("token", &context, [&](auto r) { saved.emplace(std::move(r)); });
    ASSERT_TRUE(waitUntil([&] { return read.has_value() && saved.has_value(); }));
    ASSERT_FALSE(read->ok());
    ASSERT_FALSE(saved->ok());
    EXPECT_EQ(read->error().kind(), CommunityServiceError::Kind::keychain);
    EXPECT_EQ(saved->error().kind(), CommunityServiceError::Kind::keychain);
    EXPECT_FALSE(read->error().errorDescription().isEmpty());
}

}  // namespace
