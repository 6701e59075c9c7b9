/*
 * Runs one four-seat hold'em hand at a time as a main-thread state machine. startHand deals, posts
 * the blinds and schedules beginBettingRound through the pause scheduler. runBettingLoop then
 * either stops for the user, unlocking the table, or makes one computer move and schedules itself
 * again; submitPlayerAction resumes it after a pause. A completed round moves to the next street
 * or to the showdown, and a lone contender takes the pot; both endings reach finishHand, which
 * journals a pending settlement and leaves the table locked until a receipt or a failure arrives.
 * Each visible change ends in publish(), which emits changed() and, only when the pending
 * settlement changed, pendingSettlementChanged().
 */
#include "games/poker/poker_game.h"

#include "games/poker/poker_equity.h"
#include "games/poker/poker_evaluator.h"
#include "games/poker/poker_hand_text.h"
#include "games/poker/poker_pause_scheduler.h"
#include "games/poker/poker_random.h"
#include "games/poker/poker_sound_player.h"
#include "platform/points_text.h"
#include "platform/user_defaults.h"

#include <QStringList>
#include <QUuid>

#include <algorithm>

namespace {

constexpr qint64 kSmallBlind = 25;
constexpr qint64 kBigBlind = 50;
// A computer seat holding fewer than this many chips at a deal is topped back up to kRefillTo;
// seat 0 instead takes the balance passed to startHand.
constexpr qint64 kRefillBelow = 50;
constexpr qint64 kRefillTo = 2500;

// Pauses of the table, in milliseconds.
constexpr int kPauseAfterBlinds = 280;
constexpr int kPauseAfterUser = 260;
constexpr int kPauseAfterComputer = 220;
constexpr int kPauseAfterStreet = 360;
// How long setSeatAction keeps a seat's badge before removing it.
constexpr int kBadgeLifetime = 1300;

// Built once on first use and shared by syncBalance and applySettlementReceipt.
const QString& noPointsText() {
    static const QString text = QStringLiteral("积分已用完，暂时不能继续 / No points left to play");
    return text;
}

// Lower-case, brace-free UUID text; it serves both as log entry ids and as the hand id that
// settlements are matched on.
QString newUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// dealHand cycles through these by hand number: hand 1 shows the first tip, hand 6 wraps back to
// it.
const std::array<QString, 5>& pokerTips() {
    static const std::array<QString, 5> tips{
        QStringLiteral("位置越靠后，掌握的信息越多 / Later position reveals more information."),
        QStringLiteral("听牌时比较跟注成本与底池大小 / Compare draw odds with the price of a call."),
        QStringLiteral("小对子未中三条时不必执着 / Small pairs are easy to release when they miss."),
        QStringLiteral("同花听牌通常有 9 张提升牌 / A flush draw usually has nine outs."),
        QStringLiteral("强牌也可以过牌，让对手继续投入 / Checking a strong hand can keep opponents involved.")};
    return tips;
}

} // namespace

// Each null service is replaced by a shared production one. m_ownedEquity is declared before
// m_equity, so it is built first and m_equity can bind to it when no estimator is passed in.
PokerGame::PokerGame(UserDefaults& defaults, PokerGameServices services, QObject* parent)
    : QObject(parent),
      m_defaults(defaults),
      m_random(services.random ? *services.random : SystemPokerRandom::shared()),
      m_pauses(services.pauses ? *services.pauses : TimerPauseScheduler::shared()),
      m_sound(services.sound),
      m_ownedEquity(services.equity ? nullptr : std::make_unique<MonteCarloPokerEquity>(m_random)),
      m_equity(services.equity ? *services.equity : *m_ownedEquity),
      m_statusText(QStringLiteral("登录后发牌 / Sign in to deal")),
      m_soundOn(defaults.boolValue(kSoundEnabledKey).value_or(true)),
      m_totalContributions(kSeatCount, 0),
      m_journal(defaults) {
    // Each player's id equals its index in m_players; nextActiveSeat, contenders and showdown's
    // score table all rely on that. Seat 0 starts with 0 chips until a balance is dealt in.
    m_players = {
        PokerPlayer{0, QStringLiteral("Codex 用户 / Codex User"), 0, {}, false, 0},
        PokerPlayer{1, QStringLiteral("Pell"), 2500, {}, false, 0},
        PokerPlayer{2, QStringLiteral("Taka"), 2500, {}, false, 0},
        PokerPlayer{3, QStringLiteral("Jo"), 2500, {}, false, 0},
    };
}

