/*
 * Drives PokerGame through whole hands with the PokerTable helpers: equity.equity sets what each
 * computer seat believes, random.stackNextShuffle fixes the deal, and runToUser and
 * pauses.runUntil run the computer turns. Each finished hand leaves a pending settlement that
 * blocks the next deal until a matching receipt arrives, so tests that play several hands call
 * settle between them. The pot tests check how contributions split into layers, who may win each,
 * and the delta reported for the user.
 */
#include "games/poker/poker_game.h"

#include "poker_card_fixtures.h"
#include "poker_table_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Flattens each log entry to "title | detail" so that a whole log compares as one list.
QStringList logLines(const PokerGame& game) {
    QStringList lines;
    for (const PokerLogEntry& e : game.logs()) lines << e.title + " | " + e.detail;
    return lines;
}


class PokerGameTest : public ::testing::Test, public PokerTable {
protected:
    // Plays the user's turns with `action` until the hand ends.
    void playHand(PokerPlayerAction action) {
        while (runToUser() && !game.finished()) game.submitPlayerAction(action);
        // The loop ends once the hand has finished or runToUser gives false; the assert fails the
        // test in the second case.
        ASSERT_TRUE(game.finished());
    }
    // Answers the pending settlement with a receipt that echoes its own id, delta and table
    // balance, with 5000 left for the day; a pending settlement must exist.
    void settle() {
        const auto pending = *game.pendingSettlement();
        game.applySettlementReceipt(pending.id, pending.requestedDelta, pending.tableBalance, 5000);
    }
};

// Before any hand the button sits on seat 3, so the first deal moves it to seat 0.
TEST_F(PokerGameTest, CreatedIdle) {
    EXPECT_EQ(game.statusText(), "登录后发牌 / Sign in to deal");
    EXPECT_EQ(game.dealer(), 3);
    EXPECT_TRUE(game.finished());
    EXPECT_FALSE(game.locked());
    EXPECT_EQ(game.actor(), -1);
    EXPECT_EQ(game.players()[0].name, "Codex 用户 / Codex User");
    EXPECT_EQ(game.players()[3].chips, 2500);
    EXPECT_EQ(game.street(), PokerStreet::idle);
    EXPECT_EQ(game.raiseAmount(), 100);
    EXPECT_TRUE(game.soundOn());
    EXPECT_FALSE(game.canPlayerAct());
}

