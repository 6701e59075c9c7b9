#pragma once

// Test doubles for the table's injected parts: a virtual-time pause
// scheduler, a scripted random source, an equity stub and a sound recorder.

#include "games/poker/poker_equity.h"
#include "games/poker/poker_game.h"
#include "games/poker/poker_pause_scheduler.h"
#include "games/poker/poker_random.h"
#include "platform/user_defaults.h"

#include <QLocale>
#include <QPointer>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <map>
#include <random>

// Pauses wait on a virtual clock that only moves when the test says so.
class ManualPauseScheduler final : public PokerPauseScheduler {
public:
    void pause(QObject* context, int milliseconds, std::function<void()> then) override {
        m_tasks.emplace(std::pair(m_now + milliseconds, m_sequence++), Task{context, std::move(then)});
    }

    qint64 now() const { return m_now; }
    bool idle() const { return m_tasks.empty(); }

    // Runs the earliest task; false when there is none.
    bool runNext() {
        if (m_tasks.empty()) return false;
        auto node = m_tasks.extract(m_tasks.begin());
        m_now = std::max(m_now, node.key().first);
        if (node.mapped().context) node.mapped().then();
        return true;
    }

    // Runs every task due within `milliseconds`, then sets the clock there.
    void advance(qint64 milliseconds) {
        const qint64 until = m_now + milliseconds;
        while (!m_tasks.empty() && m_tasks.begin()->first.first <= until) runNext();
        m_now = until;
    }

    // Runs tasks until `done()` holds or none is left; false if it never held.
    bool runUntil(const std::function<bool()>& done, int limit = 100000) {
        while (!done()) {
            if (--limit < 0 || !runNext()) return done();
        }
        return true;
    }

private:
    struct Task {
        QPointer<QObject> context;
        std::function<void()> then;
    };
    std::map<std::pair<qint64, quint64>, Task> m_tasks;
    qint64 m_now = 0;
    quint64 m_sequence = 0;
};

// Hands out queued values, then a fallback; `nextUnit()` of the fallback is
// 0.99 (no bluff, no cheap call) unless changed.
class ScriptedRandom final : public PokerRandomSource {
public:
    quint64 next64() override {
        if (queue.empty()) return fallback;
        const quint64 v = queue.front();
        queue.pop_front();
        return v;
    }
    static quint64 unit(double d) { return quint64(d * 0x1.0p53) << 11; }

    // Queues the choices that make the next shuffle of the ordered deck come
    // out as `order` (cards are dealt from its end).
    void stackNextShuffle(const std::vector<PokerCard>& order) {
        std::vector<PokerCard> items = makeDeck();
        for (size_t i = items.size(); i > 1; --i) {
            const auto it = std::find(items.begin(), items.begin() + long(i), order[i - 1]);
            const size_t j = size_t(it - items.begin());
            queue.push_back(j);
            std::swap(items[i - 1], items[j]);
        }
    }

    std::deque<quint64> queue;
    quint64 fallback = unit(0.99);
};

// Reproducible randomness.
class SeededRandom final : public PokerRandomSource {
public:
    explicit SeededRandom(quint64 seed) : m_rng(seed) {}
    quint64 next64() override { return m_rng(); }

private:
    std::mt19937_64 m_rng;
};

// A full deck order that deals the given hole cards (seat 0 first) and board.
inline std::vector<PokerCard> stackedDeck(const std::vector<std::vector<PokerCard>>& holes,
                                          const std::vector<PokerCard>& board) {
    std::vector<PokerCard> dealt; // in dealing order
    for (const auto& hole : holes) dealt.insert(dealt.end(), hole.begin(), hole.end());
    dealt.insert(dealt.end(), board.begin(), board.end());
    std::vector<PokerCard> order;
    for (const PokerCard& c : makeDeck())
        if (std::find(dealt.begin(), dealt.end(), c) == dealt.end()) order.push_back(c);
    order.insert(order.end(), dealt.rbegin(), dealt.rend());
    return order;
}

class StubEquity final : public PokerEquityEstimator {
public:
    std::function<double(const std::vector<PokerCard>& hole, const std::vector<PokerCard>& board)> equity =
        [](const auto&, const auto&) { return 0.5; };
    double estimateEquity(const std::vector<PokerCard>& hole, const std::vector<PokerCard>& board, int) override {
        return equity(hole, board);
    }
};

class RecordingSound final : public PokerSoundOutput {
public:
    void playPokerSound(PokerSoundEffect effect) override { played.push_back(effect); }
    std::vector<PokerSoundEffect> played;
};

// A table over a temporary settings file with every part under the test's control.
struct PokerTable {
    PokerTable() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    ManualPauseScheduler pauses;
    ScriptedRandom random;
    StubEquity equity;
    RecordingSound sound;
    PokerGame game{defaults, PokerGameServices{&random, &pauses, &sound, &equity}};

    // Runs the engine until the user may act or the hand is over.
    bool runToUser() {
        return pauses.runUntil([this] { return game.canPlayerAct() || game.finished(); });
    }
};
