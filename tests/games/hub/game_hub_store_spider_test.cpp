/*
 * Drives the hub store's Spider solitaire against the fake points service. The tests cover
 * starting at a stake and its refusals, selecting and moving runs by tapping, and moves that show
 * locally at once and are queued behind the one in flight. They also cover refused or stale moves
 * that make the store reload, wins by a move or a deal, undo charges, expired sessions, an
 * incompatible economy, and lost replies. Most tests call playOn, which starts a game, swaps the
 * service's board for a prepared one and syncs so the store shows it; settleMoves waits for the
 * queue to drain. Start, deal and undo carry idempotency keys, so repeating one whose outcome is
 * unknown acts once.
 */
#include "game_hub_store_fixture.h"

#include "community/service/unknown_outcome.h"

namespace {

using Effect = SoundEffect;

// Column 0: a hidden heart under the five of spades; 1: six of spades;
// 2: seven of spades; 3: a hidden card on top; 4: ten of hearts under the
// eight and seven of spades... see each test for what it uses.
FakeSpiderBoard standardBoard() {
    // Columns 6 to 9 get makeBoard's filler card. In column 5 the eight and seven of spades form a
    // movable run, but the nine of hearts under them breaks the suit.
    return makeBoard({
        {down("hearts", 9), up("spades", 5)},
        {up("spades", 6)},
        {up("spades", 7)},
        {up("clubs", 12), down("clubs", 4)},
        {up("hearts", 10), up("spades", 8)},
        {up("hearts", 9), up("spades", 8), up("spades", 7)},
    });
}

// Column 0 holds king to two of spades, column 1 the ace; seven suits are
// done already, so moving the ace wins.
FakeSpiderBoard almostWonBoard() {
    QList<FakeSpiderCard> run;
    // Twelve cards, king down to two, so the ace of spades is the only card missing from the
    // eighth run.
    for (int rank = 13; rank >= 2; --rank) run.append(up("spades", rank));
    FakeSpiderBoard board = makeBoard({run, {up("clubs", 9), up("spades", 1)}});
    board.completedRuns = QStringList(7, QStringLiteral("hearts"));
    return board;
}

class SpiderActionsTest : public GameHubStoreFixture {
protected:
    // Bodies of every move POST, in the order they were sent.
    QList<QJsonObject> moveBodies() {
        QList<QJsonObject> bodies;
        for (const FakeHttpRequest& r : server().requestsTo("POST", "points/spider/move")) bodies.append(bodyOf(r));
        return bodies;
    }
    static QJsonObject moveBody(const QString& game, int from, int index, int to) {
        return {{"gameId", game}, {"fromColumn", from}, {"cardIndex", index}, {"toColumn", to}};
    }
    // QList::value returns an empty column for an index with no game column.
    SpiderColumn column(int index) { return hub->currentGame()->columns.value(index); }
};

TEST_F(SpiderActionsTest, StartingAGameChargesTheStake) {
    sync();
    const qint64 before = store->account()->pointsBalance;
    hub->setSelectedStake(200);
    // A stake of 200 is charged at once, and the win reward comes out at 2000.
    startGame();
    EXPECT_EQ(hub->notice(), "新牌局已开始，Kestova 账号扣除 200 积分");
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::deal});
    EXPECT_EQ(store->account()->pointsBalance, before - 200);
    ASSERT_TRUE(hub->currentGame().has_value());
    EXPECT_EQ(hub->activeStake(), 200);
    EXPECT_EQ(hub->activeWinReward(), 2000);
    EXPECT_EQ(hub->selectedStake(), 200);
    EXPECT_FALSE(hub->isSyncing());
    const QList<FakeHttpRequest> starts = server().requestsTo("POST", "points/spider/start");
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(bodyOf(starts[0]), (QJsonObject{{"stake", 200}}));
}

