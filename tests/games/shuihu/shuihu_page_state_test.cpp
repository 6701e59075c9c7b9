/*
 * Drives ShuihuPageState over a signed-in account store that talks to a fake points service, and
 * checks selection, the card turn, draws and their messages, and how a draw whose reply is lost is
 * settled. The fixture signs up an account with preset cards, creates the page after the store,
 * and appear waits for the first collection status. Tests preset the next cards the service draws
 * and faults on the draw or status paths, then wait for isDrawing to fall. The Idempotency-Key
 * header on each draw POST shows whether a retry repeats the same draw or starts a new one.
 */
#include "games/shuihu/shuihu_page_state.h"

#include "community/service/account_store_fixture.h"
#include "community/service/unknown_outcome.h"
#include "support/while_serving.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Request paths used to count requests and to aim faults.
const QString kDrawPath = u"points/shuihu/draw"_s;
const QString kStatusPath = u"points/shuihu"_s;

// A signed-in store against the fake points service, and the page state over it.
class ShuihuPageStateTest : public AccountStoreFixture {
protected:
    void SetUp() override {
        AccountStoreFixture::SetUp();
        makeStore();
    }

    // The cards are set on the service's account before sign-in, so the first status already holds
    // them.
    void signInWithCards(QList<std::pair<qint64, qint64>> cards) {
        service.signUp(u"lin"_s);
        fakeAccount().shuihuCards = std::move(cards);
        ASSERT_TRUE(signIn(u"lin"_s).ok());
        ASSERT_TRUE(store->isSignedIn());
    }
    // Dereferences the lookup without a check, so it needs the account from signInWithCards to
    // exist.
    FakeAccount& fakeAccount() { return *service.state().accountByUsername(u"lin"_s); }

    // Shows the page and waits for its first collection status.
    void appear() {
        page->appear();
        // Waits until a status exists and the store has stopped syncing. qWait then processes
        // pending events, so the page has handled the status before the test reads it.
        ASSERT_TRUE(waitUntil([&] { return store->shuihuStatus().has_value() && !store->isShuihuSyncing(); }));
        QTest::qWait(1);
    }
    // Returns false on timeout, so callers can stop the test with an assertion.
    bool waitForDrawToEnd() {
        return waitUntil([&] { return !page->isDrawing(); });
    }

    ShuihuPageState& state() { return *page; }
    // Declared in the derived fixture, so the page is destroyed before the store held by the base.
    std::unique_ptr<ShuihuPageState> page;

    // Kept apart from SetUp so a test can sign in or change the store before the page exists.
    void makePage() { page = std::make_unique<ShuihuPageState>(*store); }
};

TEST_F(ShuihuPageStateTest, StartsEmpty) {
    makePage();
    EXPECT_EQ(state().filter(), CollectionFilter::all);
    EXPECT_FALSE(state().selectedCardID().has_value());
    EXPECT_FALSE(state().lastReceipt().has_value());
    EXPECT_FALSE(state().isDrawing());
    EXPECT_EQ(state().cardRotation(), 0);
    EXPECT_FALSE(state().feedback().has_value());
    EXPECT_FALSE(state().featuredCard().has_value());
}

TEST_F(ShuihuPageStateTest, AppearingRefreshesAndShowsTheFirstOwnedCard) {
    // Card 9 has no copies, so 23 is the first owned card, and a rotation of 180 shows its face.
    signInWithCards({{9, 0}, {23, 2}, {5, 1}});
    makePage();
    ASSERT_NO_FATAL_FAILURE(appear());
    EXPECT_EQ(state().selectedCardID(), 23);
    EXPECT_EQ(state().cardRotation(), 180);
    EXPECT_EQ(state().featuredCopies(), 2);
    EXPECT_EQ(requestCount("GET", kStatusPath), 1);
}

TEST_F(ShuihuPageStateTest, AppearingSignedOutDoesNothingUntilSomeoneSignsIn) {
    makePage();
    page->appear();
    // Gives a stray request time to show up. None may be made while signed out.
    QTest::qWait(50);
    EXPECT_EQ(requestCount("GET", kStatusPath), 0);
    EXPECT_EQ(state().drawStatusText(), u"登录后可使用账户积分抽卡 / Sign in to draw"_s);

    // Signing in is a new account key: the task runs again.
    signInWithCards({{40, 1}});
    ASSERT_TRUE(waitUntil([&] { return state().selectedCardID() == 40; }));
    EXPECT_EQ(requestCount("GET", kStatusPath), 1);
}

