/*
 * Tests the gift side of CommunityAccountStore against the fake points service. It covers loading
 * and merging gift history from ledger pages, announcing received gifts once and remembering them
 * in user defaults, and sending point and card gifts with local checks first. SetUp signs alice in
 * and signs bobby up only at the service, so alice can always send to bobby. The lost-reply tests
 * script faults on every attempt. They then judge the store by the service's own balances and card
 * counts, and by whether a resend reused the idempotency key, which marks it as the same gift
 * rather than a new one.
 */
#include "account_store_fixture.h"

#include "community/service/community_defaults.h"
#include "community/service/shuihu_card_definition.h"
#include "community/service/unknown_outcome.h"

namespace {

using Kind = CommunityServiceError::Kind;

class AccountGiftsTest : public AccountStoreFixture {
protected:
    // Every test here starts signed in as alice, with her gift history not yet loaded. The alice
    // pointer reaches into the fake state, so tests edit her balance and cards directly.
    void SetUp() override {
        AccountStoreFixture::SetUp();
        makeStore();
        signUpAndIn("alice");
        alice = state().accountByUsername("alice");
        service.signUp("bobby");
    }

    // Puts an entry on top of alice's ledger (the newest), `minutes` after
    // a fixed moment.
    FakeLedgerEntry& addEntry(const QString& id, const QString& kind, int minutes) {
        // The base time plus 60 × minutes seconds orders the entries; minutes 3, for example,
        // falls 120 seconds after minutes 1. Prepending makes the new entry the newest in ledger
        // order.
        FakeLedgerEntry entry{id, kind, 5, 0, QDateTime::fromSecsSinceEpoch(1700000000).addSecs(60 * minutes),
                              QStringLiteral("bobby"), std::nullopt};
        state().ledger(alice->id).prepend(entry);
        // Returns the copy held in the ledger, so a caller's later edits to cardId, amount or peer
        // are what the service serves.
        return state().ledger(alice->id).first();
    }
    void refresh() { awaitDone([&](auto done) { store->refreshGiftHistory(done); }); }
    bool sendPoints(const QString& to, qint64 points) {
        return await<bool>([&](auto done) { store->sendPointsGift(to, points, done); });
    }
    bool sendCard(const QString& to, qint64 cardID) {
        return await<bool>([&](auto done) { store->sendCardGift(to, cardID, done); });
    }
    // Whether the last two gift requests carried the same idempotency key.
    bool lastTwoGiftsShareAKey() {
        // True only when there were at least two gift posts and the last pair carried equal keys.
        // A resend of one unsettled gift reuses its key, while a new gift gets a fresh key.
        const QList<FakeHttpRequest> sent = server().requestsTo("POST", "points/gifts");
        return sent.size() >= 2 &&
               sent[sent.size() - 2].header("Idempotency-Key") == sent.last().header("Idempotency-Key");
    }
    QStringList seenList() {
        // Reads the seen ids from user defaults under the key built from alice's account id.
        return CommunityDefaults::textList(*defaults, CommunityDefaults::seenReceivedGiftsKey(alice->id));
    }