PokerGame::~PokerGame() = default;

// ---- derived values -------------------------------------------------------

qint64 PokerGame::amountToCall() const {
    // Unlike callAmount this difference is not clamped at zero.
    return m_currentBet - m_players[0].bet;
}

bool PokerGame::canPlayerAct() const {
    // An all-in user (no chips left) cannot act even on their own turn.
    return !m_finished && !m_locked && !m_players[0].folded && m_players[0].chips > 0;
}

QString PokerGame::callButtonTitle() const {
    const qint64 toCall = amountToCall();
    if (toCall == 0) return QStringLiteral("过牌 / Check");
    // Shows the lesser of the stack and the amount owed, since a short stack can only call all-in:
    // 30 chips facing 100 shows 30.
    return QStringLiteral("跟注 ") + formattedPoints(std::min(m_players[0].chips, toCall)) + QStringLiteral(" / Call");
}

qint64 PokerGame::maxRaiseTotal() const {
    // The highest total bet the user can reach this street: the chips left plus what is already in
    // front of them.
    return m_players[0].chips + m_players[0].bet;
}

QString PokerGame::handStrengthLabel() const {
    return ::handStrengthLabel(m_players[0].cards, m_community, m_players[0].folded);
}

QString PokerGame::handInsightText() const {
    return ::handInsightText(m_players[0].cards, m_community, m_players[0].folded);
}

QString PokerGame::seatDisplayName(int seat) const {
    if (seat == 0) return QStringLiteral("你 / You");
    return m_players[size_t(seat)].name;
}

void PokerGame::setRaiseAmount(double amount) {
    // Exact comparison skips a publish when the value has not changed.
    if (m_raiseAmount == amount) return;
    m_raiseAmount = amount;
    publish();
}

// ---- table mechanics ------------------------------------------------------

qint64 PokerGame::commitChips(int seat, qint64 amount) {
    PokerPlayer& p = m_players[size_t(seat)];
    // The amount is clamped to between 0 and the stack, so a short seat goes all-in: chips 30,
    // amount 50 moves 30. The returned amount is what callers should log.
    const qint64 moved = std::min(p.chips, std::max<qint64>(amount, 0));
    p.chips -= moved;
    p.bet += moved;
    // Totals across streets survive advanceStreet's reset of bet and feed the side-pot split.
    m_totalContributions[size_t(seat)] += moved;
    m_pot += moved;
    return moved;
}

qint64 PokerGame::callAmount(int seat) const {
    return std::max<qint64>(m_currentBet - m_players[size_t(seat)].bet, 0);
}

std::optional<int> PokerGame::nextActiveSeat(int after) const {
    // Scans the seats after `after` in order, wrapping round and ending with `after` itself at
    // step 4: after 3 checks 0, 1, 2, 3. Folded and all-in seats are skipped; nullopt when none
    // can act.
    for (int step = 1; step <= kSeatCount; ++step) {
        const int seat = (after + step) % kSeatCount;
        const PokerPlayer& p = m_players[size_t(seat)];
        if (!p.folded && p.chips > 0) return seat;
    }
    return std::nullopt;
}

std::vector<PokerPlayer> PokerGame::contenders() const {
    std::vector<PokerPlayer> list;
    // The list holds copies, so changing them does not touch the table.
    for (const PokerPlayer& p : m_players)
        if (!p.folded) list.push_back(p);
    return list;
}

void PokerGame::betTo(int seat, qint64 target) {
    PokerPlayer& p = m_players[size_t(seat)];
    // The target is capped at stack plus current bet and never lowers a bet; the table's current
    // bet only rises. Bet 50, chips 100, target 300 caps at 150 and commits 100.
    const qint64 capped = std::min(target, p.chips + p.bet);
    if (capped - p.bet > 0) commitChips(seat, capped - p.bet);
    m_currentBet = std::max(m_currentBet, p.bet);
}

