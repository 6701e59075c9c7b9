/*
 * Draws the page-covering overlay: a black dimming layer with a shadow, and over it a rounded card
 * centred 16 points in from the page's edges. The card is a child widget that paints its own fill
 * and outline from the overlay's style. Subclasses add rows to cardLayout(). The same file holds
 * the spinner, which animates only while shown, and a fixed-size symbol view.
 */
#include "games/poker/ui/poker_overlay.h"

#include "games/poker/ui/poker_style.h"
#include "platform/ui/symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>
#include <QVBoxLayout>

using namespace PokerStyle;

namespace {

// Shared by the card's own painting and the overlay's shadow, so the shadow follows the card's
// outline.
constexpr double kCardRadius = 8;

class OverlayCard final : public QWidget {
public:
    OverlayCard(const PokerOverlayStyle& style, QWidget* parent) : QWidget(parent), m_style(style) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half a point so the 1-point stroke falls wholly inside the widget and is not
        // clipped at its edges.
        const QPainterPath shape = roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius);
        p.fillPath(shape, m_style.fill);
        p.setPen(QPen(m_style.stroke, 1));
        p.drawPath(shape);
    }

private:
    // Points at the owning overlay's m_style, which is passed in at construction.
    const PokerOverlayStyle& m_style;
};

} // namespace

PokerOverlay::PokerOverlay(PokerOverlayStyle style, QWidget* parent) : QWidget(parent), m_style(std::move(style)) {
    // The table under the dimming is out of play until the card is answered.
    setProperty("coversPage", true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    m_card = new OverlayCard(m_style, this);
    // A width of 0 or less leaves the card sized by its content.
    if (m_style.cardWidth > 0) m_card->setFixedWidth(m_style.cardWidth);
    outer->addWidget(m_card, 0, Qt::AlignCenter);
    m_layout = new QVBoxLayout(m_card);
    m_layout->setContentsMargins(28, 28, 28, 28);
    m_layout->setSpacing(m_style.spacing);
}

void PokerOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Dims the whole page, then draws the shadow around the card's geometry in the overlay's
    // coordinates. The card, a child, paints over it.
    p.fillRect(rect(), black(m_style.dim));
    paintShadow(p, roundedRect(QRectF(m_card->geometry()), kCardRadius), black(m_style.shadowOpacity),
                m_style.shadowRadius, m_style.shadowOffset);
}

PokerSpinner::PokerSpinner(QColor color, int side, QWidget* parent) : QWidget(parent), m_color(color) {
    setFixedSize(side, side);
}

void PokerSpinner::showEvent(QShowEvent*) {
    // m_timer is 0 while no timer runs, so a repeated show does not start a second one.
    if (!m_timer) m_timer = startTimer(80);
}

void PokerSpinner::hideEvent(QHideEvent*) {
    // Stopping on hide means a hidden spinner does no repainting.
    if (m_timer) killTimer(m_timer);
    m_timer = 0;
}

void PokerSpinner::timerEvent(QTimerEvent*) {
    // 12 steps at 80 ms each make one full turn about every 960 ms.
    m_step = (m_step + 1) % 12;
    update();
}

void PokerSpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const double r = width() / 2.0;
    for (int i = 0; i < 12; ++i) {
        QColor c = m_color;
        // Spoke alpha runs from 0.2 to 1.0 times the color's own alpha. At step 0, spoke 0 is
        // faintest and spoke 11 brightest. At step 3, spoke 3 is faintest and spoke 2 brightest,
        // so the bright spoke moves around with the step.
        c.setAlphaF(float(m_color.alphaF() * (0.2 + 0.8 * ((i - m_step + 12) % 12) / 11.0)));
        // At side 16, r is 8, so the pen is 1.6 wide. The 1.5 floor applies only below side 15.
        QPen pen(c, std::max(1.5, r * 0.2));
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // Each spoke runs from 45% to 85% of the radius, starting straight up and turning 30
        // degrees per spoke.
        p.drawLine(QPointF(0, -r * 0.45), QPointF(0, -r * 0.85));
        p.rotate(30);
    }
}

PokerSymbolView::PokerSymbolView(QString symbol, QColor color, int side, QWidget* parent)
    : QWidget(parent), m_symbol(std::move(symbol)), m_color(color) {
    setFixedSize(side, side);
}

void PokerSymbolView::setSymbol(const QString& symbol, const QColor& color) {
    m_symbol = symbol;
    m_color = color;
    // update() is needed so the new symbol and color are drawn.
    update();
}

void PokerSymbolView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintSymbol(p, QRectF(rect()), m_symbol, m_color);
}
