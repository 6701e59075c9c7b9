#pragma once

#include <QObject>

#include <chrono>
#include <functional>

// State of the cockpit's disk-health Check button. The dashboard keeps it, so
// it survives the rebuild of the pages when the theme switches.
enum class DiskHealthCheckFeedback { idle, checking, completed };

class DiskHealthCheckFeedbackState final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    DiskHealthCheckFeedback feedback() const { return m_feedback; }
    // Tells the button's checks apart; the button keeps it.
    qint64 generation() const { return m_generation; }
    void setGeneration(qint64 generation);

    void setChecking() { set(DiskHealthCheckFeedback::checking); }
    void setCompleted() { set(DiskHealthCheckFeedback::completed); }
    void setIdle() { set(DiskHealthCheckFeedback::idle); }

    // How a wait of the cycle is kept: a single-shot timer bound to this
    // state unless set. Tests end the waits themselves, so that what they
    // check never depends on how busy the machine is.
    using Wait = std::function<void(std::chrono::milliseconds delay, std::function<void()> then)>;
    void setWait(Wait wait) { m_wait = std::move(wait); }
    // Runs `then` `delay` from now, unless this state is gone by then.
    void wait(std::chrono::milliseconds delay, std::function<void()> then);

signals:
    void changed();

private:
    void set(DiskHealthCheckFeedback feedback);

    DiskHealthCheckFeedback m_feedback = DiskHealthCheckFeedback::idle;
    qint64 m_generation = 0;
    Wait m_wait;
};
