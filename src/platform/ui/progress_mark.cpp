/*
 * Draws the turning mark of work under way, either as an arc driven by the clock or as a ring of
 * spokes stepped by a timer. The widget's timer runs only between show and hide. Each tick moves
 * m_step on by one spoke and repaints.
 */
#include "platform/ui/progress_mark.h"

#include <QPainter>
#include <QTime>

#include <cmath>

namespace {

constexpr int kTurnInterval = 80;
constexpr int kSpokes = 12;

} // namespace

void paintProgressArc(QPainter& p, const QRectF& rect, const QColor& color) {
    const double side = std::min(rect.width(), rect.height()) * 0.8;
    const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    QColor ring = color;
    ring.setAlphaF(float(ring.alphaF() * 0.25));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ring, side / 7));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box);
    p.setPen(QPen(color, side / 7, Qt::SolidLine, Qt::RoundCap));
    // Qt angles are in sixteenths of a degree, and a negative angle turns clockwise. At 250 ms
    // into a second, start is -1440, a quarter turn, and the arc spans 100 degrees.
    const int start = -(QTime::currentTime().msecsSinceStartOfDay() % 1000) * 360 * 16 / 1000;
    p.drawArc(box, start, 100 * 16);
    p.restore();
}

ProgressMark::ProgressMark(Style style, QColor color, QWidget* parent)
    : QWidget(parent), m_style(style), m_color(color) {
    setFixedSize(14, 14);
    m_turn.setInterval(kTurnInterval);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        // m_step wraps at 12, so the bright spoke goes round once every 12 ticks of 80 ms.
        m_step = (m_step + 1) % kSpokes;
        update();
    });
}

void ProgressMark::showEvent(QShowEvent*) { m_turn.start(); }
void ProgressMark::hideEvent(QHideEvent*) { m_turn.stop(); }

void ProgressMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_style == Style::arc)
        paintProgressArc(p, rect(), m_color);
    else
        paintSpokes(p);
}

void ProgressMark::paintSpokes(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // For the 14-wide widget this is 6.5; each spoke runs from half that radius to the full
    // radius.
    const double outer = std::min(width(), height()) / 2.0 - 0.5;
    for (int i = 0; i < kSpokes; ++i) {
        const double angle = 2 * M_PI * i / kSpokes;
        QColor c = m_color;
        // Opacity rises from 0.2 at spoke m_step to full at the spoke just before it. With m_step
        // 3, spoke 3 gets 0.2 and spoke 2 gets 0.2 + 0.8 * 11 / 11 = 1.
        c.setAlphaF(float(c.alphaF() * (0.2 + 0.8 * ((i - m_step + kSpokes) % kSpokes) / (kSpokes - 1))));
        p.setPen(QPen(c, 1.4, Qt::SolidLine, Qt::RoundCap));
        const QPointF direction(std::sin(angle), -std::cos(angle));
        p.drawLine(centre + direction * outer * 0.5, centre + direction * outer);
    }
}
