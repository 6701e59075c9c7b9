/*
 * Exercises the account store's points heartbeat against the fixture's fake HTTP server and its
 * scheduler. The scheduler keeps each wait in `waits`, and `elapse()` lets them run. The behaviour
 * under test is a first beat right after sign-in, a 20-second wait that begins only after each
 * beat has ended, and the lease version from each reply carried into the next request. The tests
 * also cover the stop request sent on termination or on a new sign-in, and the end of the loop
 * when the service ends the session. `EXPECT_EVENTUALLY` lets queued network work finish before it
 * checks.
 */
#include "account_store_fixture.h"


namespace {

class AccountHeartbeatTest : public AccountStoreFixture {
protected:
    // A signed-in store in the foreground, restored from a saved token.
    void launchSignedIn(std::chrono::milliseconds limit = timeout, const QString& username = "alice") {
        // The order matters here: the token is saved before `makeStore` so that construction loads
        // it, and the store is put in the foreground before `restore`, so the restore that signs
        // it in can start the loop.
        tokens.token = service.signUp(username);
        makeStore(limit);
        store->setForeground(true);
        store->startHeartbeatIfNeeded();
        restore();
        ASSERT_TRUE(store->isSignedIn());
    }
    // Read afresh on each call, so its size is the number of beats logged so far.
    QList<FakeHttpRequest> beats() { return server().requestsTo("POST", "points/heartbeat"); }
    // Gives -1 when the body has no lease, which keeps a missing field apart from the lease of 0
    // that a first beat sends.
    qint64 leaseOf(const FakeHttpRequest& request) { return bodyOf(request).value("leaseVersion").toInteger(-1); }
};

TEST_F(AccountHeartbeatTest, FirstBeatAtOnceThenTwentySecondsAfterEachEnded) {
    // The 150 ms delay keeps the first beat in flight long enough to see that no wait has been
    // scheduled yet.
    server().scriptFault("POST", "points/heartbeat", FakeFault::delay(150));
    launchSignedIn();
    EXPECT_TRUE(store->isAccruing());
    EXPECT_EVENTUALLY_EQ(beats().size(), 1);
    // No wait begins while the beat is under way.
    EXPECT_TRUE(scheduler.waits.isEmpty());
    EXPECT_EVENTUALLY_EQ(scheduler.waits.size(), 1);
    EXPECT_EQ(scheduler.waits.first().delay, std::chrono::milliseconds(20000));
    // The first beat carries lease 0, and the reply then gives the store a positive lease for the
    // next one.
    EXPECT_EQ(leaseOf(beats().first()), 0);
    const qint64 lease = store->leaseVersion();
    EXPECT_GT(lease, 0);
    EXPECT_EQ(store->activeSeconds(), state().accountByUsername("alice")->activeSeconds);

    // A 50 ms pause with no `elapse()` shows that nothing but the scheduled wait sends the next
    // beat.
    QTest::qWait(50);
    EXPECT_EQ(beats().size(), 1);
    scheduler.elapse();
    EXPECT_EVENTUALLY_EQ(beats().size(), 2);
    EXPECT_EQ(leaseOf(beats().last()), lease);
    // Each beat gets its own idempotency key, so the service does not treat the second beat as a
    // retry of the first.
    EXPECT_NE(beats().first().header("Idempotency-Key"), beats().last().header("Idempotency-Key"));
}

TEST_F(AccountHeartbeatTest, ABeatAppliesBalanceSecondsAndLease) {
    // The scripted reply fixes the balance, seconds and lease, so the checks below can see that
    // the store copies each of them, and that lease 7 goes out in the next beat.
    server().scriptFault("POST", "points/heartbeat",
                         FakeFault::reply(200, R"({"pointsBalance":1200,"activeSeconds":360,"leaseVersion":7})"));
    launchSignedIn();
    EXPECT_EVENTUALLY_EQ(store->activeSeconds(), 360);
    EXPECT_EQ(store->account()->pointsBalance, 1200);
    EXPECT_EQ(store->leaseVersion(), 7);
    EXPECT_EVENTUALLY_EQ(scheduler.waits.size(), 1);
    scheduler.elapse();
    EXPECT_EVENTUALLY_EQ(beats().size(), 2);
    EXPECT_EQ(leaseOf(beats().last()), 7);
}

TEST_F(AccountHeartbeatTest, ATimedOutBeatPausesAccrualButBeatsGoOn) {
    // The reply is held 1500 ms past the store's own deadline. The beat therefore times out, yet
    // the session survives and the next wait is still scheduled.
    server().scriptFault("POST", "points/heartbeat", FakeFault::delay(int(deadlineToMiss.count()) + 1500));
    launchSignedIn(deadlineToMiss);
    EXPECT_EVENTUALLY(!store->isAccruing());
    EXPECT_TRUE(store->isSignedIn());
    EXPECT_EVENTUALLY_EQ(scheduler.waits.size(), 1);
    server().scriptFault("POST", "points/heartbeat",
                         FakeFault::reply(200, R"({"pointsBalance":4321,"activeSeconds":20,"leaseVersion":1})"));
    scheduler.elapse();
    EXPECT_EVENTUALLY_EQ(store->account()->pointsBalance, 4321);
    // A later successful beat updates the balance, but accrual stays paused.
    EXPECT_FALSE(store->isAccruing());
    EXPECT_TRUE(store->hasHeartbeatTask());
}

TEST_F(AccountHeartbeatTest, ABeatThatEndsTheSessionClearsItAndStopsTheLoop) {
    // Both a 401 with any code and a 409 with `session_revoked` end the session. Each pass uses
    // its own username, and the log and waits are cleared between passes.
    const std::pair<int, QString> refusals[] = {{401, "anything"}, {409, "session_revoked"}};
    for (const auto& [status, code] : refusals) {
        SCOPED_TRACE(code.toStdString());
        server().clearLog();
        server().scriptFault("POST", "points/heartbeat", FakeFault::status(status, code));
        launchSignedIn(timeout, "user-" + code);
        EXPECT_EVENTUALLY(!store->isSignedIn());
        EXPECT_FALSE(store->token());
        EXPECT_FALSE(store->hasHeartbeatTask());
        EXPECT_FALSE(store->isAccruing());
        EXPECT_EVENTUALLY_EQ(scheduler.pending(), 0);
        // No stop request goes out for a session the service has already ended.
        EXPECT_EQ(requestCount("POST", "points/heartbeat/stop"), 0);
        scheduler.waits.clear();
    }
}

TEST_F(AccountHeartbeatTest, SigningInAgainStopsTheOldLeaseAndStartsAtZero) {
    launchSignedIn();
    const QString oldToken = *store->token();
    EXPECT_EVENTUALLY(store->leaseVersion() > 0);
    const qint64 oldLease = store->leaseVersion();
    // Signing in again sends a stop for the old session with its token and its last lease. The new
    // session then beats from lease 0, so two beats are seen in all, one per session.
    signUpAndIn("bobby");

    const FakeHttpRequest stop = onlyRequest("POST", "points/heartbeat/stop");
    EXPECT_EQ(stop.header("Authorization"), "Bearer " + oldToken.toUtf8());
    EXPECT_EQ(leaseOf(stop), oldLease);
    EXPECT_EVENTUALLY_EQ(beats().size(), 2);
    EXPECT_EQ(beats().last().header("Authorization"), "Bearer " + store->token()->toUtf8());
    EXPECT_EQ(leaseOf(beats().last()), 0);
    // The old loop's wait was dropped with it.
    EXPECT_EVENTUALLY_EQ(scheduler.pending(), 1);
}

TEST_F(AccountHeartbeatTest, TerminationSendsTheStopRequestBeforeItReturns) {
    launchSignedIn();
    EXPECT_EVENTUALLY(store->leaseVersion() > 0);
    const qint64 lease = store->leaseVersion();
    const QString token = *store->token();

    // What the application does at its end; nothing else runs the loop.
    store->setForeground(false);
    // `stopHeartbeat(true)` resets the lease to 0 at once, while the stop request still carries
    // the lease held before it.
    store->stopHeartbeat(true);
    EXPECT_EQ(store->leaseVersion(), 0);
    // Returns true once every stop request has finished within the bound.
    EXPECT_TRUE(store->waitForStopRequests(std::chrono::milliseconds(kTestDeadlineMs)));
    const FakeHttpRequest stop = onlyRequest("POST", "points/heartbeat/stop");
    EXPECT_EQ(stop.header("Authorization"), "Bearer " + token.toUtf8());
    EXPECT_EQ(leaseOf(stop), lease);
    EXPECT_FALSE(store->hasHeartbeatTask());
    EXPECT_FALSE(store->isAccruing());
}

// As the application ends: its event loop has been told to quit, and the
// stop is sent while it says goodbye.
TEST_F(AccountHeartbeatTest, TheStopRequestIsWaitedForAfterTheApplicationQuit) {
    launchSignedIn();
    EXPECT_EVENTUALLY(store->leaseVersion() > 0);
    bool finished = false;
    // The slot runs inside `QCoreApplication::exec()` after `quit` is posted. It shows the stop
    // can still be sent and waited for while the application is ending.
    const QMetaObject::Connection ending =
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, store.get(), [&] {
            store->setForeground(false);
            store->stopHeartbeat(true);
            finished = store->waitForStopRequests(std::chrono::milliseconds(kTestDeadlineMs));
        });
    // A zero-delay single shot queues `quit` so that it runs only once `exec()` has started.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    // Disconnecting stops the slot, whose lambda captures locals by reference, from running on any
    // later quit.
    QObject::disconnect(ending);
    EXPECT_TRUE(finished);
    EXPECT_EQ(requestCount("POST", "points/heartbeat/stop"), 1);
}