TEST_F(PokerGameTest, FirstHandMovesTheButtonAndPostsBlinds) {
    game.startHand(1000, "acct");
    EXPECT_EQ(game.handNo(), 1);
    EXPECT_EQ(game.dealer(), 0);
    EXPECT_TRUE(game.locked());
    EXPECT_FALSE(game.finished());
    EXPECT_EQ(game.street(), PokerStreet::preflop);
    // Seat 1 posts 25 and seat 2 posts 50 from 2500, leaving 2450: a pot of 75 with 50 to match.
    EXPECT_EQ(game.pot(), 75);
    EXPECT_EQ(game.currentBet(), 50);
    EXPECT_EQ(game.players()[1].bet, 25);
    EXPECT_EQ(game.players()[2].chips, 2450);
    EXPECT_EQ(game.totalContributions(), (std::vector<qint64>{0, 25, 50, 0}));
    for (const PokerPlayer& p : game.players()) EXPECT_EQ(p.cards.size(), 2u);
    EXPECT_EQ(game.tipText(), "位置越靠后，掌握的信息越多 / Later position reveals more information.");
    // 36 lower-case characters, the length of a UUID in text form.
    EXPECT_EQ(game.currentHandID(), game.currentHandID().toLower());
    EXPECT_EQ(game.currentHandID().size(), 36);
    EXPECT_EQ(sound.played, std::vector<PokerSoundEffect>{PokerSoundEffect::deal});
    EXPECT_EQ(game.statusText(), "登录后发牌 / Sign in to deal"); // the deal leaves the status alone

    // A second deal in the same moment finds the table busy.
    game.startHand(1000, "acct");
    EXPECT_EQ(game.handNo(), 1);

    // The small blind acts first, the big blind (betting 50 into a small pot
    // moves nothing) and seat 3 follow, then the user.
    equity.equity = [this](const auto& hole, const auto&) { return hole == game.players()[2].cards ? 0.7 : 0.5; };
    ASSERT_TRUE(runToUser());
    EXPECT_EQ(logLines(game), (QStringList{"第 1 手 / Hand 1 | 按钮位 / Button: 你 / You",
                                           "Pell | 小盲 25 / Small blind", "Taka | 大盲 50 / Big blind",
                                           "Pell | 跟注 25 / Call", "Taka | 下注 50 / Bet", "Jo | 跟注 50 / Call"}));
    // The blinds' 75, Pell's 25 and Jo's 50 make 150; Taka's bet of 50 adds nothing because its
    // blind already stands at 50.
    EXPECT_EQ(game.pot(), 150);
    EXPECT_EQ(game.seatActions().value(2), "下注 50 / Bet");
    EXPECT_EQ(game.actor(), 0);
    EXPECT_TRUE(game.canPlayerAct());
    EXPECT_EQ(game.statusText(), "轮到你，需跟 50 分 / Your turn: call 50");
    EXPECT_EQ(game.callButtonTitle(), "跟注 50 / Call");
    EXPECT_EQ(game.handInsightText(),
              game.players()[0].cards[0].id() + " · " + game.players()[0].cards[1].id());

    // Every seat now holds 0.5, and the flop reaches the user with nothing to call, so the button
    // offers a check.
    equity.equity = [](const auto&, const auto&) { return 0.5; };
    game.submitPlayerAction(PokerPlayerAction::call);
    EXPECT_TRUE(game.locked());
    EXPECT_EQ(game.seatActions().value(0), "跟注 50 / Call");
    ASSERT_TRUE(runToUser());
    ASSERT_EQ(game.street(), PokerStreet::flop);
    ASSERT_EQ(game.community().size(), 3u);
    EXPECT_TRUE(logLines(game).contains("翻牌 / Flop | " + game.community()[0].id() + " " +
                                        game.community()[1].id() + " " + game.community()[2].id()));
    EXPECT_EQ(game.statusText(), "轮到你行动 / Your turn");
    EXPECT_EQ(game.callButtonTitle(), "过牌 / Check");
}

TEST_F(PokerGameTest, AHandEndsInAPendingSettlement) {
    QSignalSpy pendingChanges(&game, &PokerGame::pendingSettlementChanged);
    game.startHand(1000, "acct");
    playHand(PokerPlayerAction::call);

    EXPECT_TRUE(game.locked());
    EXPECT_EQ(game.actor(), -1);
    EXPECT_EQ(game.pot(), 0);
    ASSERT_TRUE(game.lastResult().has_value());
    const auto pending = game.pendingSettlement();
    ASSERT_TRUE(pending.has_value());
    EXPECT_EQ(pending->id, game.currentHandID());
    EXPECT_EQ(pending->tableBalance, game.players()[0].chips);
    // The delta is how far the user's chips moved from the 1000 the hand started with.
    EXPECT_EQ(pending->requestedDelta, game.players()[0].chips - 1000);
    EXPECT_EQ(game.settlementMessage(), "正在同步积分 / Syncing points");
    EXPECT_EQ(pendingChanges.count(), 1);
    // A fresh journal over the same defaults reads the entry back under the account id, so the
    // pending state is stored in defaults.
    EXPECT_EQ(PokerSettlementJournal(defaults).loadPendingSettlements().value("acct"), *pending);
    EXPECT_EQ(sound.played.back(), PokerSoundEffect::win);

    // Nothing new starts, and the balance stays, while the hand is pending.
    game.startHand(1000, "acct");
    // Both calls are ignored while the hand waits for its receipt.
    game.syncBalance(7);
    EXPECT_EQ(game.handNo(), 1);
    EXPECT_EQ(game.players()[0].chips, pending->tableBalance);

    // A receipt for another hand's id leaves the pending entry in place.
    game.applySettlementReceipt("another-hand", 0, 1, 1);
    EXPECT_TRUE(game.pendingSettlement().has_value());

    game.markSettlementFailed("结算暂时失败，请重试 / Settlement failed. Please retry.");
    EXPECT_FALSE(game.locked());
    EXPECT_EQ(game.settlementError(), "结算暂时失败，请重试 / Settlement failed. Please retry.");
    EXPECT_FALSE(game.settlementMessage().has_value());
    EXPECT_EQ(game.statusText(), "结算未完成，请重试 / Settlement needs retry");
    EXPECT_TRUE(game.pendingSettlement().has_value());
    // The failure unlocked the table, but the unsettled hand still blocks a new deal.
    game.startHand(1000, "acct");
    EXPECT_EQ(game.handNo(), 1);

    settle();
    EXPECT_FALSE(game.pendingSettlement().has_value());
    EXPECT_FALSE(game.settlementError().has_value());
    EXPECT_FALSE(game.locked());
    EXPECT_EQ(pendingChanges.count(), 2);
    EXPECT_TRUE(PokerSettlementJournal(defaults).loadPendingSettlements().isEmpty());

    // A later balance sync keeps the last hand's status.
    const QString status = game.statusText();
    game.syncBalance(800);
    EXPECT_EQ(game.players()[0].chips, 800);
    EXPECT_EQ(game.statusText(), status);
}

