/*
 * Tests the game hub store against the fixture's fake points service. They cover binding to the
 * signed-in account, the first sync that claims the welcome grant, checks of the service's
 * economy, stake choice, clamping of daily counters, and failed or outdated replies. Most tests
 * drive the hub through sync() and then check its notice, progress and getters, along with the
 * fixture's request counts. Others pass a hand-built status straight to applySpiderStatus. Sounds
 * collect in the fixture's sounds list, which a test either drains with take() or expects to stay
 * empty.
 */
#include "game_hub_store_fixture.h"

namespace {

using Effect = SoundEffect;

class GameHubStoreTest : public GameHubStoreFixture {
protected:
    // The status the fake service would send for a fresh account, to vary.
    static KestovaSpiderStatus baseStatus() {
        // Stakes of 50 to 1000 with a multiplier of 10 form an offer the economy check accepts, so
        // each test changes only the fields it is about.
        KestovaSpiderStatus s;
        s.pointsBalance = 700;
        s.gameCost = 50;
        s.undoCost = 50;
        s.stakeOptions = QList<qint64>{50, 100, 200, 500, 1000};
        s.winMultiplier = 10;
        s.winReward = 500;
        return s;
    }
    // Builds an active game with one face-up card in one column. The stake may be left empty to
    // see what the hub derives when the game carries none.
    static KestovaSpiderGame serverGame(qint64 moves, qint64 undos, std::optional<qint64> stake) {
        KestovaSpiderGame g;
        g.id = "g1";
        g.status = "active";
        g.version = 3;
        g.stake = stake;
        g.moves = moves;
        g.undos = undos;
        g.stockCount = 10;
        g.tableau = {{KestovaSpiderCard{SpiderSuit::hearts, 4, true}}};
        return g;
    }
};

TEST_F(GameHubStoreTest, BindingNeedsASignedInAccountAndKeepsStateForTheSameOne) {
    ASSERT_TRUE(hub->bindActiveAccount());
    EXPECT_EQ(hub->activeAccountID(), store->account()->id);
    ASSERT_TRUE(hub->progress().has_value());
    EXPECT_EQ(hub->progress()->points, store->account()->pointsBalance);
    EXPECT_FALSE(hub->progress()->savedGame.has_value());

    // Binding again to the same account must keep view state such as the card selection.
    hub->setSelection(CardSelection{2, 3});
    ASSERT_TRUE(hub->bindActiveAccount());
    EXPECT_EQ(hub->selection(), (CardSelection{2, 3}));

    // Once signed out, binding fails and clears progress, selection and account id, and it shows a
    // notice without any sound.
    store->signOut();
    EXPECT_FALSE(hub->bindActiveAccount());
    EXPECT_EQ(hub->notice(), "请先登录Kestova账户 / Sign in to your Kestova account");
    EXPECT_FALSE(hub->progress().has_value());
    EXPECT_FALSE(hub->selection().has_value());
    EXPECT_FALSE(hub->activeAccountID().has_value());
    EXPECT_TRUE(sounds.played.isEmpty());
}

TEST_F(GameHubStoreTest, FirstSyncClaimsTheWelcomeGrantOnce) {
    // The expected balance is the server's starting balance plus the 1000-point welcome grant.
    const qint64 granted = serverAccount().pointsBalance + 1000;
    sync();
    EXPECT_EQ(hub->notice(), "首次进入赠送 1000 积分 / Welcome points granted");
    EXPECT_TRUE(hub->isServerEconomyReady());
    EXPECT_FALSE(hub->isSyncing());
    EXPECT_EQ(hub->progress()->points, granted);
    EXPECT_EQ(store->account()->pointsBalance, granted);
    EXPECT_EQ(hub->pointsBalance(), granted);
    EXPECT_EQ(hub->claimedWelcomeAccountID(), store->account()->id);
    EXPECT_EQ(hub->dailyResetsAt(), state().dayResetsAt());

    // The second sync only reads the status: the welcome POST count stays at 1 while the status
    // GET count reaches 2.
    sync();
    EXPECT_EQ(hub->notice(), "已与 127.0.0.1 同步 / Synced with 127.0.0.1");
    EXPECT_EQ(requests("POST", "points/spider/welcome"), 1);
    EXPECT_EQ(requests("GET", "points/spider"), 2);
    EXPECT_TRUE(sounds.played.isEmpty());
}

TEST_F(GameHubStoreTest, WelcomeReplyWithoutGrantShowsTheSyncedTextAndIsNotRepeated) {
    const QByteArray status = R"({"spider":{"pointsBalance":5,"gameCost":50,"undoCost":50,
        "stakeOptions":[50,100,200,500,1000],"winReward":500,"gamesPlayed":0,"gamesWon":0}})";
    // The welcome endpoint answers 200 with a status but no welcome object. The hub takes the
    // balance of 5 from it, shows the plain synced text and still counts the claim as done.
    server().scriptFault("POST", "points/spider/welcome", FakeFault::reply(200, status));
    sync();
    EXPECT_EQ(hub->notice(), "已与 127.0.0.1 同步 / Synced with 127.0.0.1");
    EXPECT_EQ(hub->pointsBalance(), 5);
    sync();
    EXPECT_EQ(requests("POST", "points/spider/welcome"), 1);
}

