/*
 * Exercises CommunityMessageStore against the fake points service of AccountStoreFixture. Each
 * test seeds the service's message list, builds a room with makeRoom, and drives refresh, post and
 * report through await helpers that block on a local event loop until the room calls back. The
 * fixture's `now` is read by both the service state and the room, so a test moves time for both by
 * assigning it. Failures are scripted per method and path on the fake server. Results are checked
 * through the room's lists and feedback, the persisted defaults, the fake accounts' balances and
 * the logged requests.
 */
#include "account_store_fixture.h"

#include "community/service/community_message_store.h"
#include "community/service/unknown_outcome.h"

namespace {

class MessageStoreTest : public AccountStoreFixture {
protected:
    // The base set-up runs first. The clock lambda reads the member `now` on every call rather
    // than copying it, so later assignments in a test move the service's clock too.
    void SetUp() override {
        AccountStoreFixture::SetUp();
        makeStore();
        state().setClock([this] { return now; });
    }

    // Each call replaces the room and destroys the previous one, while the new room reads the same
    // defaults; calling it a second time is how tests check what was persisted.
    CommunityMessageStore& makeRoom() {
        room = std::make_unique<CommunityMessageStore>(*store, *defaults, newAPI(), [this] { return now; });
        return *room;
    }
    // Returns the flag the room passes to its completion, once it has called back.
    bool post(const QString& text) {
        return await<bool>([&](auto done) { room->post(text, done); });
    }
    void refresh() { awaitDone([&](auto done) { room->refresh(done); }); }
    // A message by `author` in the service's room, `minutes` after the
    // fixed moment, living a day.
    void addMessage(const QString& id, const QString& author, int minutes) {
        // For example, minutes = 10 gives start plus 600 seconds, and the message expires one day
        // after that.
        const QDateTime at = start.addSecs(60 * minutes);
        // Each text is "text " followed by the id, so no two seeded messages share a text.
        state().messages().append({id, "brannock", QStringLiteral("nick"), "text " + id, at, at.addDays(1), author, {}});
    }