TEST_F(ShuihuPageStateTest, AChosenCardIsNeverReplaced) {
    signInWithCards({{23, 2}, {5, 1}});
    makePage();
    // The first argument is the copy count. Card 5 is chosen before any status arrives, and the
    // status may not replace it.
    state().selectCard(1, ShuihuCardDefinition::all().at(4));
    ASSERT_NO_FATAL_FAILURE(appear());
    EXPECT_EQ(state().selectedCardID(), 5);

    // Nor by a change of the collection.
    fakeAccount().shuihuCards.prepend({77, 1});
    // Refreshing through the store alone, not the page, still leaves the choice alone.
    awaitDone([&](auto done) { store->refreshShuihuStatus(done); });
    EXPECT_EQ(state().selectedCardID(), 5);
}

TEST_F(ShuihuPageStateTest, ANewUniqueCountSelectsWhenNothingIsChosen) {
    signInWithCards({});
    makePage();
    ASSERT_NO_FATAL_FAILURE(appear());
    EXPECT_FALSE(state().selectedCardID().has_value());

    // The service now holds card 64. With nothing chosen, the refreshed status selects it and
    // turns it face up.
    fakeAccount().shuihuCards = {{64, 1}};
    state().refresh();
    ASSERT_TRUE(waitUntil([&] { return state().selectedCardID() == 64; }));
    EXPECT_EQ(state().cardRotation(), 180);
}

TEST_F(ShuihuPageStateTest, ADrawTurnsTheCardAndReportsTheNewHero) {
    signInWithCards({});
    makePage();
    ASSERT_NO_FATAL_FAILURE(appear());
    ASSERT_TRUE(state().canDraw());
    // The service's next draw yields card 12.
    service.state().scriptedShuihuCards() = {12};

    // Counts rotation changes, to tell an animated turn from a single jump.
    QSignalSpy turning(page.get(), &ShuihuPageState::cardRotationChanged);
    // The page as it is when the receipt lands, however long the pause after
    // it takes to pass on a busy machine.
    struct AtReceipt {
        bool drawing;
        bool feedback;
        std::optional<qint64> selected;
    };
    // A snapshot of the page at the first change signal after a receipt exists, taken before the
    // pause after the turn ends.
    std::optional<AtReceipt> atReceipt;
    QObject watching;
    QObject::connect(page.get(), &ShuihuPageState::changed, &watching, [&] {
        if (!atReceipt && state().lastReceipt())
            atReceipt = AtReceipt{state().isDrawing(), state().feedback().has_value(), state().selectedCardID()};
    });
    state().drawCard();
    EXPECT_TRUE(state().isDrawing());
    EXPECT_FALSE(state().canDraw());
    state().drawCard();  // a second press starts nothing

    ASSERT_TRUE(waitUntil([&] { return atReceipt.has_value(); }));
    EXPECT_TRUE(atReceipt->drawing);  // the pause after the turn
    EXPECT_FALSE(atReceipt->feedback);
    EXPECT_EQ(atReceipt->selected, 12);

    ASSERT_TRUE(waitForDrawToEnd());
    EXPECT_EQ(state().featuredCard()->rank, 12);
    EXPECT_EQ(state().feedback(), u"新武将入册！第 1 / 108 张"_s);
    EXPECT_FALSE(state().feedbackIsReward());
    // The turn runs on its own clock and may end a frame after the pause.
    EXPECT_EVENTUALLY_EQ(state().cardRotation(), 180);
    EXPECT_GT(turning.count(), 2);  // animated, not set once
    EXPECT_EQ(state().featuredCopies(), 1);
    // The draw is charged to the store's account balance.
    EXPECT_EQ(store->account()->pointsBalance, 4000);

    const QList<FakeHttpRequest> draws = server().requestsTo("POST", kDrawPath);
    ASSERT_EQ(draws.size(), 1);
    // Keys carry a fixed 14-character prefix, then a lowercase UUID, which mid(14) isolates.
    const QString key = QString::fromLatin1(draws[0].header("Idempotency-Key"));
    ASSERT_TRUE(key.startsWith(u"tamsel-shuihu-"_s)) << key.toStdString();
    const QString id = key.mid(14);
    EXPECT_EQ(id, id.toLower());
    EXPECT_FALSE(QUuid::fromString(id).isNull());
}

TEST_F(ShuihuPageStateTest, DuplicatesAndTheCompletionReward) {
    QList<std::pair<qint64, qint64>> allButLast;
    // Ranks 1 to 107 are owned once each, so drawing 108 completes the set.
    for (qint64 id = 1; id <= 107; ++id) allButLast.append({id, 1});
    signInWithCards(allButLast);
    makePage();
    ASSERT_NO_FATAL_FAILURE(appear());
    // The first draw repeats card 3 and gives a duplicate. The second draws 108 and earns the
    // reward.
    service.state().scriptedShuihuCards() = {3, 108};

    state().drawCard();
    ASSERT_TRUE(waitForDrawToEnd());
    EXPECT_EQ(state().feedback(), u"重复卡 · 当前共 2 张 / Duplicate"_s);
    EXPECT_EQ(state().featuredCopies(), 2);

    state().drawCard();
    EXPECT_FALSE(state().feedback().has_value());  // cleared as the draw starts
    ASSERT_TRUE(waitForDrawToEnd());
    EXPECT_EQ(state().feedback(), u"聚义圆满！已获得 1,000,000 积分 / Collection complete!"_s);
    EXPECT_TRUE(state().feedbackIsReward());
}

