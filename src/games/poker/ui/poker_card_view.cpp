/*
 * Paints a playing card in one of three looks: a navy gradient back with an inset border and a
 * gold symbol, a dashed empty slot, or a white face with rank and suit in two opposite corners and
 * a large suit in the middle. All three go through the static `paint`, which other views can call
 * with their own painter and frame. The widget keeps the card state and a PokerAnimatedValue for
 * the highlight scale; `setCard` retargets that value, and paintEvent hands its current value to
 * `paint`, so a card grows or shrinks smoothly when its highlight changes.
 */
#include "games/poker/ui/poker_card_view.h"

#include "games/poker/ui/poker_animated_value.h"
#include "games/poker/ui/poker_style.h"
#include "platform/ui/symbols.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using namespace PokerStyle;

namespace {

// Room around the card for the highlight's growth and the face's shadow.
constexpr int kMargin = 6;

// Hearts and diamonds are red; every other suit is near-black.
QColor suitColor(PokerSuit suit) {
    return suit == PokerSuit::heart || suit == PokerSuit::diamond ? rgb(0.82, 0.12, 0.18) : rgb(0.08, 0.09, 0.11);
}

void paintBack(QPainter& p, const QRectF& r, const QPainterPath& shape) {
    QLinearGradient gradient(r.topLeft(), r.bottomRight());
    gradient.setColorAt(0, rgb(0.12, 0.22, 0.38));
    gradient.setColorAt(1, rgb(0.035, 0.08, 0.16));
    p.fillPath(shape, gradient);
    p.setPen(QPen(white(0.32), 1));
    p.setBrush(Qt::NoBrush);
    const QRectF inner = r.adjusted(4, 4, -4, -4);
    // The inner border's radius is the outer radius less 3, floored at 0. A 58-wide card has an
    // outer radius of min(6.96, 8) = 6.96 and an inner one of 3.96.
    p.drawPath(roundedRect(inner, std::max(0.0, std::min(0.12 * r.width(), 8.0) - 3)));
    const double side = 0.28 * r.width();
    paintSymbol(p, QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side), QStringLiteral("command"),
                tableGold(0.72));
}

void paintSlot(QPainter& p, const QPainterPath& shape) {
    p.fillPath(shape, white(0.035));
    QPen dashed(white(0.16), 1);
    dashed.setDashPattern({5, 4});
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

// The rank above the suit, in the top leading corner of `r`.
void paintIndex(QPainter& p, const QRectF& r, const PokerCard& card) {
    const double w = r.width();
    const QFont rankFont = PokerStyle::font(0.25 * w, QFont::Bold);
    const QFont suitFont = PokerStyle::font(0.18 * w);
    const QFontMetricsF rankMetrics(rankFont), suitMetrics(suitFont);
    const double margin = 0.09 * w;
    // The column is as wide as the wider of rank and suit, so both centre on one axis. The suit
    // box starts 2 points above the rank box's bottom to close the gap between them.
    const double columnWidth = std::max(rankMetrics.horizontalAdvance(card.rank),
                                        suitMetrics.horizontalAdvance(pokerSuitRawValue(card.suit)));
    const QRectF rankBox(r.left() + margin, r.top() + margin, columnWidth, rankMetrics.height());
    const QRectF suitBox(rankBox.left(), rankBox.bottom() - 2, columnWidth, suitMetrics.height());
    p.setFont(rankFont);
    p.drawText(rankBox, Qt::AlignHCenter | Qt::AlignTop, card.rank);
    p.setFont(suitFont);
    p.drawText(suitBox, Qt::AlignHCenter | Qt::AlignTop, pokerSuitRawValue(card.suit));
}

void paintFace(QPainter& p, const QRectF& r, const QPainterPath& shape, const PokerCard& card, bool highlighted) {
    paintShadow(p, shape, black(0.25), 4, 2);
    p.fillPath(shape, white(0.98));
    p.setPen(highlighted ? QPen(tableGold(), 2.5) : QPen(black(0.12), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);

    p.setPen(suitColor(card.suit));
    paintIndex(p, r, card);
    p.save();
    // Rotating 180° about the card's centre draws the second index in the opposite corner, upside
    // down, as on a printed card.
    p.translate(r.center());
    p.rotate(180);
    p.translate(-r.center());
    paintIndex(p, r, card);
    p.restore();
    p.setFont(PokerStyle::font(0.42 * r.width()));
    p.drawText(r, Qt::AlignCenter, pokerSuitRawValue(card.suit));
}

} // namespace

PokerCardView::PokerCardView(std::optional<PokerCard> card, bool faceDown, QSizeF size, bool highlighted,
                             QWidget* parent)
    : QWidget(parent),
      m_card(std::move(card)),
      m_faceDown(faceDown),
      m_size(size),
      m_highlighted(highlighted),
      m_scale(makeHighlightAnimation(this, highlighted)) {
    setFixedSize(sizeHint());
}

void PokerCardView::setCard(std::optional<PokerCard> card, bool faceDown, bool highlighted) {
    m_card = std::move(card);
    m_faceDown = faceDown;
    m_highlighted = highlighted;
    m_scale->setTarget(highlightScale(highlighted));
    update();
}

QSize PokerCardView::sizeHint() const {
    // Sizes are truncated to whole pixels and get kMargin on each side, so a 58 × 82 board card
    // takes 70 × 94.
    return QSize(int(m_size.width()) + 2 * kMargin, int(m_size.height()) + 2 * kMargin);
}

PokerAnimatedValue* PokerCardView::makeHighlightAnimation(QWidget* widget, bool highlighted) {
    QEasingCurve spring(QEasingCurve::OutBack);
    // OutBack with overshoot 0.9 over 380 ms passes the target slightly before settling back on
    // it.
    spring.setOvershoot(0.9);
    return new PokerAnimatedValue(widget, highlightScale(highlighted), 380, spring);
}

void PokerCardView::paint(QPainter& painter, const QRectF& frame, const std::optional<PokerCard>& card,
                          bool faceDown, bool highlighted, double scale) {
    // save and restore keep the translate, scale and render hints from leaking into the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The origin moves to the frame's centre and the card is drawn around (0, 0), so a scale of
    // 1.05 grows it evenly on all sides. For a 58-wide card that adds 1.45 per side, within the
    // 6-point margin.
    painter.translate(frame.center());
    painter.scale(scale, scale);
    const QRectF r(-frame.width() / 2, -frame.height() / 2, frame.width(), frame.height());
    const QPainterPath shape = roundedRect(r, std::min(0.12 * r.width(), 8.0));
    // Face down is checked first, so a face-down view shows the back whether or not it holds a
    // card.
    if (faceDown) paintBack(painter, r, shape);
    else if (!card) paintSlot(painter, shape);
    else paintFace(painter, r, shape, *card, highlighted);
    painter.restore();
}

void PokerCardView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, QRectF(kMargin, kMargin, m_size.width(), m_size.height()), m_card, m_faceDown, m_highlighted,
          m_scale->value());
}