void PokerGame::appendLog(const QString& title, const QString& detail) {
    m_logs.push_back(PokerLogEntry{newUuid(), title, detail});
    // Drops the oldest entries from the front so the newest kMaxLogEntries remain.
    if (m_logs.size() > size_t(kMaxLogEntries))
        m_logs.erase(m_logs.begin(), m_logs.end() - kMaxLogEntries);
}

void PokerGame::setSeatAction(int seat, const QString& text) {
    // Replaces any badge already shown on the seat.
    m_seatActions[seat] = text;
    // A newer badge with another text outlives this one's timeout.
    pause(kBadgeLifetime, [this, seat, text] {
        const auto it = m_seatActions.find(seat);
        if (it == m_seatActions.end() || *it != text) return;
        m_seatActions.erase(it);
        publish();
    });
}

void PokerGame::playSound(PokerSoundEffect effect) {
    // With sound off, neither the injected output nor the shared player is called.
    if (!m_soundOn) return;
    if (m_sound) m_sound->playPokerSound(effect);
    else PokerSoundPlayer::shared().playPokerSound(effect);
}

void PokerGame::pause(int milliseconds, std::function<void()> then) {
    // The injected scheduler decides when `then` runs; every table delay goes through here.
    m_pauses.pause(this, milliseconds, std::move(then));
}

void PokerGame::setPendingSettlement(std::optional<PendingPokerSettlement> pending) {
    // Equal values leave the dirty flag untouched, so publish does not emit
    // pendingSettlementChanged needlessly.
    if (pending == m_pendingSettlement) return;
    m_pendingSettlement = std::move(pending);
    m_pendingSettlementDirty = true;
}

void PokerGame::publish() {
    emit changed();
    if (m_pendingSettlementDirty) {
        // The flag is cleared before emitting, so a handler that calls publish again does not emit
        // a second time.
        m_pendingSettlementDirty = false;
        emit pendingSettlementChanged();
    }
}

qint64 PokerGame::raiseFloor() const {
    // Facing a bet of 50 the floor is 100; on a fresh street with a current bet of 0 it is 50.
    return std::max<qint64>(m_currentBet + 50, 50);
}

std::pair<qint64, qint64> PokerGame::raiseRange() const {
    const qint64 lower = raiseFloor();
    const qint64 largest = std::max({maxRaiseTotal(), m_currentBet + 50, qint64(50)});
    // The top is rounded down to a multiple of 50 but kept at or above the floor. Chips 430 with
    // bet 50 reach 480, so the top is 450; a reach of 80 against a floor of 100 gives the range
    // 100 to 100, and canRaise is then false.
    return {lower, std::max(lower, largest / 50 * 50)};
}

bool PokerGame::canRaise() const {
    return canPlayerAct() && maxRaiseTotal() >= raiseFloor();
}

void PokerGame::clampRaiseAmount() {
    const auto [lower, upper] = raiseRange();
    // Fractions are dropped only for the check; an amount outside the range resets to the floor
    // rather than the nearest bound, so 600 in a range of 100 to 450 becomes 100.
    const double whole = std::trunc(m_raiseAmount);
    if (whole < double(lower) || whole > double(upper)) m_raiseAmount = double(lower);
}

// ---- balance and settlement -----------------------------------------------

void PokerGame::syncBalance(qint64 balance) {
    // Only between hands with no settlement pending, so a balance update cannot overwrite a stack
    // that is in play or awaiting settlement.
    if (!m_finished || m_pendingSettlement) return;
    m_players[0].chips = std::max<qint64>(balance, 0);
    // The ready text appears only before the first hand; later hands keep the previous result's
    // status.
    if (balance < 1) setStatus(noPointsText());
    else if (m_handNo == 0) setStatus(QStringLiteral("准备发牌 / Ready to deal"));
    publish();
}

void PokerGame::restorePendingSettlement(const QString& accountID) {
    // Only between hands. The account is stored so a later receipt clears the journal entry under
    // the same account.
    if (!m_finished) return;
    m_currentAccountID = accountID;
    const auto settlements = m_journal.loadPendingSettlements();
    const auto it = settlements.find(accountID);
    setPendingSettlement(it == settlements.end() ? std::nullopt : std::optional(*it));
    if (m_pendingSettlement) {
        // The table is unlocked, but startHand still refuses to deal while the restored settlement
        // is pending.
        m_locked = false;
        m_settlementMessage = QStringLiteral("正在恢复上次结算 / Restoring settlement");
        m_settlementError.reset();
        setStatus(QStringLiteral("发现待结算牌局，正在重试 / Retrying pending hand"));
    }
    publish();
}