    const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    // An hour after start, so every message seeded within the first hour is current and none has
    // expired.
    QDateTime now = start.addSecs(3600);
    std::unique_ptr<CommunityMessageStore> room;
};

// m2 and m3 share minute 20, m1 is at minute 10 and m4 at minute 5, so newest first gives m2, m3,
// m1, m4.
TEST_F(MessageStoreTest, VisibleMessagesAreCurrentUnblockedAndNewestFirst) {
    addMessage("m1", "ann", 10);
    addMessage("m2", "ben", 20);
    addMessage("m3", "ann", 20);
    addMessage("m4", "cat", 5);
    makeRoom();
    refresh();
    // A successful refresh leaves no feedback.
    EXPECT_FALSE(room->feedback());
    // Equal times keep the service's order.
    EXPECT_EQ(ids(room->visibleMessages()), (QStringList{"m2", "m3", "m1", "m4"}));

    // One expiring exactly now is gone.
    now = room->messages()[3].expiresAt;
    // Index 3 of messages() is m4, which expires first, at start plus 5 minutes plus a day; the
    // other three expire later and stay.
    EXPECT_EQ(ids(room->visibleMessages()), (QStringList{"m2", "m3", "m1"}));
    now = start.addSecs(3600);

    // Blocking hides ann's m1 and m3 at once, without a refresh.
    room->blockAuthor("ann");
    EXPECT_EQ(ids(room->visibleMessages()), (QStringList{"m2", "m4"}));
    // A message ann writes after the block, fetched by a later refresh, is filtered too.
    addMessage("m5", "ann", 30);
    refresh();
    EXPECT_EQ(ids(room->visibleMessages()), (QStringList{"m2", "m4"}));
}

// zed is blocked first and amy twice after it; the defaults hold one sorted list with amy once.
TEST_F(MessageStoreTest, BlockedAuthorsArePersistedSortedAndOnce) {
    makeRoom();
    room->blockAuthor("zed");
    room->blockAuthor("amy");
    room->blockAuthor("amy");
    EXPECT_EQ(defaults->value("brannock_community_blocked_authors").toStringList(), (QStringList{"amy", "zed"}));

    // The changed signal is watched to show that blocking an empty author writes nothing to the
    // defaults.
    bool written = false;
    QObject::connect(defaults.get(), &UserDefaults::changed, [&] { written = true; });
    room->blockAuthor(QString());
    EXPECT_FALSE(written);
    EXPECT_EQ(room->blockedAuthors().size(), 2);

    // A fresh room reads the blocked set back from the defaults.
    makeRoom();
    EXPECT_EQ(room->blockedAuthors(), (QSet<QString>{"amy", "zed"}));
}

// An identifier stored as the empty string counts as none, so a new one is made and saved.
TEST_F(MessageStoreTest, TheClientIdentifierIsMadeOnceAndAnEmptyOneReplaced) {
    defaults->setValue("brannock_community_client_identifier", QString());
    makeRoom();
    const QString made = room->clientIdentifier();
    // The identifier that is made is 36 characters long, all lower case.
    EXPECT_EQ(made.size(), 36);
    EXPECT_EQ(made, made.toLower());
    EXPECT_EQ(defaults->stringValue("brannock_community_client_identifier"), made);
    // A second room reuses the stored identifier rather than making another.
    makeRoom();
    EXPECT_EQ(room->clientIdentifier(), made);
}

// Three refusals are checked in order: text that trims to nothing fails with no feedback, then
// having no session gives the sign-in text, then a balance of 2, below the cost of 3, gives the
// cost text.
TEST_F(MessageStoreTest, LocalRefusalsSendNothing) {
    makeRoom();
    room->blockAuthor("x");
    EXPECT_FALSE(post(" \n\t "));
    EXPECT_FALSE(room->feedback());

    EXPECT_FALSE(post("hello"));
    EXPECT_EQ(room->feedback(), "请先登录后再发言 / Sign in to post");

    signUpAndIn("alice");
    store->setPointsBalance(2);
    EXPECT_FALSE(post("hello"));
    EXPECT_EQ(room->feedback(), "发言需要 3 积分 / Posting costs 3 points");
    EXPECT_FALSE(room->isPosting());
    // None of the refusals reached the service.
    EXPECT_EQ(requestCount("POST", "messages"), 0);
}

// The balance is 3 both on the service and locally, exactly the cost of one post.
TEST_F(MessageStoreTest, APostIsTrimmedCutAndWritesTheBalanceBack) {
    signUpAndIn("alice");
    state().accountByUsername("alice")->pointsBalance = 3;
    store->setPointsBalance(3);
    makeRoom();
    // 199 characters, a space as the 200th, then more: the space is kept.
    const QString body = QString(150, QChar(u'语')) + QString(49, QChar(u'a')) + " " + QString(50, QChar(u'b'));
    // Surrounding spaces and newlines are trimmed before the cut to 200 characters, and the cut
    // text is not trimmed again, so the 200th character, a space, is sent.
    ASSERT_TRUE(post("  \n" + body + "\n"));
    const QString sent = bodyOf(onlyRequest("POST", "messages")).value("text").toString();
    EXPECT_EQ(sent, body.left(200));
    EXPECT_TRUE(sent.endsWith(' '));
    // The balance in the reply, 3 minus 3, is written into the local account.
    EXPECT_EQ(store->account()->pointsBalance, 0);
    EXPECT_FALSE(room->feedback());
    EXPECT_FALSE(room->isPosting());
    // The posted message is added to the room's list without a refresh.
    EXPECT_EQ(room->messages().size(), 1);
}

// Each accented letter is one character in two UTF-16 units and each flag one character in four.
// So 100 pairs are 200 characters in 600 units, and the trailing accented letter, the 201st
// character, is dropped whole. A cut by units would split at 200, and a cut by code points would
// keep only 50 pairs.
TEST_F(MessageStoreTest, ACharacterMadeOfSeveralCodePointsIsNeverSplit) {
    signUpAndIn("alice");
    makeRoom();
    // "e" with a combining acute accent, and a flag: two and four units.
    const QString accented = QStringLiteral("e\u0301");
    const QString flag = QString::fromUtf8("🇨🇳");
    QString text;
    for (int i = 0; i < 100; ++i) text += accented + flag;
    text += accented;
    // The return value is not checked; only the sent text matters.
    post(text);
    EXPECT_EQ(bodyOf(onlyRequest("POST", "messages")).value("text").toString(), text.left(100 * 6));
}

// The scripted reply returns a message with id m1, which the room already holds from its refresh.
TEST_F(MessageStoreTest, APostedMessageLeadsTheListOnceUntilTheRefresh) {
    signUpAndIn("alice");
    makeRoom();
    const qint64 balance = store->account()->pointsBalance;
    server().scriptFault("POST", "messages",
                         FakeFault::reply(200, R"({"message":{"id":"m1","roomId":"brannock","nickname":"alice",
                             "text":"hi","createdAt":1700000000000,"expiresAt":1800000000000,"authorKey":"k"}})"));
    // The first read is delayed but still completes within refresh().
    server().scriptFault("GET", "messages", FakeFault::delay(200));
    addMessage("m0", "ann", 1);
    addMessage("m1", "ann", 2);
    refresh();
    EXPECT_EQ(room->messages().size(), 2);
    // The read after the post is delayed, so the list is checked while the room still reports
    // posting.
    server().scriptFault("GET", "messages", FakeFault::delay(300));
    bool posted = false;
    room->post("hi", [&](bool ok) { posted = ok; });
    EXPECT_EVENTUALLY(room->messages().first().text == "hi");
    // The reply's m1 takes the front in place of the seeded m1, so the list is m1, m0 rather than
    // three entries.
    EXPECT_EQ(ids(room->messages()), (QStringList{"m1", "m0"}));
    EXPECT_TRUE(room->isPosting());
    EXPECT_EVENTUALLY(posted);
    EXPECT_FALSE(room->isPosting());
    // A reply without a balance leaves it.
    EXPECT_EQ(store->account()->pointsBalance, balance);
}

