/*
 * Tests the pure gate functions pokerCanDeal, pokerGateCard and pokerDailyProgress without any
 * widget or service. Each table case starts from playable() and changes one field through with(),
 * then checks both whether a deal is allowed and which card title, if any, appears. The
 * parameterised test compares titles only, so symbols, tints, messages and actions are checked
 * separately in PokerGateCardTest.
 */
#include "games/poker/ui/poker_page_gate.h"

#include <gtest/gtest.h>

namespace {

// Only the three daily fields are set; any other field of PokerPointsStatus keeps its default.
PokerPointsStatus status(qint64 won, qint64 limit, qint64 remaining) {
    PokerPointsStatus s;
    s.dailyWon = won;
    s.dailyLimit = limit;
    s.dailyRemaining = remaining;
    return s;
}

// The id stays fixed, so cases differ only in balance, including zero and negative balances.
CommunityAccount accountWith(qint64 balance) {
    CommunityAccount a;
    a.id = QStringLiteral("acc-1");
    a.pointsBalance = balance;
    return a;
}

// Signed in with 5,000 points and a fresh allowance.
PokerAccountView playable() {
    // Going by the signed-out cases, the first two flags are signed in and restoring, followed by
    // the account and the points status.
    return {true, false, accountWith(5000), status(0, 7500, 7500)};
}

// The name becomes the test's suffix through the generator at the end of the instantiation, so it
// must be unique and made of identifier characters.
struct GateCase {
    const char* name;
    PokerAccountView account;
    // An empty brace leaves the table free to deal, as the playable case shows; the last three
    // cases each change these three flags.
    PokerTableState table;
    bool canDeal;
    const char* gateTitle; // null: no card
};

class PokerGateTable : public ::testing::TestWithParam<GateCase> {};

TEST_P(PokerGateTable, DecidesDealAndCard) {
    const GateCase& c = GetParam();
    EXPECT_EQ(pokerCanDeal(c.account, c.table), c.canDeal);
    const std::optional<PokerGateCard> card = pokerGateCard(c.account);
    if (c.gateTitle) {
        ASSERT_TRUE(card.has_value());
        EXPECT_EQ(card->title, QString::fromUtf8(c.gateTitle));
    } else {
        // gtest evaluates the streamed message only when the expectation fails, which is only when
        // a card exists, so card->title never reads an empty optional.
        EXPECT_FALSE(card.has_value()) << card->title.toStdString();
    }
}

// The expected titles are stored as UTF-8 and converted with fromUtf8 when compared.
const char* syncing = "正在同步积分 / Syncing Points";
const char* signInToPlay = "登录后进入积分牌桌 / Sign In to Play";
const char* noPoints = "积分已用完 / No Points Left";
const char* dailyLimit = "今日赢分已达 7,500 / Daily Limit Reached";
const char* statusUnavailable = "牌桌积分暂时无法同步 / Poker points unavailable";

// The view is taken by value, so each case edits its own copy and playable() stays unchanged.
PokerAccountView with(PokerAccountView v, const std::function<void(PokerAccountView&)>& change) {
    change(v);
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PokerGateTable,
    ::testing::Values(
        GateCase{"playable", playable(), {}, true, nullptr},
        GateCase{"statusLoading", with(playable(), [](auto& v) { v.pokerStatus.reset(); }), {}, false, syncing},
        GateCase{"statusLoadFailed", with(playable(), [](auto& v) {
                     // The failed-load case needs both a missing status and the failure flag; with
                     // only a missing status it is the loading case.
                     v.pokerStatus.reset();
                     v.statusLoadFailed = true;
                 }), {}, false, statusUnavailable},
        // A status loaded earlier stays in use after a failed reload.
        GateCase{"reloadFailed", with(playable(), [](auto& v) { v.statusLoadFailed = true; }), {}, true, nullptr},
        // A restore while signed out still shows the syncing card.
        GateCase{"restoringSignedOut", {false, true, std::nullopt, std::nullopt}, {}, false, syncing},
        GateCase{"signedOut", {false, false, std::nullopt, std::nullopt}, {}, false, signInToPlay},
        GateCase{"zeroBalance", with(playable(), [](auto& v) { v.account = accountWith(0); }), {}, false, noPoints},
        GateCase{"negativeBalance", with(playable(), [](auto& v) { v.account = accountWith(-5); }), {}, false,
                 noPoints},
        GateCase{"signedInWithoutAccount", with(playable(), [](auto& v) { v.account.reset(); }), {}, false, noPoints},
        // The title keeps 7,500 whatever limit the service reports.
        GateCase{"limitReached", with(playable(), [](auto& v) { v.pokerStatus = status(10000, 10000, 0); }), {},
                 false, dailyLimit},
        GateCase{"handRunning", playable(), {false, true, false}, false, nullptr},
        GateCase{"tableLocked", playable(), {true, true, false}, false, nullptr},
        GateCase{"handPending", playable(), {true, false, true}, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PokerGateCardTest, CarriesMessageSymbolAndTint) {
    const auto signedOut = pokerGateCard({false, false, std::nullopt, std::nullopt});
    ASSERT_TRUE(signedOut);
    EXPECT_EQ(signedOut->symbol, "person.crop.circle.badge.exclamationmark");
    EXPECT_EQ(signedOut->tint, PokerGateTint::orange);
    EXPECT_EQ(signedOut->message, QStringLiteral("牌桌直接使用Kestova Dunmere账户积分，输完后不能继续游戏。"));

    // Won equals the limit here (7500 of 7500, 0 remaining), and the card turns green rather than
    // red.
    const auto limit = pokerGateCard(with(playable(), [](auto& v) { v.pokerStatus = status(7500, 7500, 0); }));
    ASSERT_TRUE(limit);
    EXPECT_EQ(limit->symbol, "checkmark.seal.fill");
    EXPECT_EQ(limit->tint, PokerGateTint::green);

    // Both signed-out states offer sign-in, a status still loading offers nothing, and a failed
    // load offers refresh.
    EXPECT_EQ(signedOut->action, PokerGateAction::signIn);
    EXPECT_EQ(pokerGateCard({false, true, std::nullopt, std::nullopt})->action, PokerGateAction::signIn);
    EXPECT_EQ(pokerGateCard(with(playable(), [](auto& v) { v.pokerStatus.reset(); }))->action, PokerGateAction::none);
    const auto failed = pokerGateCard(with(playable(), [](auto& v) {
        v.pokerStatus.reset();
        v.statusLoadFailed = true;
    }));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->action, PokerGateAction::refresh);
    EXPECT_EQ(failed->symbol, "exclamationmark.triangle.fill");
    EXPECT_EQ(failed->tint, PokerGateTint::orange);

    const auto empty = pokerGateCard(with(playable(), [](auto& v) { v.account = accountWith(0); }));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->symbol, "gauge.with.dots.needle.0percent");
    EXPECT_EQ(empty->tint, PokerGateTint::red);
}

// When a status is present, its own limit is the divisor and the fallback is ignored: 100 won
// against a limit of 0 gives 0, not a division by zero. Results are clamped, so 9000 of 7500 gives
// 1 and -40 gives 0, while 3750 of 7500 gives exactly 0.5.
TEST(PokerDailyProgressTest, SharesOfTheLimit) {
    EXPECT_DOUBLE_EQ(pokerDailyProgress(status(100, 0, 0), 7500), 0.0);
    EXPECT_DOUBLE_EQ(pokerDailyProgress(status(9000, 7500, 0), 7500), 1.0);
    EXPECT_DOUBLE_EQ(pokerDailyProgress(status(-40, 7500, 7500), 7500), 0.0);
    EXPECT_DOUBLE_EQ(pokerDailyProgress(status(3750, 7500, 3750), 7500), 0.5);
    // 1/7500 has no exact binary form, so it is compared with a tolerance.
    EXPECT_NEAR(pokerDailyProgress(status(1, 7500, 7499), 7500), 1.0 / 7500, 1e-12);
    // No allowance loaded: nothing won against the fallback limit.
    EXPECT_DOUBLE_EQ(pokerDailyProgress(std::nullopt, 7500), 0.0);
    // A zero fallback with no status still gives 0.
    EXPECT_DOUBLE_EQ(pokerDailyProgress(std::nullopt, 0), 0.0);
}

} // namespace