// Restoring loads the named account's entry; a matching receipt sets the chips to its balance,
// writes the signed delta (no sign for 0) and the grouped balance, and removes only that entry. A
// day's remaining 0 gives the daily-limit status and a balance of 0 the no-points status;
// otherwise the retry status stays.
TEST_F(PokerGameTest, PendingHandIsRestoredAndSettled) {
    PokerSettlementJournal journal(defaults);
    struct ReceiptCase {
        qint64 applied, balance, dailyRemaining;
        QString message, status;
    };
    const std::vector<ReceiptCase> cases{
        {0, 950, 10, "已结算 0 分 · 余额 950 / Settled", "发现待结算牌局，正在重试 / Retrying pending hand"},
        {120, 2500, 10, "已结算 +120 分 · 余额 2,500 / Settled", "发现待结算牌局，正在重试 / Retrying pending hand"},
        {-50, 900, 0, "已结算 -50 分 · 余额 900 / Settled", "今日赢分已达上限 / Daily win limit reached"},
        {-900, 0, 10, "已结算 -900 分 · 余额 0 / Settled", "积分已用完，暂时不能继续 / No points left to play"},
    };
    for (const ReceiptCase& c : cases) {
        const PendingPokerSettlement pending{"hand-" + QString::number(c.applied), c.applied, c.balance};
        journal.recordPendingSettlement("acct", pending);
        journal.recordPendingSettlement("other", {"other-hand", 1, 2});

        game.restorePendingSettlement("acct");
        EXPECT_EQ(game.pendingSettlement(), pending);
        EXPECT_EQ(game.currentAccountID(), "acct");
        EXPECT_FALSE(game.locked());
        EXPECT_EQ(game.settlementMessage(), "正在恢复上次结算 / Restoring settlement");

        game.applySettlementReceipt(pending.id, c.applied, c.balance, c.dailyRemaining);
        EXPECT_EQ(game.settlementMessage(), c.message);
        EXPECT_EQ(game.statusText(), c.status);
        EXPECT_EQ(game.players()[0].chips, c.balance);
        EXPECT_EQ(journal.loadPendingSettlements().keys(), QStringList{"other"});
    }
    // An account with no stored entry clears the pending settlement.
    game.restorePendingSettlement("nobody");
    EXPECT_FALSE(game.pendingSettlement().has_value());
}

// A negative balance is stored as 0, and a deal with a balance of 0 is refused, so handNo stays 0.
TEST_F(PokerGameTest, BalanceSync) {
    game.syncBalance(0);
    EXPECT_EQ(game.statusText(), "积分已用完，暂时不能继续 / No points left to play");
    game.syncBalance(500);
    EXPECT_EQ(game.statusText(), "准备发牌 / Ready to deal");
    EXPECT_EQ(game.players()[0].chips, 500);
    game.syncBalance(-5);
    EXPECT_EQ(game.players()[0].chips, 0);

    game.startHand(0, "acct");
    EXPECT_EQ(game.handNo(), 0);
    EXPECT_EQ(game.statusText(), "积分已用完，暂时不能继续 / No points left to play");
}