// A store that was never signed in has nothing to stop: no request is pending, the wait returns
// true and the server logs no request at all.
TEST_F(AccountHeartbeatTest, TerminationWhileSignedOutSendsNothing) {
    makeStore();
    store->setForeground(true);
    store->setForeground(false);
    store->stopHeartbeat(true);
    EXPECT_EQ(store->pendingStopRequests(), 0);
    EXPECT_TRUE(store->waitForStopRequests(std::chrono::seconds(2)));
    QTest::qWait(50);
    EXPECT_TRUE(server().requests().isEmpty());
}

// The stop's reply is due long after the bound; both clocks run on this
// thread, whose timers fire in the order they fall due however busy the
// machine is, so the wait ends at its bound with the stop still running.
TEST_F(AccountHeartbeatTest, TheWaitForTheStopRequestIsBounded) {
    launchSignedIn();
    // The stop's reply is held for 3000 ms against a 100 ms bound, so the wait returns false and
    // one stop is still counted as pending.
    server().scriptFault("POST", "points/heartbeat/stop", FakeFault::delay(3000));
    store->stopHeartbeat(true);
    EXPECT_FALSE(store->waitForStopRequests(std::chrono::milliseconds(100)));
    EXPECT_EQ(store->pendingStopRequests(), 1);
}

TEST_F(AccountHeartbeatTest, StartsOnlyInTheForegroundAndOnlyOnce) {
    tokens.token = service.signUp("alice");
    makeStore();
    restore();
    ASSERT_TRUE(store->isSignedIn());
    // While signed in but not in the foreground, starting the heartbeat does nothing.
    store->startHeartbeatIfNeeded();
    EXPECT_FALSE(store->hasHeartbeatTask());
    EXPECT_FALSE(store->isAccruing());

    store->setForeground(true);
    // Calling it twice in the foreground still leaves exactly one loop, shown by one wait and one
    // beat.
    store->startHeartbeatIfNeeded();
    store->startHeartbeatIfNeeded();
    EXPECT_EVENTUALLY_EQ(scheduler.waits.size(), 1);
    QTest::qWait(50);
    EXPECT_EQ(beats().size(), 1);
}

}  // namespace