TEST_F(SpiderActionsTest, StartRefusals) {
    sync();
    // The daily win limit.
    KestovaSpiderStatus limitReached;
    limitReached.pointsBalance = 5000;
    limitReached.stakeOptions = QList<qint64>{50, 100, 200, 500, 1000};
    limitReached.dailyWins = 3;
    limitReached.dailyWinLimit = 3;
    hub->applySpiderStatus(limitReached);
    ASSERT_TRUE(hub->isServerEconomyReady());
    hub->startNewGame();
    EXPECT_EQ(hub->notice(), "今天已赢满 3 局，请明天再玩 / Daily win limit reached");
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::error});

    // Too few points for the stake.
    sync();
    hub->setSelectedStake(1000);
    store->setPointsBalance(999);
    hub->startNewGame();
    EXPECT_EQ(hub->notice(), "积分不足：开始一局需要 1000 积分");
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::error});
    EXPECT_EQ(requests("POST", "points/spider/start"), 0);
}

TEST_F(SpiderActionsTest, StartingWhileSyncingDoesNothingAtAll) {
    sync();
    // The status read is held for 200 ms, so the start arrives mid-sync and is ignored outright:
    // no notice, no sound and no request.
    server().scriptFault("GET", "points/spider", FakeFault::delay(200));
    bool synced = false;
    hub->syncSpider([&] { synced = true; });
    hub->setNotice(QStringLiteral("kept"));
    hub->startNewGame();
    EXPECT_EQ(hub->notice(), "kept");
    EXPECT_TRUE(sounds.played.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return synced; }));
    EXPECT_EQ(requests("POST", "points/spider/start"), 0);
}

TEST_F(SpiderActionsTest, AFailedStartShowsTheServiceMessageAndReloads) {
    sync();
    // The 402 reply becomes a mapped notice, and the store reads the status once more.
    server().scriptFault("POST", "points/spider/start", FakeFault::status(402, "insufficient_points"));
    const int statusReads = requests("GET", "points/spider");
    startGame();
    EXPECT_EQ(hub->notice(), "Kestova 账号积分不足");
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::error});
    EXPECT_EQ(requests("GET", "points/spider"), statusReads + 1);
    EXPECT_FALSE(hub->currentGame().has_value());
    EXPECT_FALSE(hub->isSyncing());
}

TEST_F(SpiderActionsTest, TapsPickUpDropAndMoveRuns) {
    playOn(standardBoard());
    // A movable run is picked up.
    hub->tapCard(5, 1);
    EXPECT_EQ(hub->selection(), (CardSelection{5, 1}));
    EXPECT_EQ(hub->notice(), "已选中牌组，请点击目标列");
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::select});
    // The same card again drops it silently.
    hub->tapCard(5, 1);
    EXPECT_FALSE(hub->selection().has_value());
    EXPECT_TRUE(sounds.played.isEmpty());
    // Another card of the same column picks up its run instead, or is refused.
    hub->tapCard(5, 2);
    hub->tapCard(5, 1);
    EXPECT_EQ(hub->selection(), (CardSelection{5, 1}));
    hub->tapCard(5, 0);
    EXPECT_EQ(hub->notice(), "只能整体移动同花色、连续递减的牌组");
    EXPECT_EQ(hub->selection(), (CardSelection{5, 1}));
    sounds.take();

    // A tap on another column moves the run there, whatever card was tapped.
    hub->setSelection(std::nullopt);
    // The five of spades is picked up, and a tap on column 1's six moves it there and clears the
    // notice.
    hub->tapCard(0, 1);
    hub->tapCard(1, 0);
    EXPECT_FALSE(hub->selection().has_value());
    EXPECT_FALSE(hub->notice().has_value());
    EXPECT_EQ(sounds.take(), (QList<Effect>{Effect::select, Effect::move}));
    // Shown at once; the exposed heart stays face down until the service shows it.
    EXPECT_EQ(column(1).size(), 2);
    // The face of the exposed card comes only from the service's board after its reply.
    EXPECT_FALSE(column(0).last().isFaceUp);
    settleMoves();
    EXPECT_EQ(moveBodies(), QList<QJsonObject>{moveBody(serverGame().id, 0, 1, 1)});
    EXPECT_TRUE(column(0).last().isFaceUp);
    EXPECT_TRUE(hub->pendingSpiderMoves().isEmpty());
    EXPECT_TRUE(hub->canUndo());
}