TEST_F(PokerGameTest, UserRaises) {
    game.startHand(1000, "acct");
    ASSERT_TRUE(runToUser());
    // A raise amount of 0 is lifted: with the current bet at 50, the raise goes to 100.
    game.setRaiseAmount(0);
    game.submitPlayerAction(PokerPlayerAction::raise);
    EXPECT_EQ(game.players()[0].bet, 100);
    EXPECT_EQ(game.currentBet(), 100);
    EXPECT_EQ(logLines(game).back(), "你 / You | 加注至 100 / Raise");
    playHand(PokerPlayerAction::fold);
    // Without this receipt the next startHand would be refused while the hand is pending.
    settle();

    game.startHand(700, "acct");
    ASSERT_TRUE(runToUser());
    // A raise above the stack goes all in: 700 in, 0 left.
    game.setRaiseAmount(10000);
    game.submitPlayerAction(PokerPlayerAction::raise);
    EXPECT_EQ(game.players()[0].chips, 0);
    EXPECT_EQ(game.totalContributions()[0], 700);
    EXPECT_EQ(logLines(game).back(), "你 / You | 加注至 700 / Raise");
}

TEST_F(PokerGameTest, ShortBigBlindIsAllIn) {
    // The third hand puts the button on seat 2 and the big blind on the user.
    for (int hand = 0; hand < 2; ++hand) {
        // The button moves 3 → 0 → 1 → 2 over the three deals, each settled before the next.
        game.startHand(1000, "acct");
        playHand(PokerPlayerAction::fold);
        settle();
    }
    // With the button on seat 2, the user posts all 30 chips as the big blind while the bet to
    // match stays 50.
    game.startHand(30, "acct");
    EXPECT_EQ(game.dealer(), 2);
    EXPECT_EQ(game.players()[0].chips, 0);
    EXPECT_EQ(game.players()[0].bet, 30);
    EXPECT_EQ(game.currentBet(), 50);
    EXPECT_EQ(logLines(game)[2], "你 / You | 大盲 30 / Big blind");
    EXPECT_FALSE(game.canPlayerAct());
    // The others still owe 50; the user, all in, is never asked.
    ASSERT_TRUE(runToUser());
    EXPECT_TRUE(game.finished());
}

TEST_F(PokerGameTest, EveryoneFoldsToTheBigBlind) {
    // Only Taka, the big blind, holds any equity, so the others give up and Taka takes just the
    // blinds.
    equity.equity = [this](const auto& hole, const auto&) { return hole == game.players()[2].cards ? 0.5 : 0.0; };
    game.startHand(1000, "acct");
    ASSERT_TRUE(runToUser());
    game.submitPlayerAction(PokerPlayerAction::fold);
    ASSERT_TRUE(pauses.runUntil([this] { return game.finished(); }));

    EXPECT_EQ(game.lastResult(), (PokerHandResult{"Taka", false, "对手全部弃牌 / Everyone folded", 75,
                                                  "收下底池 / Pot awarded", {}, {2}}));
    // 2450 after the big blind plus the 75 pot makes 2525; the user paid nothing, so the delta is
    // 0.
    EXPECT_EQ(game.players()[2].chips, 2525);
    EXPECT_EQ(logLines(game).back(), "本手结束 / Hand over | Taka 收下 75");
    EXPECT_EQ(game.statusText(), "Taka 收下底池 / Pot awarded");
    EXPECT_EQ(game.pendingSettlement()->requestedDelta, 0);
    EXPECT_EQ(sound.played.back(), PokerSoundEffect::win);
}

