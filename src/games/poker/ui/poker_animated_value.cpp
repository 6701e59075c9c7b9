/*
 * Moves a double from where it stands to each new target with a QVariantAnimation owned by the
 * object, storing each step in `m_value` and repainting the widget so its paint code reads the
 * in-between value.
 */
#include "games/poker/ui/poker_animated_value.h"

#include <QWidget>

PokerAnimatedValue::PokerAnimatedValue(QWidget* widget, double initial, int durationMs, QEasingCurve curve)
    : QObject(widget), m_widget(widget), m_animation(this), m_value(initial), m_target(initial) {
    m_animation.setDuration(durationMs);
    m_animation.setEasingCurve(curve);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_value = v.toDouble();
        m_widget->update();
    });
}

void PokerAnimatedValue::setTarget(double target) {
    if (target == m_target) return;
    m_target = target;
    m_animation.stop();
    if (!m_widget->isVisible()) {
        // Nothing to watch: jump.
        m_value = target;
        m_widget->update();
        return;
    }
    // Starting from `m_value` rather than the old target lets a retarget mid-way go on from the
    // value last shown.
    m_animation.setStartValue(m_value);
    m_animation.setEndValue(target);
    m_animation.start();
}