    FakeAccount* alice = nullptr;
};

// The first load keeps paging until it has twenty gifts and skips heartbeats. Reaching g11 from
// the top passes 20 × 11 = 220 entries, which is three pages at the 100 per page that later loads
// ask for.
TEST_F(AccountGiftsTest, TheFirstLoadShowsTheNewestTwentyAndLaterLoadsMerge) {
    // Ten heartbeats after each gift: twenty gifts take three pages.
    for (int i = 1; i <= 30; ++i) {
        // Gift i sits at minute 20i and its heartbeats at 20i+1 through 20i+10, so each heartbeat
        // is newer than its gift and older than the next gift.
        addEntry(QStringLiteral("g%1").arg(i), "gift_points_sent", 20 * i);
        for (int h = 1; h <= 10; ++h) addEntry(QStringLiteral("h%1-%2").arg(i).arg(h), "heartbeat", 20 * i + h);
    }
    refresh();
    EXPECT_EQ(store->giftHistory().size(), 20);
    EXPECT_EQ(store->giftHistory().first().id, "g30");
    EXPECT_EQ(store->giftHistory().last().id, "g11");
    EXPECT_TRUE(store->hasLoadedGiftHistory());
    EXPECT_EQ(requestCount("GET", "points/ledger"), 3);
    EXPECT_FALSE(store->isGiftHistoryLoading());

    // Later loads read the newest page of 100 and keep what they had.
    server().clearLog();
    // At minute 800, g31 is newer than everything else, so the single newest page finds it and
    // puts it first, giving 20 + 1 = 21 gifts.
    addEntry("g31", "gift_points_sent", 800);
    refresh();
    const FakeHttpRequest page = onlyRequest("GET", "points/ledger");
    EXPECT_EQ(page.queryValue("limit"), "100");
    EXPECT_FALSE(page.queryValue("cursor"));
    EXPECT_EQ(store->giftHistory().size(), 21);
    EXPECT_EQ(store->giftHistory().first().id, "g31");
}

// Entries a and b share minute 1, and b, added later, sits above a in the ledger and keeps that
// place in the history. The heartbeat x is left out.
TEST_F(AccountGiftsTest, MergingKeepsOneCopyOfEachIdAndTheOrderOfEqualTimes) {
    addEntry("a", "gift_points_sent", 1);
    addEntry("b", "gift_points_sent", 1);
    addEntry("x", "heartbeat", 2);
    addEntry("c", "gift_card_sent", 3);
    refresh();
    EXPECT_EQ(ids(store->giftHistory()), (QStringList{"c", "b", "a"}));

    // "a" again with a new amount: the fresh copy replaces the old one.
    for (FakeLedgerEntry& entry : state().ledger(alice->id))
        if (entry.id == "a") entry.amount = 99;
    // The re-read brings a back with amount 99. The merge keeps a in its place and replaces the
    // old copy rather than adding a second.
    refresh();
    EXPECT_EQ(ids(store->giftHistory()), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(store->giftHistory().last().amount, 99);
}

// On a first load, all twelve received gifts are announced newest first, and all twelve ids are
// written to the seen list.
TEST_F(AccountGiftsTest, NewReceivedGiftsAreAnnouncedOnceAndRecordedAsSeen) {
    for (int i = 1; i <= 12; ++i) addEntry(QStringLiteral("r%1").arg(i), "gift_points_received", i);
    // The balance changes only at the service, so reaching 7777 in the store shows that the
    // announcement re-read the account.
    alice->pointsBalance = 7777;
    server().clearLog();
    refresh();
    ASSERT_TRUE(store->receivedGiftNotice());
    EXPECT_EQ(store->receivedGiftNotice()->entries.size(), 12);
    EXPECT_EQ(store->receivedGiftNotice()->entries.first().id, "r12");
    EXPECT_EQ(seenList().size(), 12);
    EXPECT_EQ(seenList().first(), "r12");
    // Points alone re-read the account, not the collection.
    EXPECT_EQ(requestCount("GET", "account"), 1);
    EXPECT_EQ(requestCount("GET", "points/shuihu"), 0);
    EXPECT_EQ(store->account()->pointsBalance, 7777);

    // After the notice is cleared, the same ids are already in the seen list, so the next load
    // announces nothing and makes no further account read.
    store->clearReceivedGiftNotice();
    refresh();
    EXPECT_FALSE(store->receivedGiftNotice());
    EXPECT_EQ(requestCount("GET", "account"), 1);
}

TEST_F(AccountGiftsTest, AReceivedCardAlsoReReadsTheCollection) {
    // A received card makes the store re-read the collection as well as the account.
    addEntry("card-1", "gift_card_received", 1).cardId = 3;
    refresh();
    ASSERT_TRUE(store->receivedGiftNotice());
    EXPECT_EQ(requestCount("GET", "account"), 1);
    EXPECT_EQ(requestCount("GET", "points/shuihu"), 1);
    EXPECT_TRUE(store->shuihuStatus());
}

// With 240 ids seen before and 10 new ones arriving, the list keeps r10 to r1 first, then old0 to
// old189, cut at 10 + 190 = 200. All ten new gifts are still announced.
TEST_F(AccountGiftsTest, TheSeenListKeepsTwoHundredWithTheCurrentOnesFirst) {
    QStringList earlier;
    for (int i = 0; i < 240; ++i) earlier.append(QStringLiteral("old%1").arg(i));
    defaults->setValue(CommunityDefaults::seenReceivedGiftsKey(alice->id), earlier);
    for (int i = 1; i <= 10; ++i) addEntry(QStringLiteral("r%1").arg(i), "gift_points_received", i);
    refresh();
    const QStringList seen = seenList();
    ASSERT_EQ(seen.size(), 200);
    EXPECT_EQ(seen.mid(0, 3), (QStringList{"r10", "r9", "r8"}));
    EXPECT_EQ(seen[9], "r1");
    EXPECT_EQ(seen[10], "old0");
    EXPECT_EQ(store->receivedGiftNotice()->entries.size(), 10);
}

TEST(SeenGiftKey, AServerIdCannotNameAnotherEntry) {
    // The account id goes into the key escaped: letters, digits and -_.~ stay, a slash becomes
    // %2F, and a raw id must differ from its own escaped form.
    EXPECT_EQ(CommunityDefaults::seenReceivedGiftsKey("acct-1_x.y~"), "brannock_seen_received_gifts_acct-1_x.y~");
    EXPECT_EQ(CommunityDefaults::seenReceivedGiftsKey("a/../b"), "brannock_seen_received_gifts_a%2F..%2Fb");
    EXPECT_NE(CommunityDefaults::seenReceivedGiftsKey("a/b"), CommunityDefaults::seenReceivedGiftsKey("a%2Fb"));
}

TEST_F(AccountGiftsTest, AFailedLoadEndsTheSessionOrSpeaksOnlyWithNothingToShow) {
    // With nothing shown yet, a failed load speaks through the gift feedback as an error.
    server().scriptFault("GET", "points/ledger", FakeFault::status(503, "busy"));
    refresh();
    EXPECT_EQ(store->giftFeedback(), "赠送记录暂时无法同步 / Gift history unavailable");
    EXPECT_TRUE(store->giftFeedbackIsError());

    addEntry("a", "gift_points_sent", 1);
    refresh();
    ASSERT_EQ(store->giftHistory().size(), 1);
    // A successful send leaves its own feedback. The later failed load must keep that text and its
    // non-error flag, because a history is already shown.
    ASSERT_TRUE(sendPoints("bobby", 1));
    const auto feedback = store->giftFeedback();
    server().scriptFault("GET", "points/ledger", FakeFault::status(503, "busy"));
    refresh();
    EXPECT_EQ(store->giftFeedback(), feedback);
    EXPECT_FALSE(store->giftFeedbackIsError());

    // A 401 ends the session and empties the history, and the loading flag ends clear.
    server().scriptFault("GET", "points/ledger", FakeFault::status(401, "session_expired"));
    refresh();
    EXPECT_FALSE(store->isSignedIn());
    EXPECT_TRUE(store->giftHistory().isEmpty());
    EXPECT_FALSE(store->isGiftHistoryLoading());
}

TEST_F(AccountGiftsTest, ALoadLeftFromAnEndedSessionLeavesTheNewOnesFlag) {
    // alice's load, delayed 300 ms, is left running at sign-out. It ends while carol's load,
    // delayed 900 ms, is still running, and it must not clear carol's loading flag.
    server().scriptFault("GET", "points/ledger", FakeFault::delay(300));
    bool oldDone = false;
    store->refreshGiftHistory([&] { oldDone = true; });
    EXPECT_EVENTUALLY_EQ(requestCount("GET", "points/ledger"), 1);
    store->signOut();
    EXPECT_FALSE(store->isGiftHistoryLoading());
    signUpAndIn("carol");
    server().scriptFault("GET", "points/ledger", FakeFault::delay(900));
    bool newDone = false;
    store->refreshGiftHistory([&] { newDone = true; });
    EXPECT_EVENTUALLY(oldDone);
    EXPECT_TRUE(store->isGiftHistoryLoading());
    // So a second load still waits for the first.
    store->refreshGiftHistory();
    EXPECT_EVENTUALLY(newDone);
    EXPECT_FALSE(store->isGiftHistoryLoading());
    // The third call sent no request of its own, which leaves one GET for each session.
    EXPECT_EQ(requestCount("GET", "points/ledger"), 2);
}

TEST_F(AccountGiftsTest, APointsGiftUsesTheTrimmedNicknameAndRefreshesTheHistory) {
    const qint64 before = store->account()->pointsBalance;
    // The spaces and the newline around the nickname are trimmed before it goes into the request
    // body.
    ASSERT_TRUE(sendPoints("  bobby\n", 25));
    const FakeHttpRequest request = onlyRequest("POST", "points/gifts");
    EXPECT_EQ(bodyOf(request).value("recipientNickname").toString(), "bobby");
    // Only the prefix is checked, since the rest of the key differs between distinct gifts.
    EXPECT_TRUE(request.header("Idempotency-Key").startsWith("brannock-gift-"));
    EXPECT_EQ(store->giftFeedback(), "已向 bobby 赠送 25 积分 / Sent 25 points to bobby");
    EXPECT_FALSE(store->giftFeedbackIsError());
    EXPECT_EQ(store->account()->pointsBalance, before - 25);
    EXPECT_EQ(store->giftHistory().first().kind, "gift_points_sent");
    EXPECT_FALSE(store->isSendingGift());
}

TEST_F(AccountGiftsTest, AmountsOutsideTheRangeOrTheBalanceAreRefusedLocally) {
    // The service and the store both hold 1,000,000 points, so only the amount decides.
    alice->pointsBalance = 1000000;
    store->setPointsBalance(1000000);
    // Zero and negative amounts are out of range, and 1,000,001 is above the balance. Each is
    // refused with the same error text before any request is sent.
    for (const qint64 points : {qint64(0), qint64(-5), qint64(1000001)}) {
        SCOPED_TRACE(points);
        EXPECT_FALSE(sendPoints("bobby", points));
        EXPECT_EQ(store->giftFeedback(), "请输入有效数量并确认积分充足 / Enter a valid amount within your balance");
        EXPECT_TRUE(store->giftFeedbackIsError());
    }
    // At 999,999 points the store refuses 1,000,000 from its own balance, even though the service
    // still holds enough.
    store->setPointsBalance(999999);
    EXPECT_FALSE(sendPoints("bobby", 1000000));
    EXPECT_EQ(requestCount("POST", "points/gifts"), 0);

    // An amount equal to the balance is allowed and spends it to zero.
    store->setPointsBalance(1000000);
    EXPECT_TRUE(sendPoints("bobby", 1000000));
    EXPECT_EQ(store->account()->pointsBalance, 0);
}

TEST_F(AccountGiftsTest, ACardGiftNeedsACopyAndNamesTheHero) {
    // Alice owns no cards yet, so the store refuses from its empty collection without asking the
    // service.
    EXPECT_FALSE(sendCard("bobby", 1));
    EXPECT_EQ(store->giftFeedback(), "没有可赠送的这张卡 / You do not own this card");
    EXPECT_TRUE(store->giftFeedbackIsError());

    // Card 2 is listed with zero copies, which counts as not owned.
    alice->shuihuCards = {{1, 1}, {2, 0}};
    awaitDone([&](auto done) { store->refreshShuihuStatus(done); });
    EXPECT_FALSE(sendCard("bobby", 2));
    EXPECT_EQ(requestCount("POST", "points/gifts"), 0);

    // A reply without the collection: the store reads it itself.
    server().scriptFault("POST", "points/gifts",
                         FakeFault::reply(200, R"({"gift":{"id":"g1","giftType":"card","recipientNickname":"bobby",
                             "cardId":1,"pointsBalance":4000,"recipientRewardGranted":false,"createdAt":1700000000000}})"));
    server().clearLog();
    // The scripted reply has no collection, so the store fetches it with exactly one GET and names
    // card 1 by its definition's name.
    ASSERT_TRUE(sendCard("bobby", 1));
    EXPECT_EQ(requestCount("GET", "points/shuihu"), 1);
    const QString name = ShuihuCardDefinition::forCardId(1)->name;
    EXPECT_EQ(store->giftFeedback(), QStringLiteral("已向 bobby 赠送 %1 / Sent %1 to bobby").arg(name));
    EXPECT_EQ(store->account()->pointsBalance, alice->pointsBalance);
}

TEST_F(AccountGiftsTest, AGiftRefusedByTheServiceShowsItsText) {
    // A 409 with a known code shows that code's text and keeps the session. The 401 below ends it.
    server().scriptFault("POST", "points/gifts", FakeFault::status(409, "recipient_ambiguous"));
    EXPECT_FALSE(sendPoints("bobby", 5));
    EXPECT_EQ(store->giftFeedback(), "该昵称不唯一，请让对方先修改昵称 / Recipient nickname is not unique");
    EXPECT_TRUE(store->giftFeedbackIsError());
    EXPECT_FALSE(store->isSendingGift());
    EXPECT_TRUE(store->isSignedIn());

    server().scriptFault("POST", "points/gifts", FakeFault::status(401, "login_required"));
    EXPECT_FALSE(sendPoints("bobby", 5));
    EXPECT_FALSE(store->isSignedIn());
}

// Returns the service's copy count for a card, or 0 when the card isn't listed.
qint64 copiesOf(const FakeAccount& account, qint64 cardID) {
    for (const auto& [id, copies] : account.shuihuCards)
        if (id == cardID) return copies;
    return 0;
}

// The service gave the gift and the reply was lost; the balance and the gift
// history read again show it given. It was sent, and the same gift sent again
// is a new gift.
TEST_F(AccountGiftsTest, AGiftTheReReadShowsGivenIsSentAndTheNextOneIsNew) {
    // A store whose deadline the delayed reply below misses.
    makeStore(deadlineToMiss);
    // Restore brings alice's session into the new store through the shared token store. Refresh
    // then loads the history, so later gift entries can be told apart from older ones.
    restore();
    const FakeAccount& bobby = *state().accountByUsername("bobby");
    refresh();
    // These are three ways the reply is lost after the service applied the gift: dropped, cut
    // short, or arriving past the store's deadline.
    for (const FakeFault& lost : {FakeFault::applyThenDrop(), FakeFault::truncatedBody(),
                                  FakeFault::delay(int(deadlineToMiss.count()) + 1500)}) {
        const qint64 before = alice->pointsBalance;
        const qint64 bobbyBefore = bobby.pointsBalance;
        server().scriptFault("POST", "points/gifts", lost, kEveryAttempt);
        // The store settles the outcome by reading again, then reports the gift as sent and shows
        // the lowered balance.
        EXPECT_TRUE(sendPoints("bobby", 5));
        server().clearFaults();
        EXPECT_EQ(store->giftFeedback(), "已向 bobby 赠送 5 积分 / Sent 5 points to bobby");
        EXPECT_FALSE(store->giftFeedbackIsError());
        EXPECT_FALSE(store->isSendingGift());
        EXPECT_EQ(store->account()->pointsBalance, before - 5);

        // The same gift sent again counts as a new gift: the service moves another 5, which makes
        // 10 in all, under a new key.
        EXPECT_TRUE(sendPoints("bobby", 5));
        EXPECT_EQ(alice->pointsBalance, before - 10);
        EXPECT_EQ(bobby.pointsBalance, bobbyBefore + 10);
        EXPECT_EQ(store->account()->pointsBalance, alice->pointsBalance);
        EXPECT_FALSE(lastTwoGiftsShareAKey());
    }

    // A card likewise, named by its hero.
    alice->shuihuCards = {{1, 2}};
    awaitDone([&](auto done) { store->refreshShuihuStatus(done); });
    server().scriptFault("POST", "points/gifts", FakeFault::applyThenDrop(), kEveryAttempt);
    // Alice had two copies of card 1. Both gifts go through, leaving her 0 and bobby 2.
    EXPECT_TRUE(sendCard("bobby", 1));
    server().clearFaults();
    const QString name = ShuihuCardDefinition::forCardId(1)->name;
    EXPECT_EQ(store->giftFeedback(), QStringLiteral("已向 bobby 赠送 %1 / Sent %1 to bobby").arg(name));
    EXPECT_TRUE(sendCard("bobby", 1));
    EXPECT_EQ(copiesOf(*alice, 1), 0);
    EXPECT_EQ(copiesOf(bobby, 1), 2);
}

// The service carried the gift out only after its reply was lost, by the
// time the history was read again. When the store says "Sent", the balance
// and the collection it shows are those after the gift, not those before.
TEST_F(AccountGiftsTest, AGiftSettledLateShowsTheBalanceAndCardsAfterIt) {
    const FakeAccount& bobby = *state().accountByUsername("bobby");
    alice->shuihuCards = {{1, 1}};
    awaitDone([&](auto done) { store->refreshShuihuStatus(done); });
    refresh();
    const QString name = ShuihuCardDefinition::forCardId(1)->name;
    struct Case {
        const char* what;
        std::function<bool()> send;
        QString sentText;
        qint64 points;
    };
    // The card case moves no points, so its amount is 0.
    const Case cases[] = {
        {"points", [&] { return sendPoints("bobby", 5); }, "已向 bobby 赠送 5 积分 / Sent 5 points to bobby", 5},
        {"a card", [&] { return sendCard("bobby", 1); },
         QStringLiteral("已向 bobby 赠送 %1 / Sent %1 to bobby").arg(name), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 before = alice->pointsBalance;
        const qint64 bobbyBefore = bobby.pointsBalance;
        std::optional<qint64> balanceWhenSent;
        std::optional<qint64> copiesWhenSent;
        // The watch samples the store's balance and card count at the moment the feedback first
        // says sent. Both must already show the values after the gift.
        const QMetaObject::Connection watch =
            QObject::connect(store.get(), &CommunityAccountStore::giftFeedbackChanged, [&] {
                if (store->giftFeedback() != c.sentText) return;
                balanceWhenSent = store->account()->pointsBalance;
                copiesWhenSent = store->shuihuStatus()->copies(1);
            });
        // The gift is carried out just before the ledger GET, so any read the store made earlier
        // shows the state before the gift.
        server().scriptFault("POST", "points/gifts", FakeFault::carriedOutBefore("GET", "points/ledger"),
                             kEveryAttempt);
        EXPECT_TRUE(c.send());
        server().clearFaults();
        QObject::disconnect(watch);
        // The gift was carried out, once.
        EXPECT_EQ(alice->pointsBalance, before - c.points);
        EXPECT_EQ(bobby.pointsBalance, bobbyBefore + c.points);
        EXPECT_EQ(balanceWhenSent, alice->pointsBalance);
        EXPECT_EQ(copiesWhenSent, copiesOf(*alice, 1));
    }
    // Alice began with one copy of card 1, and only the card case moves it to bobby.
    EXPECT_EQ(copiesOf(*alice, 1), 0);
    EXPECT_EQ(copiesOf(bobby, 1), 1);
}

// While nothing read again shows the gift given, the same gift sent again is
// that gift, given once.
TEST_F(AccountGiftsTest, AGiftWhoseOutcomeStaysUnknownIsGivenOnce) {
    const FakeAccount& bobby = *state().accountByUsername("bobby");
    struct Case {
        const char* what;
        FakeFault lost;
        bool rereadFails;
    };
    const Case cases[] = {
        // The history's first load has nothing to tell the gift's entry
        // from the earlier one below.
        {"sent before the history was loaded", FakeFault::drop(), false},
        {"the re-read fails too", FakeFault::applyThenDrop(), true},
        {"the service never saw it", FakeFault::drop(), false},
    };
    addEntry("earlier", "gift_points_sent", 1);
    // The history is not loaded yet, and the first case relies on that.
    ASSERT_FALSE(store->hasLoadedGiftHistory());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 before = alice->pointsBalance;
        const qint64 bobbyBefore = bobby.pointsBalance;
        server().scriptFault("POST", "points/gifts", c.lost, kEveryAttempt);
        // Failing both reads keeps the store from learning that applyThenDrop did apply the gift.
        if (c.rereadFails) {
            server().scriptFault("GET", "account", FakeFault::status(503, "busy"), kEveryAttempt);
            server().scriptFault("GET", "points/ledger", FakeFault::status(503, "busy"), kEveryAttempt);
        }
        // With the outcome unknown, the send returns false and shows the unknown-outcome text as
        // an error.
        EXPECT_FALSE(sendPoints("bobby", 5));
        server().clearFaults();
        EXPECT_EQ(store->giftFeedback(), QString::fromUtf8(unknownOutcomeText));
        EXPECT_TRUE(store->giftFeedbackIsError());
        EXPECT_FALSE(store->isSendingGift());

        // The resend reuses the key, so across both sends the service moves exactly 5 points,
        // whether or not it applied the first send.
        EXPECT_TRUE(sendPoints("bobby", 5));
        EXPECT_EQ(alice->pointsBalance, before - 5);
        EXPECT_EQ(bobby.pointsBalance, bobbyBefore + 5);
        EXPECT_EQ(store->account()->pointsBalance, alice->pointsBalance);
        EXPECT_TRUE(lastTwoGiftsShareAKey());
    }
    // Known now: the same gift again is a new one.
    const qint64 before = alice->pointsBalance;
    EXPECT_TRUE(sendPoints("bobby", 5));
    EXPECT_EQ(alice->pointsBalance, before - 5);
}

// The service never saw the gift, but meanwhile a new entry came into the
// history that is like it in all but one thing. Only the gift's own entry
// settles it; after any other the same gift sent again is that gift.
TEST_F(AccountGiftsTest, OnlyTheGiftsOwnEntrySettlesIt) {
    // Nine copies of card 1 cover every card case and its resend.
    alice->shuihuCards = {{1, 9}};
    awaitDone([&](auto done) { store->refreshShuihuStatus(done); });
    refresh();
    struct Case {
        const char* what;
        bool card;  // a gift of card 1 to bobby, else of 5 points to bobby
        const char* kind;
        qint64 amount;
        const char* peer;
        std::optional<qint64> cardId;
        bool settles;
    };
    // Only an entry matching the gift in kind, signed amount, peer and card settles it. A sent
    // points entry holds -5, and an entry for the same gift as received never counts.
    const Case cases[] = {
        {"its own points entry", false, "gift_points_sent", -5, "bobby", std::nullopt, true},
        {"points to someone else", false, "gift_points_sent", -5, "carol", std::nullopt, false},
        {"another amount", false, "gift_points_sent", -7, "bobby", std::nullopt, false},
        {"the same points received", false, "gift_points_received", 5, "bobby", std::nullopt, false},
        {"its own card entry", true, "gift_card_sent", 0, "bobby", 1, true},
        {"the card to someone else", true, "gift_card_sent", 0, "carol", 1, false},
        {"another card", true, "gift_card_sent", 0, "bobby", 2, false},
        {"the same card received", true, "gift_card_received", 0, "bobby", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto send = [&] { return c.card ? sendCard("bobby", 1) : sendPoints("bobby", 5); };
        // Each case adds its own lookalike, and earlier lookalikes stay in the ledger.
        FakeLedgerEntry& lookalike = addEntry(QStringLiteral("lookalike: %1").arg(c.what), c.kind, 0);
        // Newer than every entry so far, as one made now.
        lookalike.createdAt = state().now();
        lookalike.amount = c.amount;
        lookalike.peerNickname = c.peer;
        lookalike.cardId = c.cardId;
        // A drop means the service never saw this gift, so only the lookalike could settle it.
        server().scriptFault("POST", "points/gifts", FakeFault::drop(), kEveryAttempt);
        EXPECT_EQ(send(), c.settles);
        server().clearFaults();
        // Once settled, the next send is a new gift and carries a fresh key.
        if (c.settles) {
            EXPECT_FALSE(store->giftFeedbackIsError());
            EXPECT_TRUE(send());
            EXPECT_FALSE(lastTwoGiftsShareAKey());
            continue;
        }
        // Left unsettled, the resend is the same gift and reuses the key.
        EXPECT_EQ(store->giftFeedback(), QString::fromUtf8(unknownOutcomeText));
        EXPECT_TRUE(send());
        EXPECT_TRUE(lastTwoGiftsShareAKey());
    }
}

TEST(GiftErrorMessage, EachCodeAndEveryOtherFailure) {
    // Each known code maps to its own text. gifts_paused has none, so it falls back to a text that
    // carries the code itself.
    const std::pair<const char*, const char*> table[] = {
        {"recipient_not_found", "未找到该昵称 / Recipient not found"},
        {"recipient_ambiguous", "该昵称不唯一，请让对方先修改昵称 / Recipient nickname is not unique"},
        {"self_gift", "不能赠送给自己 / You cannot gift yourself"},
        {"insufficient_points", "积分不足 / Not enough points"},
        {"card_not_owned", "没有可赠送的这张卡 / You do not own this card"},
        {"invalid_recipient_nickname", "请输入有效昵称 / Enter a valid nickname"},
        {"invalid_gift_points", "积分数量无效 / Invalid points amount"},
        {"gifts_paused", "赠送失败（gifts_paused）/ Gift failed (gifts_paused)"},
    };
    for (const auto& [code, text] : table)
        EXPECT_EQ(CommunityAccountStore::giftErrorMessage(CommunityServiceError::server(400, code)),
                  QString::fromUtf8(text));
    // Failures that are not server replies all get the generic try-again text.
    for (const CommunityServiceError& error :
         {CommunityServiceError::transport("x"), CommunityServiceError::requestTimedOut(),
          CommunityServiceError::decoding("x"), CommunityServiceError::invalidResponse()})
        EXPECT_EQ(CommunityAccountStore::giftErrorMessage(error), "赠送失败，请稍后重试 / Gift failed. Please try again");
}

// While one send is running, a second returns false at once, sets no feedback and sends nothing.
// The first send still completes with true.
TEST_F(AccountGiftsTest, ASecondSendWhileOneRunsReturnsFalseAtOnce) {
    server().scriptFault("POST", "points/gifts", FakeFault::delay(200));
    bool first = false;
    store->sendPointsGift("bobby", 5, [&](bool sent) { first = sent; });
    EXPECT_TRUE(store->isSendingGift());
    EXPECT_FALSE(sendPoints("bobby", 5));
    EXPECT_FALSE(store->giftFeedback());
    EXPECT_EVENTUALLY(first);
    EXPECT_EQ(requestCount("POST", "points/gifts"), 1);
}

TEST_F(AccountGiftsTest, LeaderboardAndProfile) {
    awaitDone([&](auto done) { store->refreshLeaderboard(done); });
    ASSERT_FALSE(store->leaderboard().isEmpty());
    const auto rows = store->leaderboard();

    // A failed leaderboard read keeps the rows already shown and sets error text.
    server().scriptFault("GET", "leaderboard", FakeFault::status(500, "boom"));
    awaitDone([&](auto done) { store->refreshLeaderboard(done); });
    EXPECT_EQ(store->errorText(), "排行榜暂时不可用 / Leaderboard unavailable");
    EXPECT_EQ(store->leaderboard(), rows);

    server().clearLog();
    // Saving the profile updates the account, clears the error text and re-reads the leaderboard
    // once.
    awaitDone([&](auto done) { store->saveProfile("Song Jiang", false, done); });
    EXPECT_EQ(store->account()->nickname, "Song Jiang");
    EXPECT_FALSE(store->account()->leaderboardVisible);
    EXPECT_FALSE(store->errorText());
    EXPECT_EQ(requestCount("GET", "leaderboard"), 1);

    // bobby is the nickname of the account signed up in SetUp. This save fails with the profile
    // text, and the earlier nickname stays.
    awaitDone([&](auto done) { store->saveProfile("bobby", true, done); });
    EXPECT_EQ(store->errorText(), "资料保存失败 / Profile could not be saved");
    EXPECT_EQ(store->account()->nickname, "Song Jiang");
}

}  // namespace