TEST_F(PokerGameTest, ShowdownPaysSidePotsInLayers) {
    const auto hands = std::vector{cards("A♠ A♦"), cards("Q♠ Q♦"), cards("3♥ 5♦"), cards("K♠ K♦")};
    random.stackNextShuffle(stackedDeck(hands, cards("2♣ 7♦ 9♥ J♠ 4♣")));
    // Seat 1 bets every street, seat 2 gives up on the turn, seat 3 calls.
    equity.equity = [&](const auto& hole, const auto& board) {
        if (hole == hands[1]) return 0.7;
        if (hole == hands[2]) return board.size() >= 4 ? 0.1 : 0.5;
        return 0.5;
    };
    game.startHand(100, "acct");
    ASSERT_TRUE(runToUser());
    game.setRaiseAmount(5000);
    game.submitPlayerAction(PokerPlayerAction::raise); // all in for 100
    ASSERT_TRUE(pauses.runUntil([this] { return game.finished(); }));

    // The 4000 pot splits into layers: 100 from each of the four seats (400), 200 more from seats
    // 1 to 3 up to Taka's 300 (600), and 1500 more from Pell and Jo up to 1800 (3000).
    EXPECT_EQ(game.totalContributions(), (std::vector<qint64>{100, 1800, 300, 1800}));
    // The user's aces take the 400 layer, a delta of 300 on 100 paid; Taka folded, so Jo's kings
    // beat Pell's queens for 3600: 2500 - 1800 + 3600 = 4300.
    EXPECT_EQ(game.players()[0].chips, 400);
    EXPECT_EQ(game.players()[1].chips, 700);
    EXPECT_EQ(game.players()[2].chips, 2200);
    EXPECT_EQ(game.players()[3].chips, 4300);
    // The winning cards join both winners' best five: the aces, the kings and the shared J, 9 and
    // 7.
    const PokerHandResult expected{"你 / You、Jo", true, "一对 / Pair", 4000, "摊牌 / Showdown",
                                   QSet<QString>{"A♠", "A♦", "K♠", "K♦", "J♠", "9♥", "7♦"}, {0, 3}};
    EXPECT_EQ(game.lastResult(), expected);
    EXPECT_EQ(logLines(game).back(), "摊牌 / Showdown | 你 / You、Jo · 一对 / Pair");
    EXPECT_EQ(game.statusText(), "你 / You、Jo 赢得底池 / 你 / You、Jo wins");
    EXPECT_EQ(game.pendingSettlement()->requestedDelta, 300);
}

// The user's uncalled chips come back, which does not make the user a winner.
TEST_F(PokerGameTest, RefundOfUncalledChipsIsNoWin) {
    const auto hands = std::vector{cards("7♠ 2♦"), cards("A♠ A♦"), cards("3♥ 5♦"), cards("K♠ 8♦")};
    random.stackNextShuffle(stackedDeck(hands, cards("2♣ 9♦ 10♥ J♠ 4♣")));
    // Only Pell holds equity: he calls the user's 5000 with his whole 2500, while Taka and Jo give
    // up.
    equity.equity = [&](const auto& hole, const auto&) { return hole == hands[1] ? 0.9 : 0.0; };
    game.startHand(5000, "acct");
    ASSERT_TRUE(runToUser());
    game.setRaiseAmount(5000);
    game.submitPlayerAction(PokerPlayerAction::raise);
    ASSERT_TRUE(pauses.runUntil([this] { return game.finished(); }));

    // Only 2500 of the user's 5000 is matched and the rest comes back; Pell's aces take 2500 +
    // 2500 + 50 = 5050, so the user's delta is -2500.
    EXPECT_EQ(game.totalContributions(), (std::vector<qint64>{5000, 2500, 50, 0}));
    EXPECT_EQ(game.players()[0].chips, 2500);
    EXPECT_EQ(game.players()[1].chips, 5050);
    ASSERT_TRUE(game.lastResult().has_value());
    EXPECT_FALSE(game.lastResult()->isYou);
    EXPECT_EQ(game.lastResult()->winnerName, "Pell");
    EXPECT_EQ(game.lastResult()->winningPlayerIds, QSet<qint64>{1});
    EXPECT_EQ(game.lastResult()->handType, "一对 / Pair");
    EXPECT_EQ(game.pendingSettlement()->requestedDelta, -2500);
}

