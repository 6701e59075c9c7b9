/*
 * Draws a fixed-size push button as a tinted rounded rectangle holding a symbol and its label,
 * centred as one group. sizeHint and paintEvent measure the same way from the stored font, so the
 * hint always fits the painted content; disabled buttons turn grey and pressed ones darken.
 */
#include "games/poker/ui/poker_prominent_button.h"

#include "games/poker/ui/poker_style.h"
#include "platform/colors/theme_colors.h"
#include "platform/ui/symbols.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace PokerStyle;

namespace {

constexpr double kPadH = 14;
constexpr double kPadV = 7;
constexpr double kGap = 6;

} // namespace

PokerProminentButton::PokerProminentButton(QString symbol, QString label, QColor tint, QFont font, QWidget* parent)
    : QPushButton(parent), m_symbol(std::move(symbol)), m_tint(tint), m_font(font) {
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PokerProminentButton::sizeHint() const {
    const QFontMetricsF metrics(m_font);
    // The symbol square is 0.9 of the font height, rounded: a font 20 high gives an 18 square,
    // plus 14 of padding on each side and 6 before the text.
    const double side = std::round(metrics.height() * 0.9);
    return QSize(int(std::ceil(2 * kPadH + side + kGap + metrics.horizontalAdvance(text()))),
                 int(std::ceil(2 * kPadV + metrics.height())));
}

void PokerProminentButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const bool enabled = isEnabled();
    // Half-pixel inset puts the 1-wide border on pixel centres so it stays crisp inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = roundedRect(box, 6);
    p.fillPath(shape, enabled ? m_tint : white(0.12));
    // Pressing lays a translucent black over the tint rather than changing the tint itself.
    if (enabled && isDown()) p.fillPath(shape, black(0.18));
    p.setPen(QPen(white(enabled ? 0.2 : 0.08), 1));
    p.drawPath(shape);

    const QColor ink = enabled ? labelOn(m_tint) : white(0.4);
    const QFontMetricsF metrics(m_font);
    const double side = std::round(metrics.height() * 0.9);
    const double contentWidth = side + kGap + metrics.horizontalAdvance(text());
    // Symbol and text are centred together; the text box runs from after the gap to the right
    // edge.
    const double x = (width() - contentWidth) / 2;
    paintSymbol(p, QRectF(x, (height() - side) / 2, side, side), m_symbol, ink);
    p.setFont(m_font);
    p.setPen(ink);
    p.drawText(QRectF(x + side + kGap, 0, width() - x - side - kGap, height()), Qt::AlignLeft | Qt::AlignVCenter,
               text());
}
