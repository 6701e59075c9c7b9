#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVariantAnimation>

class QWidget;

// A number that moves to each new target over a short animation and
// repaints its widget on every step; views read `value()` while painting.
class PokerAnimatedValue final : public QObject {
public:
    PokerAnimatedValue(QWidget* widget, double initial, int durationMs, QEasingCurve curve);

    double value() const { return m_value; }
    double target() const { return m_target; }
    // Starts moving towards `target`; nothing when it is the target already.
    void setTarget(double target);

private:
    QWidget* m_widget;
    // A child, so whoever looks over the window's objects sees it run.
    QVariantAnimation m_animation;
    double m_value;
    double m_target;
};