// The user raised past two all-in players and then folded: the part nobody
// called goes back to the user instead of vanishing.
TEST_F(PokerGameTest, FoldedRaiserGetsTheUncalledLayerBack) {
    const auto hands = std::vector{cards("7♠ 2♦"), cards("A♠ A♦"), cards("K♠ K♦"), cards("3♥ 5♦")};
    random.stackNextShuffle(stackedDeck(hands, cards("2♣ 9♦ 10♥ J♠ 4♣")));
    equity.equity = [&](const auto& hole, const auto&) { return hole == hands[3] ? 0.0 : 0.9; };
    game.startHand(10000, "acct");
    ASSERT_TRUE(runToUser());
    game.setRaiseAmount(5000);
    game.submitPlayerAction(PokerPlayerAction::raise);
    ASSERT_TRUE(runToUser());
    ASSERT_EQ(game.street(), PokerStreet::flop);
    game.submitPlayerAction(PokerPlayerAction::fold);
    ASSERT_TRUE(pauses.runUntil([this] { return game.finished(); }));

    // Pell's aces beat Taka's kings for the three matched 2500s, 7500, and the user, folded on the
    // flop, gets the unmatched 2500 back: 10000 - 5000 + 2500.
    EXPECT_EQ(game.totalContributions(), (std::vector<qint64>{5000, 2500, 2500, 0}));
    EXPECT_EQ(game.players()[0].chips, 7500);
    EXPECT_EQ(game.players()[1].chips, 7500);
    EXPECT_EQ(game.players()[2].chips, 0);
    EXPECT_EQ(game.lastResult()->winnerName, "Pell");
    EXPECT_EQ(game.pendingSettlement()->requestedDelta, -2500);
}

// Alone against one all-in player, the user folds: the all-in player takes
// only what he matched, and the rest of the user's raise comes back.
TEST_F(PokerGameTest, FoldingToAnAllInCostsOnlyWhatWasCalled) {
    const auto hands = std::vector{cards("7♠ 2♦"), cards("A♠ A♦"), cards("3♥ 5♦"), cards("K♠ 8♦")};
    random.stackNextShuffle(stackedDeck(hands, cards("2♣ 9♦ 10♥ J♠ 4♣")));
    equity.equity = [&](const auto& hole, const auto&) { return hole == hands[1] ? 0.9 : 0.0; };
    game.startHand(10000, "acct");
    ASSERT_TRUE(runToUser());
    game.setRaiseAmount(5000);
    game.submitPlayerAction(PokerPlayerAction::raise);
    ASSERT_TRUE(runToUser());
    ASSERT_EQ(game.street(), PokerStreet::flop); // the only seat left with chips
    game.submitPlayerAction(PokerPlayerAction::fold);
    ASSERT_TRUE(pauses.runUntil([this] { return game.finished(); }));

    // Pell's 2500 matches half the user's raise and Taka's 50 blind stays in: Pell takes 5050 with
    // no showdown, and the user ends at 10000 - 5000 + 2500 = 7500.
    EXPECT_EQ(game.totalContributions(), (std::vector<qint64>{5000, 2500, 50, 0}));
    EXPECT_EQ(game.players()[0].chips, 7500);
    EXPECT_EQ(game.players()[1].chips, 5050);
    EXPECT_EQ(game.pendingSettlement()->requestedDelta, -2500);
    EXPECT_EQ(game.lastResult(), (PokerHandResult{"Pell", false, "对手全部弃牌 / Everyone folded", 5050,
                                                  "收下底池 / Pot awarded", {}, {1}}));
    EXPECT_EQ(logLines(game).back(), "本手结束 / Hand over | Pell 收下 5,050");
}