TEST_F(GameHubStoreTest, IncompatibleEconomyIsAppliedButStopsBeforeTheWelcome) {
    // Dropping 1000 from the server's stakes makes the offer differ. The status is still applied,
    // so the shorter list is shown, but the welcome claim is never sent.
    games().rules.stakeOptions = {50, 100, 200, 500};
    sync();
    EXPECT_FALSE(hub->isServerEconomyReady());
    EXPECT_EQ(hub->notice(), "线上蜘蛛纸牌积分规则不兼容，已暂停操作 / Spider economy is incompatible");
    EXPECT_EQ(hub->stakeOptions(), (QList<qint64>{50, 100, 200, 500}));
    EXPECT_EQ(requests("POST", "points/spider/welcome"), 0);
    EXPECT_TRUE(sounds.played.isEmpty());

    // Starting a game with an economy that isn't ready fails locally with an error sound and sends
    // no start request.
    hub->startNewGame();
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::error});
    EXPECT_EQ(requests("POST", "points/spider/start"), 0);
}

TEST_F(GameHubStoreTest, EconomyCheckComparesSetsOfStakesAndTheMultiplier) {
    struct Case {
        std::optional<QList<qint64>> options;
        std::optional<qint64> multiplier;
        bool ready;
        QList<qint64> shown;
    };
    // Only the set of stakes matters, not order or duplicates. A missing multiplier reads as 10. A
    // missing set, or a multiplier of 12, is not ready. With no options, the shown list falls back
    // to the game cost of 100 set in the loop.
    const Case cases[] = {
        {QList<qint64>{1000, 500, 200, 100, 50}, 10, true, {1000, 500, 200, 100, 50}},
        {QList<qint64>{50, 50, 100, 200, 500, 1000}, std::nullopt, true, {50, 50, 100, 200, 500, 1000}},
        {QList<qint64>{50, 100, 200, 500}, 10, false, {50, 100, 200, 500}},
        {QList<qint64>{50, 100, 200, 500, 1000}, 12, false, {50, 100, 200, 500, 1000}},
        {std::nullopt, 10, false, {100}},  // only a game cost
    };
    for (const Case& c : cases) {
        KestovaSpiderStatus s = baseStatus();
        s.stakeOptions = c.options;
        s.winMultiplier = c.multiplier;
        s.gameCost = 100;
        hub->applySpiderStatus(s);
        // The size of the shown list tells which case failed.
        EXPECT_EQ(hub->isServerEconomyReady(), c.ready) << c.shown.size();
        EXPECT_EQ(hub->stakeOptions(), c.shown);
        EXPECT_EQ(hub->winMultiplier(), c.multiplier.value_or(10));
    }
}

TEST_F(GameHubStoreTest, StakeChoiceFollowsTheOffer) {
    struct Case {
        qint64 selected;
        QList<qint64> options;
        std::optional<qint64> defaultStake;
        qint64 expected;
    };
    // The stake is kept if it is still offered. Otherwise the service's default wins even when not
    // offered, then the first offered stake, and 50 when nothing is offered.
    const Case cases[] = {
        {200, {50, 100, 200, 500, 1000}, 500, 200},  // still offered: kept
        {200, {100, 500}, std::nullopt, 100},        // first offered
        {200, {}, std::nullopt, 50},                 // nothing offered
        {200, {100, 500}, 300, 300},                 // the service's default, even when not offered
    };
    for (const Case& c : cases) {
        hub->setSelectedStake(c.selected);
        KestovaSpiderStatus s = baseStatus();
        s.stakeOptions = c.options;
        s.defaultStake = c.defaultStake;
        hub->applySpiderStatus(s);
        EXPECT_EQ(hub->selectedStake(), c.expected) << c.options.size();
    }
}