TEST_F(SpiderActionsTest, LocalMoveRefusals) {
    // Column 3 is given empty, so makeBoard leaves it empty. Column 2's top card is face down.
    playOn(makeBoard({{up("spades", 5)}, {up("spades", 9)}, {up("clubs", 12), down("clubs", 6)}, {}}));
    // The destinations are the nine (not a six), a face-down top card, the run's own column, and
    // two indexes outside 0 to 9. A refusal keeps the selection, since the move to column 3 below
    // needs no new pick.
    for (int destination : {1, 2, 0, 10, -1}) {
        hub->selectRun(0, 0);
        ASSERT_EQ(hub->selection(), (CardSelection{0, 0}));
        hub->moveSelection(destination);
        EXPECT_EQ(hub->notice(), "目标列顶牌必须比所选牌大一级") << destination;
        EXPECT_EQ(sounds.take(), QList<Effect>{Effect::error});
    }
    EXPECT_TRUE(hub->pendingSpiderMoves().isEmpty());
    // An empty column takes any movable run.
    hub->moveSelection(3);
    EXPECT_EQ(column(3).size(), 1);
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::move});
    settleMoves();
    EXPECT_EQ(requests("POST", "points/spider/move"), 1);
}

TEST_F(SpiderActionsTest, MovesQueueBehindTheOneInFlightAndGoOutInOrder) {
    playOn(standardBoard());
    const QString game = serverGame().id;
    // The first move is held, so the next two wait in the queue behind it.
    server().scriptFault("POST", "points/spider/move", FakeFault::delay(300));
    hub->tapCard(0, 1);
    hub->tapCard(1, 0);  // five onto six
    hub->tapCard(1, 0);
    hub->tapCard(2, 0);  // six and five onto seven
    hub->tapCard(2, 0);
    hub->tapCard(4, 0);  // seven to five onto the eight
    // All three show at once and wait in the queue; controls stay closed.
    EXPECT_EQ(column(4).size(), 5);
    EXPECT_TRUE(column(1).isEmpty());
    EXPECT_EQ(hub->pendingSpiderMoves().size(), 3);
    EXPECT_TRUE(hub->isSyncing());
    EXPECT_FALSE(hub->canUndo());
    EXPECT_FALSE(hub->canStartNewGame());
    // Waits until the first move has reached the service before trying to deal.
    EXPECT_TRUE(waitUntil([&] { return requests("POST", "points/spider/move") == 1; }));
    sounds.take();
    hub->deal();
    // The deal is refused because the local board has an empty column.
    EXPECT_EQ(hub->notice(), "有空列或牌库已用完，当前不能发牌");
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::error});

    settleMoves();
    // Each body uses the indexes of the local board at the time the move was queued.
    EXPECT_EQ(moveBodies(), (QList<QJsonObject>{moveBody(game, 0, 1, 1), moveBody(game, 1, 0, 2),
                                                moveBody(game, 2, 0, 4)}));
    EXPECT_TRUE(hub->pendingSpiderMoves().isEmpty());
    EXPECT_FALSE(hub->isSynchronizingSpiderMoves());
    // The service's board: the heart turned, the run on the eight.
    EXPECT_TRUE(column(0).last().isFaceUp);
    EXPECT_EQ(column(4).size(), 5);
    EXPECT_EQ(hub->currentGame()->moveCount, 3);
    // Applying the service's replies is silent.
    EXPECT_TRUE(sounds.played.isEmpty());
}

