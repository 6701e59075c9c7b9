/*
 * Paints a fixed square widget as an antialiased, edgeless filled circle in the theme colour,
 * which is looked up at each paint.
 */
#include "platform/ui/status_dot.h"

#include <QPainter>

StatusDot::StatusDot(int diameter, ColorRole color, QWidget* parent) : QWidget(parent), m_color(color) {
    setFixedSize(diameter, diameter);
}

void StatusDot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(themeColor(m_color));
    p.drawEllipse(rect());
}