void PokerGame::finishHand() {
    // The pot is zeroed because payOutPot has already moved the chips onto the stacks.
    m_pot = 0;
    m_finished = true;
    m_locked = true;
    m_actor = -1;
    const qint64 chips = m_players[0].chips;
    // The delta is final chips minus the starting balance: starting at 1000 and ending at 1350
    // gives +350.
    const PendingPokerSettlement pending{m_currentHandID, chips - m_handStartingBalance, chips};
    setPendingSettlement(pending);
    // Journaled before any reply comes back, so restorePendingSettlement can reload it for the
    // same account. No publish happens here; the callers publish.
    m_journal.recordPendingSettlement(m_currentAccountID, pending);
    m_settlementMessage = QStringLiteral("正在同步积分 / Syncing points");
    m_settlementError.reset();
}

void PokerGame::applySettlementReceipt(const QString& handId, qint64 appliedDelta, qint64 pointsBalance,
                                       qint64 dailyRemaining) {
    // A receipt for another hand, or one arriving when nothing is pending, does nothing, so stale
    // or repeated receipts are ignored.
    if (!m_pendingSettlement || m_pendingSettlement->id != handId) return;
    m_journal.clearPendingSettlement(m_currentAccountID, handId);
    // The service's balance becomes seat 0's stack, replacing the locally computed chips.
    m_players[0].chips = pointsBalance;
    setPendingSettlement(std::nullopt);
    m_locked = false;
    m_settlementError.reset();
    // A plus sign is added only for gains; a delta of zero shows none.
    m_settlementMessage = QStringLiteral("已结算 ") + (appliedDelta > 0 ? QStringLiteral("+") : QString()) +
                          formattedPoints(appliedDelta) + QStringLiteral(" 分 · 余额 ") +
                          formattedPoints(pointsBalance) + QStringLiteral(" / Settled");
    // The daily limit message takes precedence over the no-points one; otherwise the status stays
    // as it was.
    if (dailyRemaining == 0) setStatus(QStringLiteral("今日赢分已达上限 / Daily win limit reached"));
    else if (pointsBalance == 0) setStatus(noPointsText());
    publish();
}

void PokerGame::markSettlementFailed(const QString& message) {
    // The pending settlement and its journal entry are kept, so a retry can still send it;
    // startHand stays blocked meanwhile.
    if (!m_pendingSettlement) return;
    m_locked = false;
    m_settlementError = message;
    m_settlementMessage.reset();
    setStatus(QStringLiteral("结算未完成，请重试 / Settlement needs retry"));
    publish();
}

void PokerGame::toggleSound() {
    m_soundOn = !m_soundOn;
    m_defaults.setValue(kSoundEnabledKey, m_soundOn);
    // The chip sound is heard only when turning sound on, since playSound checks the already
    // toggled switch.
    playSound(PokerSoundEffect::chip);
    publish();
}

// ---- the hand -------------------------------------------------------------

void PokerGame::startHand(qint64 balance, const QString& accountID) {
    // Refuses while a hand runs, the table is locked or a settlement is pending. A zero balance
    // shows the no-points status through syncBalance instead of dealing.
    if (!m_finished || m_locked || m_pendingSettlement) return;
    if (balance < 1) {
        syncBalance(0);
        return;
    }
    // finishHand journals the settlement under this account.
    m_currentAccountID = accountID;
    // The deal locks the table before returning, so a second call in the same
    // moment finds it busy.
    dealHand(balance);
}

