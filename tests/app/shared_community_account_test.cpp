#include "app_fixture.h"

#include "app/shared_community_account.h"
#include "community/service/account_store_fixture.h"

namespace {

// The delegate over a real account store and the fake points service.
class SharedCommunityAccountTest : public AccountStoreFixture, protected DelegateFixture {};

TEST_F(SharedCommunityAccountTest, LaunchRestoresAndTerminationSendsTheStopBeforeItReturns) {
    tokens.token = service.signUp("alice");
    makeStore();
    SharedCommunityAccount hooks(*store);
    communityAccount = &hooks;
    auto delegate = makeDelegate(true);

    delegate->applicationDidFinishLaunching();
    EXPECT_TRUE(store->isForeground());
    EXPECT_EVENTUALLY(store->isSignedIn());
    EXPECT_EVENTUALLY(store->leaseVersion() > 0);
    const qint64 lease = store->leaseVersion();

    // Nothing runs the event loop after this: the delegate itself waits.
    delegate->applicationWillTerminate();
    const FakeHttpRequest stop = onlyRequest("POST", "points/heartbeat/stop");
    EXPECT_EQ(bodyOf(stop).value("leaseVersion").toInteger(), lease);
    EXPECT_EQ(stop.header("Authorization"), "Bearer " + tokens.token->toUtf8());
    EXPECT_EQ(store->pendingStopRequests(), 0);
    EXPECT_FALSE(store->isForeground());
    EXPECT_FALSE(store->hasHeartbeatTask());
}

}  // namespace