TEST_F(SpiderActionsTest, ARefusedMoveAbandonsTheMovesBehindItAndReloads) {
    playOn(standardBoard());
    server().scriptFault("POST", "points/spider/move", FakeFault::delay(300));
    // The two scripted faults go to the first and second move requests in turn: the first is held,
    // the second refused.
    server().scriptFault("POST", "points/spider/move", FakeFault::status(400, "invalid_spider_destination"));
    hub->tapCard(0, 1);
    hub->tapCard(1, 0);
    hub->tapCard(1, 0);
    hub->tapCard(2, 0);
    hub->tapCard(2, 0);
    hub->tapCard(4, 0);
    sounds.take();
    settleMoves();
    // The third queued move is dropped and never sent.
    EXPECT_EQ(requests("POST", "points/spider/move"), 2);
    EXPECT_EQ(hub->notice(), "目标列顶牌必须比所选牌大一级");
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::error});
    EXPECT_TRUE(hub->pendingSpiderMoves().isEmpty());
    // Back on the service's game: only the first move happened.
    EXPECT_EQ(column(1).size(), 2);
    EXPECT_EQ(column(2).size(), 1);
    EXPECT_EQ(column(4).size(), 2);
    EXPECT_EQ(hub->currentGame()->moveCount, 1);
}

TEST_F(SpiderActionsTest, QueuedMovesThatNoLongerFitTheServiceGameResync) {
    playOn(standardBoard());
    // The service's seven turned into a nine without the store knowing.
    serverGame().board.tableau[2] = {up("hearts", 9)};
    server().scriptFault("POST", "points/spider/move", FakeFault::delay(300));
    hub->tapCard(0, 1);
    hub->tapCard(1, 0);
    hub->tapCard(1, 0);
    hub->tapCard(2, 0);
    sounds.take();
    settleMoves();
    // After the first move's reply shows the mismatch, the second move is never sent and the store
    // takes the service's board.
    EXPECT_EQ(requests("POST", "points/spider/move"), 1);
    EXPECT_EQ(hub->notice(), "牌局已由服务器校准，请重新操作 / Game resynced");
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::error});
    EXPECT_TRUE(hub->pendingSpiderMoves().isEmpty());
    EXPECT_EQ(column(2).last().rank, 9);
    EXPECT_EQ(column(1).size(), 2);
}

TEST_F(SpiderActionsTest, AWinningMoveCelebratesWithTheReward) {
    // A stake of 200 gives a 2000 reward; moving the ace onto column 0 completes the eighth run.
    playOn(almostWonBoard(), 200);
    hub->tapCard(1, 1);
    hub->tapCard(0, 0);
    settleMoves();
    EXPECT_EQ(hub->notice(), "恭喜通关！Kestova 账号奖励 2000 积分");
    EXPECT_EQ(sounds.take(), (QList<Effect>{Effect::select, Effect::move, Effect::victory}));
    ASSERT_TRUE(hub->victoryCelebrationID().has_value());
    EXPECT_TRUE(hub->currentGame()->isWon);
    EXPECT_TRUE(hub->canChooseStake());
    EXPECT_FALSE(hub->canDeal());

    const QUuid celebration = *hub->victoryCelebrationID();
    // A celebration id that does not match is ignored; only the current id ends the celebration.
    hub->finishCelebration(QUuid::createUuid());
    EXPECT_EQ(hub->victoryCelebrationID(), celebration);
    hub->finishCelebration(celebration);
    EXPECT_FALSE(hub->victoryCelebrationID().has_value());
}

TEST_F(SpiderActionsTest, DealingARowAndWinningByADeal) {
    FakeSpiderBoard board = almostWonBoard();
    board.tableau[1] = {up("clubs", 9)};
    // The dealt ace of spades lands on column 0's run and completes it. Column 1 no longer holds
    // an ace.
    board.stock.last() = down("spades", 1);  // dealt onto column 0
    playOn(board, 50);
    ASSERT_TRUE(hub->canDeal());
    awaitDone([&](auto done) { hub->deal(done); });
    // The deal request carries only the game id.
    EXPECT_EQ(bodyOf(onlyRequest("POST", "points/spider/deal")), (QJsonObject{{"gameId", serverGame().id}}));
    EXPECT_EQ(hub->notice(), "恭喜通关！Kestova 账号奖励 500 积分");
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::victory});
    EXPECT_TRUE(hub->victoryCelebrationID().has_value());

    // A new game ends the celebration.
    startGame();
    EXPECT_FALSE(hub->victoryCelebrationID().has_value());
    ASSERT_TRUE(hub->canDeal());
    awaitDone([&](auto done) { hub->deal(done); });
    EXPECT_EQ(hub->notice(), "已发下一排");
    // One deal sound for the start and one for the deal; dealing puts ten cards out, taking the
    // stock from 50 to 40.
    EXPECT_EQ(sounds.take(), (QList<Effect>{Effect::deal, Effect::deal}));
    EXPECT_EQ(hub->currentGame()->stock.size(), 40);
}