void PokerGame::dealHand(qint64 balance) {
    m_locked = true;
    m_finished = false;
    ++m_handNo;
    m_lastResult.reset();
    m_settlementMessage.reset();
    m_settlementError.reset();

    // m_dealer starts at 3, so the first hand puts the button on seat 0.
    m_dealer = (m_dealer + 1) % kSeatCount;
    m_deck = makeDeck();
    m_random.shuffle(m_deck);
    m_community.clear();
    m_pot = 0;
    // The current bet is set to the big blind before the blinds are posted.
    m_currentBet = kBigBlind;
    m_street = PokerStreet::preflop;
    m_logs.clear();
    m_seatActions.clear();
    m_totalContributions.assign(kSeatCount, 0);

    // Kept so finishHand can compute the hand's delta.
    m_handStartingBalance = std::max<qint64>(balance, 0);
    m_currentHandID = newUuid();

    for (PokerPlayer& p : m_players) {
        if (p.id == 0) p.chips = m_handStartingBalance;
        else if (p.chips < kRefillBelow) p.chips = kRefillTo;
        p.cards.clear();
        // Each seat takes its two cards from the back of the shuffled deck before the next seat is
        // dealt.
        for (int i = 0; i < 2; ++i) {
            p.cards.push_back(m_deck.back());
            m_deck.pop_back();
        }
        p.folded = false;
        p.bet = 0;
    }

    // With dealer 0 the small blind is seat 1 and the big blind seat 2; every seat is unfolded
    // with chips at this point.
    const int smallBlind = (m_dealer + 1) % kSeatCount;
    const int bigBlind = (m_dealer + 2) % kSeatCount;
    // m_handNo is already incremented, so hand 1 picks tip 0.
    m_tipText = pokerTips()[size_t((m_handNo - 1) % 5)];

    const QString hand = QString::number(m_handNo);
    appendLog(QStringLiteral("第 ") + hand + QStringLiteral(" 手 / Hand ") + hand,
              QStringLiteral("按钮位 / Button: ") + seatDisplayName(m_dealer));
    const qint64 small = commitChips(smallBlind, kSmallBlind);
    appendLog(seatDisplayName(smallBlind),
              QStringLiteral("小盲 ") + formattedPoints(small) + QStringLiteral(" / Small blind"));
    const qint64 big = commitChips(bigBlind, kBigBlind);
    appendLog(seatDisplayName(bigBlind), QStringLiteral("大盲 ") + formattedPoints(big) + QStringLiteral(" / Big blind"));

    playSound(PokerSoundEffect::deal);
    // Clamped before the first publish, so views see a raise amount inside the new range.
    clampRaiseAmount();
    publish();
    // The table stays locked through the pause until the loop reaches the user.
    pause(kPauseAfterBlinds, [this] { beginBettingRound(); });
}

void PokerGame::beginBettingRound() {
    // Every seat, blind posters included, must act again in each round.
    m_hasActed.clear();
    m_safetyCounter = 0;
    // The first seat after the button that can act, or the dealer if none can; preflop this is the
    // small blind.
    m_actor = nextActiveSeat(m_dealer).value_or(m_dealer);
    runBettingLoop();
}

bool PokerGame::isBettingRoundComplete() const {
    // All-in seats neither act nor match; with no active seat it is complete.
    for (const PokerPlayer& p : m_players) {
        if (p.folded || p.chips < 1) continue;
        if (!m_hasActed.count(int(p.id)) || p.bet != m_currentBet) return false;
    }
    return true;
}

void PokerGame::runBettingLoop() {
    for (;;) {
        // A pass counter for the whole round, including the passes rescheduled after computer
        // moves. Past the limit the first contender, or seat 0 if none is left, takes the pot.
        if (++m_safetyCounter > kSafetyLimit) {
            const auto left = contenders();
            awardUncontestedPot(left.empty() ? 0 : int(left.front().id));
            publish();
            return;
        }
        // A pass scheduled before the hand ended stops here.
        if (m_finished) return;
        const auto left = contenders();
        // A lone contender wins at once, even mid-street.
        if (left.size() == 1) {
            awardUncontestedPot(int(left.front().id));
            publish();
            return;
        }
        if (isBettingRoundComplete()) {
            // advanceStreet publishes and schedules the next round itself, so only the showdown
            // branch publishes here.
            if (m_street == PokerStreet::river) {
                showdown();
                publish();
            } else {
                advanceStreet();
            }
            return;
        }
        const PokerPlayer& actor = m_players[size_t(m_actor)];
        // Folded and all-in seats count as having acted and are skipped without a pause.
        if (actor.folded || actor.chips <= 0) {
            m_hasActed.insert(m_actor);
            m_actor = nextActiveSeat(m_actor).value_or(m_actor);
            continue;
        }
        // The loop stops for the user; only submitPlayerAction resumes it.
        if (m_actor == 0) {
            m_locked = false;
            const qint64 toCall = amountToCall();
            if (toCall > 0) {
                const QString amount = formattedPoints(toCall);
                setStatus(QStringLiteral("轮到你，需跟 ") + amount + QStringLiteral(" 分 / Your turn: call ") + amount);
            } else {
                setStatus(QStringLiteral("轮到你行动 / Your turn"));
            }
            publish();
            return;
        }
        // The table stays locked during the computer's move and the pause that follows it.
        m_locked = true;
        computerAct(m_actor);
        m_hasActed.insert(m_actor);
        publish();
        pause(kPauseAfterComputer, [this] {
            m_actor = nextActiveSeat(m_actor).value_or(m_actor);
            runBettingLoop();
        });
        return;
    }
}

