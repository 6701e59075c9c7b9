/*
 * Tests the account store's session lifecycle against the fixture's fake service and its fake
 * token store `tokens`, which holds `token`, `readFailure`, `saveFailure` and a count of
 * `deletes`. The flows covered are the token loaded at construction, `restore` fetching the
 * account with `GET account`, sign-in through the password endpoints saving the new token,
 * sign-out logging out, and `clearSession`. Many tests delay a reply on purpose, so that a
 * sign-in, sign-out or restore overlaps it. They then check that replies belonging to an older
 * session never change the current one. One test uses the real Secret Service keyring over D-Bus.
 */
#include "account_store_fixture.h"

#include <QSignalSpy>

namespace {

using Kind = CommunityServiceError::Kind;

class AccountSessionTest : public AccountStoreFixture {};

// Construction only reads the saved token: it makes no request and leaves the account empty until
// `restore`.
TEST_F(AccountSessionTest, ConstructionLoadsTheSavedTokenButIsNotSignedIn) {
    tokens.token = "saved-token";
    makeStore();
    EXPECT_EQ(store->token(), "saved-token");
    EXPECT_FALSE(store->account());
    EXPECT_FALSE(store->isSignedIn());
    EXPECT_FALSE(store->isForeground());
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(AccountSessionTest, RestoreWithoutATokenMakesNoRequest) {
    makeStore();
    restore();
    EXPECT_FALSE(store->token());
    // With no token, `restore` ends at once, so `isRestoring` is already false.
    EXPECT_FALSE(store->isRestoring());
    EXPECT_FALSE(store->isSignedIn());
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(AccountSessionTest, RestoreTreatsAKeyringFailureAsNoToken) {
    tokens.token = "saved-token";
    // A keychain read failure counts as having no token: nothing is sent and no error text is set.
    tokens.readFailure = CommunityServiceError::keychain(-1);
    makeStore();
    restore();
    EXPECT_FALSE(store->token());
    EXPECT_FALSE(store->errorText());
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(AccountSessionTest, RestoreWithAValidTokenLoadsTheAccountAndStartsTheHeartbeat) {
    tokens.token = service.signUp("alice");
    makeStore();
    store->setForeground(true);
    // Restore emits `isRestoringChanged` twice, once as it starts and once as it ends. The
    // heartbeat starts because the store was put in the foreground first.
    QSignalSpy restoring(store.get(), &CommunityAccountStore::isRestoringChanged);
    restore();
    ASSERT_TRUE(store->isSignedIn());
    EXPECT_EQ(store->account()->id, state().accountByUsername("alice")->id);
    EXPECT_FALSE(store->errorText());
    EXPECT_FALSE(store->isRestoring());
    EXPECT_EQ(restoring.count(), 2);
    EXPECT_TRUE(store->hasHeartbeatTask());
    EXPECT_TRUE(store->isAccruing());
    EXPECT_EVENTUALLY_EQ(requestCount("POST", "points/heartbeat"), 1);
}

// The service answers 401 for this token, so restore deletes the saved token as well as the
// store's copy, and sets no error text.
TEST_F(AccountSessionTest, RestoreAnswered401ClearsTheSessionAndTheKeyringItem) {
    tokens.token = "unknown-token";
    makeStore();
    restore();
    EXPECT_FALSE(store->token());
    EXPECT_FALSE(tokens.token);
    EXPECT_FALSE(store->isSignedIn());
    EXPECT_FALSE(store->errorText());
    EXPECT_FALSE(store->isRestoring());
}

// An unreachable service sets the error text but keeps the token for a later restore. Without an
// account, no heartbeat is started.
TEST_F(AccountSessionTest, RestoreWhileTheServiceIsUnreachableKeepsTheToken) {
    tokens.token = service.signUp("alice");
    makeStore();
    store->setForeground(true);
    // Qt resends once on a closed connection.
    server().scriptFault("GET", "account", FakeFault::drop(), 2);
    restore();
    EXPECT_EQ(store->errorText(), "账户服务暂时不可用 / Account service unavailable");
    EXPECT_EQ(store->token(), tokens.token);
    EXPECT_FALSE(store->account());
    EXPECT_FALSE(store->isSignedIn());
    EXPECT_FALSE(store->hasHeartbeatTask());
}

TEST_F(AccountSessionTest, RestoreOfASignedInStoreDropsTheAccountFirst) {
    makeStore();
    signUpAndIn("alice");
    // The 200 ms delay shows that restore drops the current account at once and stays in the
    // restoring state until the reply arrives.
    server().scriptFault("GET", "account", FakeFault::delay(200));
    store->restore();
    EXPECT_FALSE(store->account());
    EXPECT_TRUE(store->isRestoring());
    EXPECT_EVENTUALLY(store->isSignedIn());
    EXPECT_FALSE(store->isRestoring());
}

TEST_F(AccountSessionTest, SignInInstallsTheSessionAndSavesTheToken) {
    makeStore();
    store->setForeground(true);
    // With `true` the helper registers, which is why the request goes to `auth/password/register`.
    // The installation id sent is the one the fixture supplies.
    ASSERT_TRUE(signIn("bob.w", true).ok());
    ASSERT_TRUE(store->isSignedIn());
    EXPECT_EQ(store->account()->nickname, "bob.w");
    EXPECT_EQ(tokens.token, store->token());
    EXPECT_FALSE(store->isSigningIn());
    EXPECT_TRUE(store->hasHeartbeatTask());
    const FakeHttpRequest request = onlyRequest("POST", "auth/password/register");
    EXPECT_EQ(bodyOf(request).value("installationId").toString(), "install-1");
}

TEST_F(AccountSessionTest, ASecondSignInReplacesTheSessionAndResetsItsState) {
    makeStore();
    signUpAndIn("alice");
    const QString first = *store->token();
    // Both are loaded before the second sign-in. Poker status belongs to a session and is cleared
    // with it, while the leaderboard stays the same.
    awaitDone([&](auto done) { store->refreshPokerStatus(done); });
    awaitDone([&](auto done) { store->refreshLeaderboard(done); });
    ASSERT_TRUE(store->pokerStatus());
    const auto leaderboard = store->leaderboard();

    signUpAndIn("bobby");
    EXPECT_NE(store->token(), first);
    EXPECT_EQ(store->account()->nickname, "bobby");
    EXPECT_FALSE(store->pokerStatus());
    EXPECT_EQ(store->leaderboard(), leaderboard);
    // The old session heard that its heartbeat stopped, with its own token.
    EXPECT_EQ(onlyRequest("POST", "points/heartbeat/stop").header("Authorization"), "Bearer " + first.toUtf8());
}

TEST_F(AccountSessionTest, AFailedSignInSetsTheTextAndPassesTheErrorOn) {
    makeStore();
    // The account is made with a different password from the one `signIn` sends. The service's
    // `invalid_login` code reaches the caller, while the store shows only its general sign-in
    // text.
    service.signUp("alice", "password2");
    const auto result = signIn("alice");
    ASSERT_FALSE(result.ok());
    ASSERT_TRUE(result.error().serviceError());
    EXPECT_EQ(result.error().serviceError()->code(), "invalid_login");
    EXPECT_EQ(store->errorText(), "登录失败，请稍后重试 / Could not sign in");
    EXPECT_FALSE(store->isSigningIn());
    EXPECT_FALSE(store->isSignedIn());
}

TEST_F(AccountSessionTest, ASignInWhileOneRunsReturnsAtOnceWithoutARequest) {
    makeStore();
    service.signUp("alice");
    server().scriptFault("POST", "auth/password/login", FakeFault::delay(200));
    // The first login is held for 200 ms. A second sign-in made meanwhile reports success at once
    // without sending a request, and the first one completes alone.
    store->signIn({"alice", "password1", "i"}, false);
    ASSERT_TRUE(store->isSigningIn());
    const auto second = signIn("alice");
    EXPECT_TRUE(second.ok());
    EXPECT_TRUE(store->isSigningIn());
    EXPECT_EVENTUALLY(store->isSignedIn());
    EXPECT_EQ(requestCount("POST", "auth/password/login"), 1);
}

TEST_F(AccountSessionTest, ASignInDuringRestoreWinsOverTheRestoresLateReply) {
    const QString oldToken = service.signUp("alice");
    service.signUp("bobby");
    tokens.token = oldToken;
    makeStore();
    // The restore of the first account is held for 300 ms. A sign-in made during it ends the
    // restoring state at once and wins, though the restore's callback is still called.
    server().scriptFault("GET", "account", FakeFault::delay(300));
    bool restored = false;
    store->restore([&] { restored = true; });
    EXPECT_EVENTUALLY_EQ(requestCount("GET", "account"), 1);

    store->signIn({"bobby", "password1", "i"}, false);
    EXPECT_FALSE(store->isRestoring());
    EXPECT_EVENTUALLY(restored);
    EXPECT_FALSE(store->isRestoring());
    ASSERT_TRUE(store->isSignedIn());
    EXPECT_EQ(store->account()->nickname, "bobby");
    EXPECT_NE(store->token(), oldToken);
}

TEST_F(AccountSessionTest, ASignOutDuringSignInCancelsItAndLogsTheNewTokenOut) {
    makeStore();
    service.signUp("alice");
    server().scriptFault("POST", "auth/password/login", FakeFault::delay(200));
    CommunityPasswordCredential credential{"alice", "password1", "i"};
    // Signing out while the login is in flight makes the sign-in end as a cancellation, and no
    // token is saved.
    const auto result = await<CommunityOperationResult<void>>([&](auto done) {
        store->signIn(credential, false, done);
        store->signOut();
    });
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().isCancellation());
    EXPECT_FALSE(store->token());
    EXPECT_FALSE(tokens.token);
    EXPECT_FALSE(store->errorText());
    EXPECT_FALSE(store->isSigningIn());
    // The session the service opened does not stay alive.
    EXPECT_EVENTUALLY_EQ(requestCount("POST", "auth/logout"), 1);
    // Seven characters are skipped to drop `Bearer ` and leave the token that the cancelled login
    // opened. That session is logged out so it does not stay alive on the service.
    const QByteArray bearer = server().requestsTo("POST", "auth/logout").first().header("Authorization");
    FakeSession* opened = state().session(QString::fromUtf8(bearer.mid(7)));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->state, FakeSession::State::revoked);
}

TEST_F(AccountSessionTest, ARefusedKeyringSaveLogsOutAndKeepsTheOldSession) {
    makeStore();
    signUpAndIn("alice");
    const auto before = store->account();
    const auto beforeToken = store->token();
    service.signUp("bobby");
    // The keyring refuses to save the second account's token. The sign-in fails with a keychain
    // error, and the first account and token stay in place.
    tokens.saveFailure = CommunityServiceError::keychain(5, "locked");
    const auto result = signIn("bobby");
    ASSERT_FALSE(result.ok());
    ASSERT_TRUE(result.error().serviceError());
    EXPECT_EQ(result.error().serviceError()->kind(), Kind::keychain);
    EXPECT_EQ(store->errorText(), "登录失败，请稍后重试 / Could not sign in");
    EXPECT_EQ(store->account(), before);
    EXPECT_EQ(store->token(), beforeToken);
    const QList<FakeHttpRequest> logouts = server().requestsTo("POST", "auth/logout");
    ASSERT_EQ(logouts.size(), 1);
    // The logout goes out with the new, unsaved token, not with the session that was kept.
    EXPECT_NE(logouts.first().header("Authorization"), "Bearer " + beforeToken->toUtf8());
}

// Sign-out revokes the session with `auth/logout` but sends no heartbeat stop. A second sign-out
// with nothing signed in sends no request at all.
TEST_F(AccountSessionTest, SignOutClearsAndLogsOutWithoutAStopRequest) {
    makeStore();
    signUpAndIn("alice");
    const QString token = *store->token();
    store->signOut();
    EXPECT_FALSE(store->isSignedIn());
    EXPECT_FALSE(tokens.token);
    EXPECT_EVENTUALLY_EQ(requestCount("POST", "auth/logout"), 1);
    EXPECT_EQ(state().session(token)->state, FakeSession::State::revoked);
    EXPECT_EQ(requestCount("POST", "points/heartbeat/stop"), 0);

    server().clearLog();
    store->signOut();
    QTest::qWait(50);
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(AccountSessionTest, ClearSessionKeepsTheLeaderboardAndTheErrorText) {
    makeStore();
    signUpAndIn("alice");
    awaitDone([&](auto done) { store->refreshLeaderboard(done); });
    // The second refresh fails with a 500, which sets the leaderboard error text that
    // `clearSession` must then leave in place.
    server().scriptFault("GET", "leaderboard", FakeFault::status(500, "boom"));
    awaitDone([&](auto done) { store->refreshLeaderboard(done); });
    const int deletes = tokens.deletes;
    store->clearSession();
    EXPECT_FALSE(store->leaderboard().isEmpty());
    EXPECT_EQ(store->errorText(), "排行榜暂时不可用 / Leaderboard unavailable");
    // Each call deletes from the token store, even when there is no session left to clear.
    EXPECT_EQ(tokens.deletes, deletes + 1);
    store->clearSession();
    EXPECT_EQ(tokens.deletes, deletes + 2);
}

// Replies of an older session never change the current one.
TEST_F(AccountSessionTest, ALate401OfTheOldSessionDoesNotSignOutTheNewOne) {
    // The first session is revoked on the service and its poker refresh is held for 300 ms. Its
    // 401 therefore arrives after the second account has signed in, and it must not sign that
    // account out.
    makeStore();
    signUpAndIn("alice");
    // The service has ended the session; its answer saying so comes late.
    state().session(*store->token())->state = FakeSession::State::revoked;
    server().scriptFault("GET", "points/poker", FakeFault::delay(300));
    bool refreshed = false;
    store->refreshPokerStatus([&] { refreshed = true; });
    signUpAndIn("bobby");
    EXPECT_EVENTUALLY(refreshed);
    EXPECT_TRUE(store->isSignedIn());
    EXPECT_EQ(store->account()->nickname, "bobby");
    EXPECT_TRUE(tokens.token);
}

TEST_F(AccountSessionTest, ALateProfileReplyDoesNotBringTheAccountBack) {
    makeStore();
    signUpAndIn("alice");
    // The profile reply arrives after sign-out. It must not restore the account or set an error
    // text.
    server().scriptFault("PUT", "account/profile", FakeFault::delay(200));
    bool saved = false;
    store->saveProfile("Song Jiang", true, [&] { saved = true; });
    store->signOut();
    EXPECT_EVENTUALLY(saved);
    EXPECT_FALSE(store->account());
    EXPECT_FALSE(store->errorText());
}

TEST_F(AccountSessionTest, InstallationIdentifierIsMadeOnceAndReplacesAnEmptyOne) {
    // A stored empty string is treated as no identifier and replaced. The 36 characters are a UUID
    // in its textual form with hyphens, written in lower case.
    defaults->setValue("brannock_community_installation_identifier", QString());
    const QString made = CommunityAccountStore::installationIdentifier(*defaults);
    EXPECT_EQ(made.size(), 36);
    EXPECT_EQ(made, made.toLower());
    // A second call gives back the same value, which is also stored in the defaults.
    EXPECT_EQ(CommunityAccountStore::installationIdentifier(*defaults), made);
    EXPECT_EQ(defaults->stringValue("brannock_community_installation_identifier"), made);
}

// The real keyring of the test session (scripts/with-keyring).
TEST_F(AccountSessionTest, TheSessionSurvivesInTheKeyringUntilSignOut) {
    // Skipped unless a D-Bus session bus is available.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs a D-Bus session with a Secret Service (scripts/with-keyring)";
    // A new UUID in the service name keeps each run's keyring item apart from the others.
    CommunityTokenStore keyring("com.kestova.brannock.community.test." + QUuid::createUuid().toString(QUuid::WithoutBraces),
                                QString::fromLatin1(CommunityTokenStore::defaultAccount),
                                CommunityTokenStore::defaultTimeout);
    makeStore(keyring);
    signUpAndIn("alice");
    const QString token = *store->token();

    // The next launch.
    makeStore(keyring);
    // Waited for here, unlike the fake token store, which the construction test checks at once.
    EXPECT_EVENTUALLY_EQ(store->token(), token);
    restore();
    ASSERT_TRUE(store->isSignedIn());
    EXPECT_EQ(store->account()->nickname, "alice");

    // Sign-out deletes the keyring item, so the store created after it finds no token.
    store->signOut();
    makeStore(keyring);
    restore();
    EXPECT_FALSE(store->token());
    EXPECT_FALSE(store->isSignedIn());
}

}  // namespace