TEST_F(SpiderActionsTest, UndoChargesTheStakeOrIsRefused) {
    playOn(standardBoard(), 200);
    // With no move made, undo is refused before any request.
    hub->undo();
    EXPECT_EQ(hub->notice(), "当前没有可以撤销的操作");
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::error});

    hub->tapCard(0, 1);
    hub->tapCard(1, 0);
    settleMoves();
    sounds.take();
    const qint64 balance = store->account()->pointsBalance;
    // A balance of 150 is below the 200 stake that an undo costs.
    store->setPointsBalance(150);
    hub->undo();
    EXPECT_EQ(hub->notice(), "积分不足：撤销需要 200 积分");
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::error});

    store->setPointsBalance(balance);
    awaitDone([&](auto done) { hub->undo(done); });
    EXPECT_EQ(hub->notice(), "已撤销上一步，Kestova 账号扣除 200 积分");
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::undo});
    EXPECT_EQ(store->account()->pointsBalance, balance - 200);
    // The undo takes the stake and returns the five of spades to column 0.
    EXPECT_EQ(column(0).size(), 2);
    EXPECT_EQ(column(1).size(), 1);
}

TEST_F(SpiderActionsTest, AnExpiredSessionDuringAMoveSignsOutQuietly) {
    playOn(standardBoard());
    hub->setNotice(QStringLiteral("kept"));
    server().scriptFault("POST", "points/spider/move", FakeFault::status(401, "unauthorized"));
    hub->selectRun(0, 1);
    // The move is accepted locally, which clears the "kept" notice, and then its request gets a
    // 401.
    hub->moveSelection(1);
    sounds.take();
    settleMoves();
    // The expired session signs out and clears the game and the queue without any notice or sound.
    EXPECT_FALSE(store->isSignedIn());
    EXPECT_FALSE(hub->currentGame().has_value());
    EXPECT_TRUE(hub->pendingSpiderMoves().isEmpty());
    EXPECT_FALSE(hub->isSynchronizingSpiderMoves());
    EXPECT_FALSE(hub->notice().has_value());  // the accepted move had cleared it; nothing since
    EXPECT_TRUE(sounds.played.isEmpty());
}

TEST_F(SpiderActionsTest, BoardInputNeedsACompatibleEconomy) {
    playOn(standardBoard());
    // The service's rules now differ from those the store accepts, so after the sync, board input
    // is paused.
    games().rules.winMultiplier = 8;
    sync();
    sounds.take();
    hub->tapCard(0, 1);
    EXPECT_EQ(hub->notice(), "线上蜘蛛纸牌积分规则不兼容，已暂停操作 / Spider economy is incompatible");
    EXPECT_EQ(sounds.take(), QList<Effect>{Effect::error});
    // Once the incompatibility notice is shown, selecting does nothing silently, while deal and
    // undo each still play an error.
    hub->selectRun(0, 1);
    EXPECT_FALSE(hub->selection().has_value());
    EXPECT_TRUE(sounds.played.isEmpty());
    hub->deal();
    hub->undo();
    EXPECT_EQ(sounds.take(), (QList<Effect>{Effect::error, Effect::error}));
    EXPECT_EQ(requests("POST", "points/spider/deal"), 0);
}