TEST_F(GameHubStoreTest, AGameSetsTheActiveStakeRewardAndUndoOffer) {
    KestovaSpiderStatus s = baseStatus();
    s.game = serverGame(3, 1, std::nullopt);
    s.undoCost = 200;
    hub->applySpiderStatus(s);
    // With no stake on the game, the active stake comes out as 200 here, and the selected stake is
    // moved to match it.
    EXPECT_EQ(hub->activeStake(), 200);
    EXPECT_EQ(hub->selectedStake(), 200);
    EXPECT_EQ(hub->activeWinReward(), 500);
    ASSERT_TRUE(hub->currentGame().has_value());
    EXPECT_EQ(hub->currentGame()->id, "g1");
    EXPECT_EQ(hub->progress()->savedGame->undoHistory, QList<SpiderGame>{*hub->currentGame()});
    // Stake choice is locked while a game is in progress.
    EXPECT_FALSE(hub->canChooseStake());

    // A stake and reward carried by the game itself override the derived values; with 2 moves and
    // 1 undo no undo history is kept.
    s.game = serverGame(2, 1, 100);
    s.game->winReward = 1000;
    hub->applySpiderStatus(s);
    EXPECT_EQ(hub->activeStake(), 100);
    EXPECT_EQ(hub->activeWinReward(), 1000);
    EXPECT_TRUE(hub->progress()->savedGame->undoHistory.isEmpty());
    EXPECT_FALSE(hub->canUndo());

    // Once the game is cleared, the active stake and reward are dropped and stake choice is
    // unlocked.
    s.game.reset();
    hub->applySpiderStatus(s);
    EXPECT_FALSE(hub->activeStake().has_value());
    EXPECT_FALSE(hub->activeWinReward().has_value());
    EXPECT_FALSE(hub->currentGame().has_value());
    EXPECT_TRUE(hub->canChooseStake());
}

TEST_F(GameHubStoreTest, DailyCountersAreClamped) {
    KestovaSpiderStatus s = baseStatus();
    // A limit of 0 is raised to 1 and negative wins to 0, so exactly one win remains.
    s.dailyWinLimit = 0;
    s.dailyWins = -2;
    hub->applySpiderStatus(s);
    EXPECT_EQ(hub->dailyWinLimit(), 1);
    EXPECT_EQ(hub->dailyWins(), 0);
    EXPECT_EQ(hub->dailyWinsRemaining(), 1);

    // 7 wins against a limit of 5 leave 0 remaining rather than −2, which blocks new games.
    s.dailyWinLimit = 5;
    s.dailyWins = 7;
    hub->applySpiderStatus(s);
    EXPECT_EQ(hub->dailyWinsRemaining(), 0);
    EXPECT_FALSE(hub->canStartNewGame());

    // A negative remaining count sent by the service is clamped to 0. A reset time of 1,000,000 is
    // read as milliseconds, giving 1000 seconds since the epoch.
    s.dailyWinsRemaining = -4;
    s.dailyResetsAt = 1'000'000;
    hub->applySpiderStatus(s);
    EXPECT_EQ(hub->dailyWinsRemaining(), 0);
    EXPECT_EQ(hub->dailyResetsAt(), QDateTime::fromSecsSinceEpoch(1000, Qt::UTC));

    // Values at the ends of the range neither wrap nor fail.
    s.dailyWinsRemaining.reset();
    // With no remaining count sent, remaining is limit minus wins, so max minus 0 stays max.
    s.dailyWinLimit = std::numeric_limits<qint64>::max();
    s.dailyWins = 0;
    hub->applySpiderStatus(s);
    EXPECT_EQ(hub->dailyWinsRemaining(), std::numeric_limits<qint64>::max());
}

TEST_F(GameHubStoreTest, PointsFollowTheSignedInAccount) {
    ASSERT_TRUE(hub->bindActiveAccount());
    KestovaSpiderStatus s = baseStatus();
    s.pointsBalance = 321;
    // Applying a status while bound writes its balance into the signed-in account as well as the
    // progress.
    hub->applySpiderStatus(s);
    EXPECT_EQ(store->account()->pointsBalance, 321);
    // The hub's balance reads the account, so 999 shows while the progress keeps 321.
    store->setPointsBalance(999);
    EXPECT_EQ(hub->pointsBalance(), 999);
    EXPECT_EQ(hub->progress()->points, 321);

    // Setting the balance through the hub updates both places.
    hub->setPointsBalance(40);
    EXPECT_EQ(hub->progress()->points, 40);
    EXPECT_EQ(store->account()->pointsBalance, 40);

    store->clearSession();
    EXPECT_EQ(hub->pointsBalance(), 40);  // the progress, once nobody is signed in
}