// Each scripted failure gives false, its own feedback text and an ended posting state.
TEST_F(MessageStoreTest, PostFailuresAndTheirTexts) {
    signUpAndIn("alice");
    makeRoom();
    const std::pair<FakeFault, const char*> table[] = {
        {FakeFault::status(402, "insufficient_points"), "积分不足，请保持应用运行以获取积分 / Not enough points"},
        {FakeFault::reply(200, R"({"error":"cooldown","remainingCooldown":30})"),
         "请稍后再发言 / Please wait before posting again"},
        {FakeFault::status(400, "objectionable_content"), "内容不符合社区规则 / This post violates community rules"},
        {FakeFault::reply(200, "{}"), "发送失败，请稍后重试 / Could not send post"},
        {FakeFault::status(500, "boom"), "发送失败，请稍后重试 / Could not send post"},
        // A success reply that cannot be read: the post may have been taken.
        {FakeFault::malformedBody(), unknownOutcomeText},
        // An authorization failure: the room never ends the session.
        {FakeFault::status(401, "session_expired"), "发送失败，请稍后重试 / Could not send post"},
    };
    // The same room is reused for every row, so each row's text replaces the previous one.
    for (const auto& [fault, text] : table) {
        SCOPED_TRACE(text);
        server().scriptFault("POST", "messages", fault);
        EXPECT_FALSE(post("hello"));
        EXPECT_EQ(room->feedback(), QString::fromUtf8(text));
        EXPECT_FALSE(room->isPosting());
    }
    // Even the 401 row leaves the account signed in.
    EXPECT_TRUE(store->isSignedIn());
}