TEST_F(ShuihuPageStateTest, AFailedDrawShowsWhyAndGoesBackToTheChosenCard) {
    signInWithCards({{30, 1}});
    makePage();
    ASSERT_NO_FATAL_FAILURE(appear());
    ASSERT_EQ(state().selectedCardID(), 30);

    // A 429 with the daily-limit code. After it, the page turns back to card 30, face up.
    server().scriptFault("POST", kDrawPath, FakeFault::status(429, u"daily_draw_limit"_s));
    state().drawCard();
    ASSERT_TRUE(waitForDrawToEnd());
    EXPECT_EQ(state().feedback(), u"今日 10 次已用完 / Daily draw limit reached"_s);
    EXPECT_EQ(state().cardRotation(), 180);
    EXPECT_EQ(state().featuredCard()->rank, 30);
    EXPECT_TRUE(state().canDraw());  // usable again

    // Choosing a card clears the message; the status line shows again.
    state().selectCard(1, ShuihuCardDefinition::all().at(29));
    EXPECT_FALSE(state().feedback().has_value());
}

TEST_F(ShuihuPageStateTest, AFailedDrawWithNothingChosenShowsTheBack) {
    signInWithCards({});
    makePage();
    ASSERT_NO_FATAL_FAILURE(appear());
    server().scriptFault("POST", kDrawPath, FakeFault::status(500, u"internal"_s));
    state().drawCard();
    ASSERT_TRUE(waitForDrawToEnd());
    EXPECT_EQ(state().feedback(), u"抽卡暂时失败，请重试 / Draw failed"_s);
    // With nothing chosen, a failure leaves the back showing (rotation 0) and no featured card.
    EXPECT_EQ(state().cardRotation(), 0);
    EXPECT_FALSE(state().featuredCard().has_value());
}

TEST_F(ShuihuPageStateTest, ADrawOvertakenBySignOutHasAnUnknownOutcome) {
    signInWithCards({});
    makePage();
    ASSERT_NO_FATAL_FAILURE(appear());
    // The session ends while the service holds the draw.
    const auto ending = whileServing(server(), "POST", kDrawPath, [&] { store->clearSession(); });
    state().drawCard();
    ASSERT_TRUE(waitForDrawToEnd());
    // The draw is sent once and not retried after the session ends.
    EXPECT_EQ(requestCount("POST", kDrawPath), 1);
    // The service may have drawn for the session that ended.
    EXPECT_EQ(state().feedback(), QString::fromUtf8(unknownOutcomeText));
    EXPECT_EQ(state().drawStatusText(), u"登录后可使用账户积分抽卡 / Sign in to draw"_s);
}