// A start, deal or undo that the service carried out and whose reply was
// lost: the store says the outcome is unknown, reads the game again and
// shows it at the service's balance.
TEST_F(SpiderActionsTest, ActionsWhoseReplyIsLostShowTheServiceGame) {
    playOn(standardBoard(), 100);
    hub->tapCard(0, 1);
    hub->tapCard(1, 0);
    settleMoves();
    sounds.take();
    // Each entry pairs a request path with the action that sends it; each one is lost in turn on
    // the same game.
    const std::pair<const char*, std::function<void(std::function<void()>)>> actions[] = {
        {"points/spider/undo", [&](std::function<void()> done) { hub->undo(done); }},
        {"points/spider/deal", [&](std::function<void()> done) { hub->deal(done); }},
        {"points/spider/start", [&](std::function<void()> done) { hub->startNewGame(done); }},
    };
    for (const auto& [path, act] : actions) {
        SCOPED_TRACE(path);
        const QString gameBefore = serverGame().id;
        const qint64 stockBefore = serverGame().board.stock.size();
        // The service applies the action, and every resend loses its reply.
        server().scriptFault("POST", path, FakeFault::applyThenDrop(), kEveryAttempt);
        awaitDone(act);
        server().clearFaults();
        EXPECT_EQ(hub->notice(), QString::fromUtf8(unknownOutcomeText));
        EXPECT_EQ(sounds.take(), QList<Effect>{Effect::error});
        EXPECT_FALSE(hub->isSyncing());
        // After the lost reply, the store reads the game again and shows it at the service's
        // balance.
        EXPECT_EQ(store->account()->pointsBalance, serverAccount().pointsBalance);
        EXPECT_EQ(hub->currentGame()->id, serverGame().id);
        EXPECT_EQ(hub->currentGame()->stock.size(), serverGame().board.stock.size());
        // The service did act.
        EXPECT_TRUE(serverGame().id != gameBefore || serverGame().board.stock.size() != stockBefore ||
                    QString::fromLatin1(path).endsWith("undo"));
    }
}

// While the game stands where it stood, doing the same again sends the same
// request: the service acts and charges once.
TEST_F(SpiderActionsTest, RepeatingAnActionWhoseOutcomeIsUnknownActsOnce) {
    sync();
    hub->setSelectedStake(200);
    const qint64 start = serverAccount().pointsBalance;
    // The start is made, but its reply is lost and the game read fails with 503, so no game can be
    // shown.
    server().scriptFault("POST", "points/spider/start", FakeFault::applyThenDrop(), kEveryAttempt);
    server().scriptFault("GET", "points/spider", FakeFault::status(503, "maintenance"));
    startGame();
    server().clearFaults();
    EXPECT_EQ(hub->notice(), QString::fromUtf8(unknownOutcomeText));
    EXPECT_FALSE(hub->currentGame().has_value());  // the game could not be read
    // The second start reuses the key, so the service returns the game already made and charges
    // the 200 once.
    startGame();
    EXPECT_EQ(hub->notice(), "新牌局已开始，Kestova 账号扣除 200 积分");
    EXPECT_EQ(serverAccount().pointsBalance, start - 200);
    EXPECT_EQ(store->account()->pointsBalance, serverAccount().pointsBalance);

    // The deal is not made, so the stock stays at 50; repeating it deals once, down to 40.
    server().scriptFault("POST", "points/spider/deal", FakeFault::drop(), kEveryAttempt);
    awaitDone([&](auto done) { hub->deal(done); });
    server().clearFaults();
    EXPECT_EQ(hub->notice(), QString::fromUtf8(unknownOutcomeText));
    EXPECT_EQ(hub->currentGame()->stock.size(), 50);  // the service did not deal
    awaitDone([&](auto done) { hub->deal(done); });
    EXPECT_EQ(hub->notice(), "已发下一排");
    EXPECT_EQ(serverGame().board.stock.size(), 40);

    for (const char* path : {"points/spider/start", "points/spider/deal"}) {
        // The first and the last request to each path carry the same key, which ties each repeat
        // to the first attempt.
        const QList<FakeHttpRequest> sent = server().requestsTo("POST", path);
        EXPECT_EQ(sent.first().header("Idempotency-Key"), sent.last().header("Idempotency-Key")) << path;
    }
}

} // namespace
