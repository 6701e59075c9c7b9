#pragma once

#include <QObject>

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

signals:
    void changed();

private:
    void set(DiskHealthCheckFeedback feedback);

    DiskHealthCheckFeedback m_feedback = DiskHealthCheckFeedback::idle;
    qint64 m_generation = 0;
};