void PokerGame::submitPlayerAction(PokerPlayerAction action) {
    // Locking at once means a second action sent before the pause ends is ignored, since
    // canPlayerAct checks m_locked.
    if (!canPlayerAct() || m_actor != 0) return;
    m_locked = true;
    PokerPlayer& me = m_players[0];
    QString text;
    PokerSoundEffect sound = PokerSoundEffect::chip;
    switch (action) {
    case PokerPlayerAction::fold:
        me.folded = true;
        text = QStringLiteral("弃牌 / Fold");
        sound = PokerSoundEffect::fold;
        break;
    case PokerPlayerAction::call: {
        const qint64 toCall = callAmount(0);
        // commitChips caps the call at the stack, so the text shows the chips actually moved,
        // which may be an all-in short call.
        const qint64 moved = commitChips(0, toCall);
        text = toCall == 0 ? QStringLiteral("过牌 / Check")
                           : QStringLiteral("跟注 ") + formattedPoints(moved) + QStringLiteral(" / Call");
        break;
    }
    case PokerPlayerAction::raise: {
        // The target is at least the raise floor and the slider value without its fraction, then
        // capped at reach. Current bet 100, slider 80.7 and stack 400 give a raise to 150; with a
        // stack of 120 it is an all-in raise to 120.
        const qint64 wanted = std::max({qint64(50), m_currentBet + 50, qint64(std::trunc(m_raiseAmount))});
        const qint64 target = std::min(me.chips + me.bet, wanted);
        if (target - me.bet > 0) commitChips(0, target - me.bet);
        m_currentBet = std::max(m_currentBet, me.bet);
        text = QStringLiteral("加注至 ") + formattedPoints(me.bet) + QStringLiteral(" / Raise");
        break;
    }
    }
    setSeatAction(0, text);
    appendLog(seatDisplayName(0), text);
    playSound(sound);
    // Seats that acted earlier must still match any new current bet, because
    // isBettingRoundComplete compares each bet with it.
    m_hasActed.insert(0);
    publish();
    pause(kPauseAfterUser, [this] {
        m_actor = nextActiveSeat(0).value_or(0);
        runBettingLoop();
    });
}

void PokerGame::advanceStreet() {
    // Street bets restart at zero; the running totals stay in m_totalContributions.
    for (PokerPlayer& p : m_players) p.bet = 0;
    m_currentBet = 0;
    // The flop deals three cards; the default branch covers the turn, which moves to the river.
    int cards = 1;
    switch (m_street) {
    case PokerStreet::preflop:
        m_street = PokerStreet::flop;
        cards = 3;
        break;
    case PokerStreet::flop: m_street = PokerStreet::turn; break;
    default: m_street = PokerStreet::river; break;
    }
    // Dealing stops early if the deck runs out.
    for (int i = 0; i < cards && !m_deck.empty(); ++i) {
        m_community.push_back(m_deck.back());
        m_deck.pop_back();
    }
    QStringList ids;
    // The log line lists the whole board, not only the new cards.
    for (const PokerCard& c : m_community) ids << c.id();
    appendLog(pokerStreetDisplayName(m_street), ids.join(' '));
    playSound(PokerSoundEffect::deal);
    clampRaiseAmount();
    setStatus(pokerStreetDisplayName(m_street) + QStringLiteral(" · 公共牌已发出 / Board updated"));
    publish();
    pause(kPauseAfterStreet, [this] { beginBettingRound(); });
}
