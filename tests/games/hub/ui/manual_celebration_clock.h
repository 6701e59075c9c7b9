#pragma once

#include "games/hub/ui/victory_celebration_view.h"

#include <QList>

#include <algorithm>
#include <functional>

// Celebration time that moves only when the test says so; wake-ups fire in
// the order they fall due.
class ManualCelebrationClock final : public CelebrationClock {
public:
    qint64 nowMs() const override { return m_now; }
    void after(qint64 delayMs, std::function<void()> then) override {
        m_wakeUps.append({m_now + delayMs, m_sequence++, std::move(then)});
    }
    // Moves time forward to `ms` after the start, running what falls due.
    void advanceTo(qint64 ms) {
        while (true) {
            auto due = std::min_element(m_wakeUps.begin(), m_wakeUps.end(), [](const WakeUp& a, const WakeUp& b) {
                return a.at != b.at ? a.at < b.at : a.sequence < b.sequence;
            });
            if (due == m_wakeUps.end() || due->at > ms) break;
            const WakeUp wakeUp = std::move(*due);
            m_wakeUps.erase(due);
            m_now = std::max(m_now, wakeUp.at);
            wakeUp.then();
        }
        m_now = std::max(m_now, ms);
    }
    qsizetype pending() const { return m_wakeUps.size(); }

private:
    struct WakeUp {
        qint64 at;
        quint64 sequence;
        std::function<void()> then;
    };
    qint64 m_now = 1000;
    quint64 m_sequence = 0;
    QList<WakeUp> m_wakeUps;
};