// The user, all in for 100, wins the main pot; Pell pays into a side layer
// and folds, leaving Jo the only seat that may take it. Jo took chips
// another seat paid in, so the result names Jo as a winner too.
TEST_F(PokerGameTest, TheSeatThatTakesAFoldedSeatsChipsIsAWinner) {
    const auto hands = std::vector{cards("A♠ A♦"), cards("Q♠ Q♦"), cards("3♥ 5♦"), cards("K♠ K♦")};
    random.stackNextShuffle(stackedDeck(hands, cards("2♣ 7♦ 9♥ J♠ 4♣")));
    // Jo always plays on, Pell gives up from the turn, and Taka at once.
    equity.equity = [&](const auto& hole, const auto& board) {
        if (hole == hands[3]) return 0.9;
        if (hole == hands[1]) return board.size() >= 4 ? 0.0 : 0.5;
        return 0.0;
    };
    game.startHand(100, "acct");
    ASSERT_TRUE(runToUser());
    game.setRaiseAmount(5000);
    game.submitPlayerAction(PokerPlayerAction::raise); // all in for 100
    ASSERT_TRUE(pauses.runUntil([this] { return game.finished(); }));

    ASSERT_TRUE(game.players()[1].folded);
    const auto& paid = game.totalContributions();
    EXPECT_EQ(paid[0], 100);
    ASSERT_GT(paid[1], paid[0]);
    ASSERT_GT(paid[3], paid[1]);
    // The first layer is 100 from each seat that put in that much, plus Taka's 50 blind: 350, won
    // by the aces.
    EXPECT_EQ(game.players()[0].chips, 100 + 100 + 50 + 100); // its own, Pell, Taka and Jo
    ASSERT_TRUE(game.lastResult().has_value());
    // Jo takes the layer above 100 because Pell folded out of it, so both are named and Jo's kings
    // add K♠.
    EXPECT_EQ(game.lastResult()->winningPlayerIds, (QSet<qint64>{0, 3}));
    EXPECT_EQ(game.lastResult()->winnerName, "你 / You、Jo");
    EXPECT_TRUE(game.lastResult()->isYou);
    EXPECT_TRUE(game.lastResult()->winningCardIds.contains("K♠"));
}

// A timeout clears a badge only if the text it was set with still shows. A at 0 and B at 500: B
// stays at 1300, so a badge lasts over 800 ms, and is gone by 1800. C set again at 500 is cleared
// by the first timeout.
TEST_F(PokerGameTest, SeatBadgesExpire) {
    game.setSeatAction(1, "A");
    pauses.advance(500);
    game.setSeatAction(1, "B");
    pauses.advance(800); // A's timeout leaves B
    EXPECT_EQ(game.seatActions().value(1), "B");
    pauses.advance(500);
    EXPECT_FALSE(game.seatActions().contains(1));

    game.setSeatAction(2, "C");
    pauses.advance(500);
    game.setSeatAction(2, "C");
    pauses.advance(800); // the same text goes with the first timeout
    EXPECT_FALSE(game.seatActions().contains(2));
}

// After 121 entries the oldest, "1", is dropped, leaving the newest 120 in order, each with its
// own id.
TEST_F(PokerGameTest, LogKeepsTheNewest120) {
    for (int i = 1; i <= 121; ++i) game.appendLog(QString::number(i), {});
    ASSERT_EQ(game.logs().size(), 120u);
    EXPECT_EQ(game.logs().front().title, "2");
    EXPECT_EQ(game.logs().back().title, "121");
    EXPECT_NE(game.logs()[0].id, game.logs()[1].id);
}

// Sound off is stored under kSoundEnabledKey and silences a whole hand; switching it back on plays
// one chip sound. A new game reads the stored value: a bool false keeps sound off, but the string
// "false" leaves it on.
TEST_F(PokerGameTest, SoundSwitch) {
    game.toggleSound();
    EXPECT_FALSE(game.soundOn());
    EXPECT_EQ(defaults.boolValue(PokerGame::kSoundEnabledKey), false);
    EXPECT_TRUE(sound.played.empty());
    game.startHand(1000, "acct");
    playHand(PokerPlayerAction::call);
    EXPECT_TRUE(sound.played.empty());
    game.toggleSound();
    EXPECT_EQ(sound.played, std::vector<PokerSoundEffect>{PokerSoundEffect::chip});

    defaults.setValue(PokerGame::kSoundEnabledKey, false);
    EXPECT_FALSE(PokerGame(defaults, PokerGameServices{&random, &pauses, &sound, &equity}).soundOn());
    defaults.setValue(PokerGame::kSoundEnabledKey, QString("false"));
    EXPECT_TRUE(PokerGame(defaults, PokerGameServices{&random, &pauses, &sound, &equity}).soundOn());
}

} // namespace