// The service took the post and the reply was lost; the room read again shows
// it. It was posted, and the same text again is a new post.
TEST_F(MessageStoreTest, APostTheRoomShowsIsPostedAndTheNextOneIsNew) {
    signUpAndIn("alice");
    makeRoom();
    refresh();
    const FakeAccount& alice = *state().accountByUsername("alice");
    // The loop runs once with the post applied and its reply dropped, and once with the reply cut
    // short.
    for (const FakeFault& lost : {FakeFault::applyThenDrop(), FakeFault::truncatedBody()}) {
        // Each post is a minute newer than the last, so the room lists it first.
        now = now.addSecs(60);
        const qint64 before = alice.pointsBalance;
        const qsizetype posts = state().messages().size();
        // kEveryAttempt makes every attempt of the post meet the fault.
        server().scriptFault("POST", "messages", lost, kEveryAttempt);
        // The room reads the messages again, finds the post and reports success.
        EXPECT_TRUE(post("hello"));
        server().clearFaults();
        EXPECT_FALSE(room->feedback());
        EXPECT_FALSE(room->isPosting());
        // The local balance is brought down to the service's, three points lower.
        EXPECT_EQ(store->account()->pointsBalance, before - 3);
        EXPECT_EQ(room->messages().first().text, "hello");

        now = now.addSecs(60);
        // The same text again, a minute later, is a second post that costs three more points.
        EXPECT_TRUE(post("hello"));
        EXPECT_EQ(alice.pointsBalance, before - 6);
        EXPECT_EQ(state().messages().size(), posts + 2);
        const QList<FakeHttpRequest> sent = server().requestsTo("POST", "messages");
        // The two posts were sent under different Idempotency-Key headers.
        EXPECT_NE(sent[sent.size() - 2].header("Idempotency-Key"), sent.last().header("Idempotency-Key"));
    }
}

// The service took the post only after its reply was lost, by the time the
// room was read again. When the post counts as posted, the balance shown is
// the one after its cost, not the one before.
TEST_F(MessageStoreTest, APostTakenLateShowsTheBalanceAfterItsCost) {
    signUpAndIn("alice");
    makeRoom();
    refresh();
    const FakeAccount& alice = *state().accountByUsername("alice");
    const qint64 before = alice.pointsBalance;
    // The fault applies the post only when the next read of the messages arrives, after its reply
    // was lost.
    server().scriptFault("POST", "messages", FakeFault::carriedOutBefore("GET", "messages"), kEveryAttempt);
    EXPECT_TRUE(post("hello"));
    server().clearFaults();
    EXPECT_FALSE(room->feedback());
    EXPECT_EQ(alice.pointsBalance, before - 3);
    // The local balance equals the service's, the one after the post's cost.
    EXPECT_EQ(store->account()->pointsBalance, alice.pointsBalance);
}