// The service drew, and its reply was lost on the way: the page reads the
// collection again and shows the card the service drew, at the service's
// balance, charged once.
TEST_F(ShuihuPageStateTest, ADrawWhoseReplyIsLostShowsTheCardTheServiceDrew) {
    // A store whose deadline the delayed reply below misses.
    makeStore(deadlineToMiss);
    signInWithCards({{30, 1}});
    makePage();
    ASSERT_NO_FATAL_FAILURE(appear());
    const struct {
        const char* name;
        FakeFault fault;
        qint64 card;
        const char* feedback;
    } cases[] = {
        {"dropped", FakeFault::applyThenDrop(), 12, "新武将入册！第 2 / 108 张"},
        {"cut off", FakeFault::truncatedBody(), 30, "重复卡 · 当前共 2 张 / Duplicate"},
        {"past the deadline", FakeFault::delay(int(deadlineToMiss.count()) + 1500), 64, "新武将入册！第 3 / 108 张"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 before = fakeAccount().pointsBalance;
        service.state().scriptedShuihuCards() = {c.card};
        // kEveryAttempt makes every retry lose its reply too, so only rereading the collection can
        // reveal the card.
        server().scriptFault("POST", kDrawPath, c.fault, kEveryAttempt);
        state().drawCard();
        ASSERT_TRUE(waitUntil([&] { return !page->isDrawing(); }));
        // Clearing the faults before the checks lets the next case start clean.
        server().clearFaults();
        EXPECT_EQ(state().feedback(), QString::fromUtf8(c.feedback));
        EXPECT_EQ(state().featuredCard()->rank, c.card);
        // Each case is charged exactly once, whatever the retries.
        EXPECT_EQ(fakeAccount().pointsBalance, before - 1000);
        EXPECT_EQ(store->account()->pointsBalance, fakeAccount().pointsBalance);
        EXPECT_EQ(store->shuihuStatus()->drawsUsed, fakeAccount().shuihuDrawsUsed);
    }
    // Each was a draw of its own.
    QSet<QByteArray> keys;
    for (const FakeHttpRequest& r : server().requestsTo("POST", kDrawPath)) keys.insert(r.header("Idempotency-Key"));
    // Three distinct keys: no case reused another's draw.
    EXPECT_EQ(keys.size(), 3);
}

// While the service's collection shows no draw, the outcome stays unknown
// and the next press is that same draw: made once, whether the service had
// made it already or not.
class ShuihuUnknownDrawTest : public ShuihuPageStateTest {
protected:
    // lostDraw loses the draw's reply. collectionUnreadable also fails the status read with 503,
    // so the page cannot confirm the draw. The service draws 7, then 8. The retry must land on 7,
    // charged once, whether the first attempt took it or not.
    void drawAgainAfter(const FakeFault& lostDraw, bool collectionUnreadable) {
        signInWithCards({});
        makePage();
        ASSERT_NO_FATAL_FAILURE(appear());
        const qint64 before = fakeAccount().pointsBalance;
        service.state().scriptedShuihuCards() = {7, 8};
        server().scriptFault("POST", kDrawPath, lostDraw, kEveryAttempt);
        if (collectionUnreadable) server().scriptFault("GET", kStatusPath, FakeFault::status(503, u"maintenance"_s));
        state().drawCard();
        ASSERT_TRUE(waitForDrawToEnd());
        server().clearFaults();
        EXPECT_EQ(state().feedback(), QString::fromUtf8(unknownOutcomeText));
        // An unknown outcome leaves drawing allowed, so the user can press again.
        ASSERT_TRUE(state().canDraw());

        state().drawCard();
        ASSERT_TRUE(waitForDrawToEnd());
        EXPECT_EQ(state().feedback(), u"新武将入册！第 1 / 108 张"_s);
        EXPECT_EQ(state().featuredCard()->rank, 7);
        EXPECT_EQ(fakeAccount().pointsBalance, before - 1000);
        EXPECT_EQ(store->account()->pointsBalance, fakeAccount().pointsBalance);
        const QList<FakeHttpRequest> draws = server().requestsTo("POST", kDrawPath);
        // Reusing the first key lets the service replay the same draw, not make another.
        EXPECT_EQ(draws.first().header("Idempotency-Key"), draws.last().header("Idempotency-Key"));

        // The outcome is known now: the next press is a new draw.
        state().drawCard();
        ASSERT_TRUE(waitForDrawToEnd());
        EXPECT_EQ(state().featuredCard()->rank, 8);
        // The third draw is new, so the total charge is 2,000.
        EXPECT_EQ(fakeAccount().pointsBalance, before - 2000);
    }
};

TEST_F(ShuihuUnknownDrawTest, MadeButTheCollectionCouldNotBeRead) {
    // The service applied the draw but dropped the reply, and the collection cannot be read to
    // find the result.
    drawAgainAfter(FakeFault::applyThenDrop(), true);
}

TEST_F(ShuihuUnknownDrawTest, NotMadeAtAll) {
    // The request is dropped before the service applies it.
    drawAgainAfter(FakeFault::drop(), false);
}

TEST_F(ShuihuPageStateTest, ChoosingCardsFromTheGrid) {
    signInWithCards({{7, 3}});
    makePage();
    ASSERT_NO_FATAL_FAILURE(appear());
    state().setFilter(CollectionFilter::collected);
    // Only card 7 is owned, so the collected filter shows one card.
    ASSERT_EQ(state().filteredCards().size(), 1);

    // A count of 0 marks a locked card, and choosing it is ignored.
    state().selectCard(0, ShuihuCardDefinition::all().at(8));  // locked: ignored
    EXPECT_EQ(state().selectedCardID(), 7);

    service.state().scriptedShuihuCards() = {50};
    state().drawCard();
    ASSERT_TRUE(waitForDrawToEnd());
    ASSERT_TRUE(state().lastReceipt().has_value());
    // After the draw selected 50, choosing card 7 with 3 copies clears the receipt and the message
    // and turns card 7 face up.
    state().selectCard(3, ShuihuCardDefinition::all().at(6));
    EXPECT_EQ(state().selectedCardID(), 7);
    EXPECT_FALSE(state().lastReceipt().has_value());
    EXPECT_FALSE(state().feedback().has_value());
    EXPECT_EQ(state().cardRotation(), 180);
    EXPECT_EQ(state().featuredCopies(), 3);
    EXPECT_EQ(state().filter(), CollectionFilter::collected);  // the choice leaves the filter alone
}

} // namespace
