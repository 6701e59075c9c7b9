/*
 * Paints each action button by hand on a fixed 88 × 46 box: a rounded rectangle filled with a
 * darkened, 78 % opaque form of the tint, a thin white outline, and a centred column of a 13-point
 * symbol over a bold one-line label. A disabled button drops to 52 % opacity over a faint white
 * fill and a dimmer outline. A pressed button gets a 15 % black wash over its fill.
 */
#include "games/poker/ui/poker_action_button.h"

#include "platform/colors/theme_colors.h"

#include "games/poker/ui/poker_style.h"
#include "platform/ui/fitted_text.h"
#include "platform/ui/symbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

using namespace PokerStyle;

PokerActionButton::PokerActionButton(QString symbol, QString label, QColor tint, QWidget* parent)
    : QAbstractButton(parent), m_symbol(std::move(symbol)), m_tint(tint) {
    setText(label);
    setFixedSize(88, 46);
    setCursor(Qt::PointingHandCursor);
    // Without focus, a click on the button leaves keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void PokerActionButton::setLabel(const QString& label) {
    // An unchanged label returns early, so setting the same text again costs no repaint.
    if (label == text()) return;
    setText(label);
    update();
}

void PokerActionButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const bool enabled = isEnabled();
    p.setOpacity(enabled ? 1.0 : 0.52);
    // The half-pixel inset puts the 1-point outline on whole pixels, so it is crisp and not
    // clipped at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = roundedRect(box, 8);
    // Dark enough under the white label on any table colour.
    QColor fill = readableText(m_tint, Theme::normal);
    fill.setAlphaF(0.78f);
    p.fillPath(shape, enabled ? fill : white(0.08));
    if (isDown()) p.fillPath(shape, black(0.15));
    p.setPen(QPen(white(enabled ? 0.18 : 0.06), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);

    // The label shrinks to 0.72 of its size before it is cut.
    const double labelWidth = width() - 8;
    const QFont labelFont = fittedFont(text(), PokerStyle::font(10, QFont::Bold), labelWidth, 0.72);
    const QFontMetricsF metrics(labelFont);
    // The column is the 13-point symbol, a 3-point gap and one label line. With a 16-point line in
    // the 46-point button it is 32 high, so top = (46 − 32) / 2 = 7.
    const double columnHeight = 13 + 3 + metrics.height();
    const double top = (height() - columnHeight) / 2;
    paintSymbol(p, QRectF(width() / 2.0 - 6.5, top, 13, 13), m_symbol, Qt::white);
    p.setFont(labelFont);
    p.setPen(Qt::white);
    p.drawText(QRectF(4, top + 16, labelWidth, metrics.height()), Qt::AlignCenter,
               metrics.elidedText(text(), Qt::ElideRight, labelWidth));
}