TEST_F(GameHubStoreTest, AFailedSyncShowsTheErrorAndKeepsTheState) {
    sync();
    // Snapshot of the progress after a good sync, compared after the failed one.
    const PlayerProgress before = *hub->progress();
    // A 503 carrying the code "maintenance" puts the code into the notice and plays an error
    // sound. The progress and economy from the earlier sync stay as they were.
    server().scriptFault("GET", "points/spider", FakeFault::status(503, "maintenance"));
    sync();
    EXPECT_EQ(hub->notice(), "Kestova 服务暂时不可用（maintenance）");
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::error});
    EXPECT_EQ(*hub->progress(), before);
    EXPECT_TRUE(hub->isServerEconomyReady());
    EXPECT_FALSE(hub->isSyncing());
}

TEST_F(GameHubStoreTest, AFailedWelcomeClaimIsTriedAgainNextTime) {
    // A 500 on the welcome claim leaves it unrecorded, so the next sync claims again and shows the
    // grant notice.
    server().scriptFault("POST", "points/spider/welcome", FakeFault::status(500, "busy"));
    sync();
    EXPECT_EQ(hub->notice(), "Kestova 服务暂时不可用（busy）");
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::error});
    EXPECT_FALSE(hub->claimedWelcomeAccountID().has_value());
    sync();
    EXPECT_EQ(hub->notice(), "首次进入赠送 1000 积分 / Welcome points granted");
}

TEST_F(GameHubStoreTest, AnExpiredSessionSignsOutAndResetsWithoutNotice) {
    sync();
    // A marker notice that the expired-session path must leave untouched.
    hub->setNotice(QStringLiteral("before"));
    // A 401 with session_expired signs out and clears the hub state silently, with no notice and
    // no sound.
    server().scriptFault("GET", "points/spider", FakeFault::status(401, "session_expired"));
    sync();
    EXPECT_FALSE(store->isSignedIn());
    EXPECT_FALSE(hub->progress().has_value());
    EXPECT_FALSE(hub->isServerEconomyReady());
    EXPECT_FALSE(hub->activeAccountID().has_value());
    EXPECT_EQ(hub->notice(), "before");
    EXPECT_TRUE(sounds.played.isEmpty());
    EXPECT_FALSE(hub->isSyncing());
    // The service heard of the sign-out.
    EXPECT_TRUE(waitUntil([&] { return requests("POST", "auth/logout") == 1; }));
}

TEST_F(GameHubStoreTest, AReplyForAnEarlierAccountIsDropped) {
    sync();
    // While the service holds the read, the user signs in as someone else.
    bool switched = false;
    // The switch to player 2 happens while the server is still handling player 1's status read.
    const auto switching = signInPlayer2WhileServing("GET", "points/spider", switched);
    bool synced = false;
    hub->syncSpider([&] { synced = true; });
    ASSERT_TRUE(waitUntil([&] { return switched; }));
    ASSERT_TRUE(store->isSignedIn());
    ASSERT_TRUE(hub->bindActiveAccount());
    const QString player2 = store->account()->id;
    ASSERT_NE(player2, state().accountByUsername("player1")->id);
    const qint64 balance = serverAccount().pointsBalance;
    ASSERT_NE(balance, state().accountByUsername("player1")->pointsBalance);

    // Player 1's late reply is dropped: player 2's balance stays the server's value, and the
    // economy stays not ready because no status for player 2 was applied.
    ASSERT_TRUE(waitUntil([&] { return synced; }));
    EXPECT_EQ(hub->activeAccountID(), player2);
    EXPECT_EQ(hub->progress()->points, balance);
    EXPECT_EQ(store->account()->pointsBalance, balance);
    EXPECT_FALSE(hub->isServerEconomyReady());
    EXPECT_FALSE(hub->isSyncing());

    // The new account then synchronises on its own.
    sync();
    // Player 2 claims its own welcome grant, adding 1000 to its balance.
    EXPECT_EQ(hub->claimedWelcomeAccountID(), player2);
    EXPECT_EQ(store->account()->pointsBalance, balance + 1000);
}

TEST_F(GameHubStoreTest, ErrorMessagesAreTheClientsTexts) {
    // errorMessage gives the same client text for an error as the error's own description.
    EXPECT_EQ(DunmereGameHubStore::errorMessage(KestovaGameAPIError::server("nothing_to_undo")),
              "当前没有可以撤销的操作");
    EXPECT_EQ(DunmereGameHubStore::errorMessage(KestovaGameAPIError::invalidResponse()),
              "Kestova 返回了无法识别的数据");
}

} // namespace
