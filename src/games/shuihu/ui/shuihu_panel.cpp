/*
 * Paints a rounded panel in its ground colour with a 1-wide outline, behind any child widgets.
 */
#include "games/shuihu/ui/shuihu_panel.h"

#include "games/shuihu/ui/shuihu_style.h"

#include <QPainter>

ShuihuPanel::ShuihuPanel(QColor ground, QColor outline, double radius, QWidget* parent)
    : QWidget(parent), m_ground(ground), m_outline(outline), m_radius(radius) {}

void ShuihuPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1-wide outline lies on the pixel grid inside the edge.
    const QPainterPath panel = ShuihuStyle::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius);
    // The fill is drawn first, so the outline lies on top of it.
    p.fillPath(panel, m_ground);
    p.setPen(QPen(m_outline, 1));
    p.drawPath(panel);
}
