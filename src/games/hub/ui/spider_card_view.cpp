/*
 * Paints spider cards with QPainter at any width. The board calls this for each card and for the
 * drag picture, and a small widget uses it to draw one card inside a fixed margin. A face-up card
 * gets a white body, a corner rank and suit, and a large suit lower in the middle. A face-down
 * card gets a dark body with an inset gradient and a spade. A selected card is drawn raised, with
 * a wider shadow and a gold outline, and every measure scales with the width, with floors for
 * small cards.
 */
#include "games/hub/ui/spider_card_view.h"

#include "games/hub/ui/game_hub_style.h"
#include "games/hub/ui/spider_board_geometry.h"
#include "platform/ui/symbols.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace GameHubStyle;

namespace {

// This matches the 5 points by which SpiderBoardCanvas::hitAt raises picked-up cards, so hits
// follow the drawing.
constexpr double kSelectedRaise = 5;

QColor backColor() {
    return QColor::fromRgbF(0.08f, 0.17f, 0.31f);
}

void paintBack(QPainter& p, const QRectF& card, double width) {
    // The inset is 7% of the width, at least 3; at width 70 it is 4.9, and it also rounds the
    // pattern's corners.
    const double inset = std::max(3.0, 0.07 * width);
    const QRectF pattern = card.adjusted(inset, inset, -inset, -inset);
    QLinearGradient gradient(pattern.topLeft(), pattern.bottomRight());
    gradient.setColorAt(0, QColor::fromRgbF(0.13f, 0.34f, 0.58f));
    gradient.setColorAt(1, QColor::fromRgbF(0.06f, 0.16f, 0.34f));
    p.fillPath(roundedRect(pattern, inset), gradient);
    const double side = 0.32 * width;
    paintSymbol(p, QRectF(card.center().x() - side / 2, card.center().y() - side / 2, side, side),
                QStringLiteral("suit.spade.fill"), white(0.8));
}

void paintFace(QPainter& p, const QRectF& card, const SpiderCard& face, double width) {
    // The suit colour as a text colour: the red of the faces must read on white.
    const QColor ink = readableText(SpiderCardView::suitColor(face.suit), Theme::normal);
    const QString suit = SpiderCardView::suitSymbol(face.suit);
    const QFont rankFont = systemFont(std::max(11.0, 0.25 * width), QFont::Bold);
    const QFont suitFont = systemFont(std::max(10.0, 0.22 * width), QFont::Bold);
    const QFontMetricsF rankMetrics(rankFont), suitMetrics(suitFont);
    const double padding = std::max(3.0, 0.065 * width);
    const QString rank = rankLabel(face.rank);
    // Rank and suit share the first baseline.
    const double baseline = card.top() + padding + std::max(rankMetrics.ascent(), suitMetrics.ascent());
    p.setPen(ink);
    p.setFont(rankFont);
    p.drawText(QPointF(card.left() + padding, baseline), rank);
    p.setFont(suitFont);
    // The suit follows the rank's advance plus a gap of 2.5% of the width, at least 1.
    p.drawText(QPointF(card.left() + padding + rankMetrics.horizontalAdvance(rank) + std::max(1.0, 0.025 * width),
                       baseline),
               suit);

    const QFont centreFont = systemFont(0.48 * width, QFont::Medium);
    QColor faded = ink;
    // The centre suit is faded to 88% of the ink's own alpha.
    faded.setAlphaF(float(ink.alphaF() * 0.88));
    p.setPen(faded);
    p.setFont(centreFont);
    // The large suit is centred on the card moved down by 15% of the width.
    p.drawText(card.translated(0, 0.15 * width), Qt::AlignCenter, suit);
}

} // namespace

SpiderCardView::SpiderCardView(SpiderCard card, double width, bool isSelected, QWidget* parent)
    : QWidget(parent), m_card(std::move(card)), m_width(width), m_isSelected(isSelected) {
    setAccessibleName(accessibilityLabel(m_card));
    setFixedSize(sizeHint());
}

QString SpiderCardView::suitSymbol(SpiderSuit suit) {
    switch (suit) {
    case SpiderSuit::spades: return QStringLiteral("♠");
    case SpiderSuit::hearts: return QStringLiteral("♥");
    case SpiderSuit::diamonds: return QStringLiteral("♦");
    case SpiderSuit::clubs: return QStringLiteral("♣");
    }
    // A value outside the four suits gives an empty string.
    return {};
}

QColor SpiderCardView::suitColor(SpiderSuit suit) {
    return isRed(suit) ? red() : spiderInk();
}

double SpiderCardView::cornerRadius(double width) {
    // Example: width 70 gives 7.7; below about 45 the radius stays at 5.
    return std::max(5.0, 0.11 * width);
}

QString SpiderCardView::accessibilityLabel(const SpiderCard& card) {
    return card.isFaceUp ? suitSymbol(card.suit) + rankLabel(card.rank) : QStringLiteral("未翻开的牌");
}

void SpiderCardView::paint(QPainter& p, QPointF topLeft, const SpiderCard& card, double width, bool isSelected,
                           bool withShadow) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The raise moves the frame up, outside the unraised frame the caller gave.
    const QRectF frame(topLeft - QPointF(0, isSelected ? kSelectedRaise : 0),
                       QSizeF(width, SpiderBoardGeometry::kCardAspect * width));
    const double radius = cornerRadius(width);
    // The shadow is drawn first so the body covers it; a selected card's blur is 7 instead of 2.
    if (withShadow) paintShadow(p, frame, radius, black(0.34), isSelected ? 7 : 2, {0, 2});
    const QPainterPath body = roundedRect(frame, radius);
    p.fillPath(body, card.isFaceUp ? QColor(Qt::white) : backColor());
    if (!card.isFaceUp) paintBack(p, frame, width);
    p.setBrush(Qt::NoBrush);
    p.setPen(isSelected ? QPen(spiderGold(), 3) : QPen(black(0.25), 1));
    p.drawPath(body);
    if (card.isFaceUp) paintFace(p, frame, card, width);
    p.restore();
}

QSize SpiderCardView::sizeHint() const {
    // The margin on each side leaves room for the raise and the shadow, so the widget keeps one
    // fixed size whether or not it is selected.
    return QSize(int(std::ceil(m_width)) + 2 * kMargin,
                 int(std::ceil(SpiderBoardGeometry::kCardAspect * m_width)) + 2 * kMargin);
}

void SpiderCardView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, QPointF(kMargin, kMargin), m_card, m_width, m_isSelected);
}