// While the room read again does not show the post, posting the same text
// again is that same post.
TEST_F(MessageStoreTest, APostWhoseOutcomeStaysUnknownIsTakenOnce) {
    signUpAndIn("alice");
    makeRoom();
    const FakeAccount& alice = *state().accountByUsername("alice");
    struct Case {
        const char* what;
        FakeFault lost;
        bool rereadFails;
        // Another author posts the same text meanwhile.
        bool sameTextByAnother;
    };
    // In the first case the service applied the post but the re-read fails. In the second nothing
    // was applied. In the third a message with the same text exists under another author key, so
    // it does not count as this post.
    const Case cases[] = {{"the re-read fails too", FakeFault::applyThenDrop(), true, false},
                          {"the service never saw it", FakeFault::drop(), false, false},
                          {"another author's post of the same text", FakeFault::drop(), false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        now = now.addSecs(60);
        // The other author's message is added before the count is taken, so the counts below
        // measure only this account's posts.
        if (c.sameTextByAnother)
            state().messages().append({"theirs", "brannock", "bobby", c.what, now, now.addDays(1), "bobby-key", {}});
        const qint64 before = alice.pointsBalance;
        const qsizetype posts = state().messages().size();
        server().scriptFault("POST", "messages", c.lost, kEveryAttempt);
        if (c.rereadFails) server().scriptFault("GET", "messages", FakeFault::status(503, "busy"), kEveryAttempt);
        // Every case first ends with false and the unknown-outcome text.
        EXPECT_FALSE(post(c.what));
        server().clearFaults();
        EXPECT_EQ(room->feedback(), QString::fromUtf8(unknownOutcomeText));
        EXPECT_FALSE(room->isPosting());

        // The retry of the same text succeeds and costs 3 points once, even where the first
        // attempt was applied.
        EXPECT_TRUE(post(c.what));
        EXPECT_EQ(alice.pointsBalance, before - 3);
        EXPECT_EQ(store->account()->pointsBalance, alice.pointsBalance);
        EXPECT_EQ(state().messages().size(), posts + 1);
        const QList<FakeHttpRequest> sent = server().requestsTo("POST", "messages");
        // Both attempts carried the same Idempotency-Key, matching the single message added.
        EXPECT_EQ(sent[sent.size() - 2].header("Idempotency-Key"), sent.last().header("Idempotency-Key"));
    }
    // Known now: the same text again is a new post.
    const qsizetype posts = state().messages().size();
    // The third case's retry succeeded, so this text is known as posted and sending it again adds
    // a message.
    EXPECT_TRUE(post("another author's post of the same text"));
    EXPECT_EQ(state().messages().size(), posts + 1);
}

TEST_F(MessageStoreTest, ABalanceOfAnEndedSessionIsNotWrittenIntoTheNextOne) {
    signUpAndIn("alice");
    makeRoom();
    // The post's reply is delayed so the session can change while the post is outstanding.
    server().scriptFault("POST", "messages", FakeFault::delay(200));
    bool posted = false;
    room->post("hello", [&](bool ok) { posted = ok; });
    // Waits until the service holds the request before switching the session to bobby.
    EXPECT_EVENTUALLY_EQ(requestCount("POST", "messages"), 1);
    signUpAndIn("bobby");
    const qint64 bobby = store->account()->pointsBalance;
    EXPECT_EVENTUALLY(posted);
    // The reply to alice's post leaves bobby's balance as it was.
    EXPECT_EQ(store->account()->pointsBalance, bobby);
}

TEST_F(MessageStoreTest, RefreshFailureKeepsTheMessagesAndReportsSayHowTheyWent) {
    addMessage("m1", "ann", 1);
    makeRoom();
    refresh();
    // One failing read: the list from the previous refresh stays, and isLoading is false again.
    server().scriptFault("GET", "messages", FakeFault::status(503, "busy"));
    refresh();
    EXPECT_EQ(room->feedback(), "交流内容同步失败 / Could not refresh discussion");
    EXPECT_EQ(room->messages().size(), 1);
    EXPECT_FALSE(room->isLoading());

    // The report carries the room's client identifier and the raw reason "scam".
    awaitDone([&](auto done) { room->report(room->messages().first(), CommunityReportReason::scam, done); });
    EXPECT_EQ(room->feedback(), "已提交举报 / Report submitted");
    ASSERT_EQ(state().messages().first().reports.size(), 1);
    EXPECT_EQ(state().messages().first().reports.first(), std::make_pair(room->clientIdentifier(), QString("scam")));

    // A copy whose id the service does not know makes the report fail and leaves the list alone.
    CommunityMessage missing = room->messages().first();
    missing.id = "gone";
    awaitDone([&](auto done) { room->report(missing, CommunityReportReason::spam, done); });
    EXPECT_EQ(room->feedback(), "举报发送失败 / Could not submit report");
    EXPECT_EQ(room->messages().size(), 1);
}

}  // namespace
