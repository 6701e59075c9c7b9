/*
 * Draws one table seat as hole cards stacked above a capsule plate that holds the badges, name,
 * chips and bet, with the whole group inside a margin of empty space. geometry() is the single
 * source of layout: sizeHint, cardFrame, contentRect and paintEvent all recompute it from m_state,
 * so any change to the state changes every measure the same way. setState swaps the state,
 * retargets four animated values (scale, glow, winning-card highlight, action badge), resizes when
 * the hint changes and repaints. paintEvent reads those animated values each frame, so the seat
 * grows, glows and fades by repainting alone.
 */
#include "games/poker/ui/poker_player_seat.h"

#include "games/poker/poker_game.h"
#include "games/poker/ui/poker_animated_value.h"
#include "games/poker/ui/poker_card_view.h"
#include "games/poker/ui/poker_style.h"
#include "platform/points_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace PokerStyle;

namespace {

// Room for the glow and the growth at the sides and bottom, and for the
// action badge above.
constexpr double kSideMargin = 22;
// The badge starts its slide at 24 + 10 above the content, which is exactly this margin, so it
// never leaves the widget.
constexpr double kTopMargin = 34;
constexpr double kCardSpacing = 4;
constexpr double kStackSpacing = 5;
constexpr double kBadgeSize = 17;

QFont nameFont() { return PokerStyle::font(11, QFont::DemiBold); }
QFont chipsFont() { return PokerStyle::font(10, QFont::Bold); }
QFont betFont() { return PokerStyle::font(8, QFont::Medium); }
QFont badgeTextFont() { return PokerStyle::font(10, QFont::DemiBold); }

// Bets below 1 and folded players show no bet line; geometry() and paintPlate() both test this, so
// the plate's height and its text always agree.
bool showsBet(const PokerPlayer& player) {
    return player.bet >= 1 && !player.folded;
}

// The player with id 0 is labelled as the local user rather than by name.
QString seatName(const PokerPlayer& player) {
    return player.id == 0 ? QStringLiteral("你 / You") : player.name;
}

QString chipsText(const PokerPlayer& player) {
    return formattedPoints(player.chips) + QStringLiteral(" PTS");
}

QString betText(const PokerPlayer& player) {
    return QStringLiteral("本轮 ") + formattedPoints(player.bet) + QStringLiteral(" / Bet");
}

} // namespace

// Layout computed fresh from the state on each call: rectangles are in widget coordinates, and
// content is the cards plus the plate before any scaling.
struct PokerPlayerSeat::Geometry {
    QSizeF card;
    QRectF content; // cards and plate
    QRectF cards;
    QRectF plate;
    QSizeF textColumn;
    int badgeCount = 0;
};

// Each animated value is created at the value the initial state calls for, so a new seat shows its
// emphasis, glow and badge at once; the badge text defaults to empty when there is no action.
PokerPlayerSeat::PokerPlayerSeat(PokerSeatState state, QWidget* parent)
    : QWidget(parent),
      m_state(std::move(state)),
      m_scale(new PokerAnimatedValue(this, emphasisScale(m_state), 220, QEasingCurve::InOutQuad)),
      m_glow(new PokerAnimatedValue(this, m_state.isWinner || m_state.isTurn ? 1 : 0, 220, QEasingCurve::InOutQuad)),
      m_highlight(PokerCardView::makeHighlightAnimation(this, !m_state.winningCardIDs.isEmpty())),
      m_badge(new PokerAnimatedValue(this, m_state.actionText ? 1 : 0, 200, QEasingCurve::InOutQuad)),
      m_badgeText(m_state.actionText.value_or(QString())) {
    // The seat only displays, and its wide margins overlap neighbouring widgets, so mouse events
    // pass through to whatever lies below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setEnabled(!m_state.player.folded);
    resize(sizeHint());
}

// Winner wins over turn: a seat that is both grows to 1.06, not 1.03.
double PokerPlayerSeat::emphasisScale(const PokerSeatState& state) {
    if (state.isWinner) return 1.06;
    if (state.isTurn) return 1.03;
    return 1.0;
}

double PokerPlayerSeat::currentScale() const {
    return m_scale->value();
}

void PokerPlayerSeat::setState(PokerSeatState state) {
    m_state = std::move(state);
    // A player who folded is out of the hand: the seat is inactive, drawn
    // faded, and read so by assistive tools too.
    setEnabled(!m_state.player.folded);
    // With no action the old text is kept, so the badge can still draw it while m_badge fades to
    // 0.
    if (m_state.actionText) m_badgeText = *m_state.actionText;
    m_scale->setTarget(emphasisScale(m_state));
    m_glow->setTarget(m_state.isWinner || m_state.isTurn ? 1 : 0);
    m_highlight->setTarget(PokerCardView::highlightScale(!m_state.winningCardIDs.isEmpty()));
    m_badge->setTarget(m_state.actionText ? 1 : 0);
    const QSize size = sizeHint();
    // Resizing only on a real change avoids needless resize events; updateGeometry still tells the
    // parent layout the hint may have moved.
    if (size != this->size()) resize(size);
    updateGeometry();
    update();
}

PokerPlayerSeat::Geometry PokerPlayerSeat::geometry() const {
    Geometry g;
    g.card = m_state.compact ? PokerCardView::compactSize : PokerCardView::userSize;
    const PokerPlayer& player = m_state.player;
    // Without dealt cards, room for two cards is still reserved so the seat keeps its size before
    // the deal.
    const int cardCount = player.cards.empty() ? 2 : int(player.cards.size());
    // Cards sit side by side with kCardSpacing between them: two cards 50 wide would give 2 * 50 +
    // 1 * 4 = 104.
    const QSizeF cardsSize(cardCount * g.card.width() + (cardCount - 1) * kCardSpacing, g.card.height());

    const QFontMetricsF name(nameFont()), chips(chipsFont()), bet(betFont());
    // The column is as wide as its widest line and as tall as its lines plus 1 between each, in
    // the fonts paintPlate uses.
    double columnWidth = std::max(name.horizontalAdvance(seatName(player)), chips.horizontalAdvance(chipsText(player)));
    double columnHeight = name.height() + 1 + chips.height();
    if (showsBet(player)) {
        columnWidth = std::max(columnWidth, bet.horizontalAdvance(betText(player)));
        columnHeight += 1 + bet.height();
    }
    g.textColumn = QSizeF(std::ceil(columnWidth), columnHeight);
    g.badgeCount = int(m_state.isDealer) + int(m_state.isWinner);
    // Each badge takes its size plus 6 of gap, the same step paintPlate advances by; the plate
    // then adds 8 on each side and 4 above and below.
    const double rowWidth = g.badgeCount * (kBadgeSize + 6) + g.textColumn.width();
    const QSizeF plateSize(rowWidth + 16, std::max(columnHeight, kBadgeSize) + 8);

    // Cards and plate are both centred on the wider of the two: 104-wide cards over a 119-wide
    // plate (one badge, an 80-wide column: 23 + 80 + 16) give content 119 wide, offset by 11.
    const double contentWidth = std::max(cardsSize.width(), plateSize.width());
    const double contentHeight = cardsSize.height() + kStackSpacing + plateSize.height();
    g.content = QRectF(kSideMargin, kTopMargin, contentWidth, contentHeight);
    g.cards = QRectF(g.content.center().x() - cardsSize.width() / 2, g.content.top(), cardsSize.width(),
                     cardsSize.height());
    g.plate = QRectF(g.content.center().x() - plateSize.width() / 2, g.cards.bottom() + kStackSpacing,
                     plateSize.width(), plateSize.height());
    return g;
}

QPointF PokerPlayerSeat::contentCenter() const {
    return geometry().content.center();
}

QRectF PokerPlayerSeat::contentRect() const {
    return geometry().content;
}

// Frames are unscaled; paintEvent's painter transform applies the growth.
QRectF PokerPlayerSeat::cardFrame(int index) const {
    const Geometry g = geometry();
    return QRectF(g.cards.topLeft() + QPointF(index * (g.card.width() + kCardSpacing), 0), g.card);
}

QSize PokerPlayerSeat::sizeHint() const {
    const QRectF content = geometry().content;
    // The margin is repeated on the far sides: content 119 wide starting at 22 gives a width of
    // 163.
    return QSize(int(std::ceil(content.right() + kSideMargin)), int(std::ceil(content.bottom() + kSideMargin)));
}

void PokerPlayerSeat::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const Geometry g = geometry();
    const PokerPlayer& player = m_state.player;

    p.setOpacity(player.folded ? 0.38 : 1.0);
    // Scaling about the content centre makes the growth spread evenly into the margins instead of
    // pushing right and down.
    p.translate(g.content.center());
    p.scale(m_scale->value(), m_scale->value());
    p.translate(-g.content.center());

    // The glow outlines the union of the plate and every card frame, simplified into one path so
    // the shadow is drawn once around the merged shape, in gold whose alpha follows m_glow.
    if (m_glow->value() > 0) {
        QPainterPath silhouette = capsule(g.plate);
        for (int i = 0; i < (player.cards.empty() ? 2 : int(player.cards.size())); ++i)
            silhouette.addRoundedRect(cardFrame(i), 6, 6);
        paintShadow(p, silhouette.simplified(), tableGold(0.48 * m_glow->value()), 13, 0);
    }

    if (player.cards.empty()) {
        // With no cards, two empty card slots are drawn in the reserved frames.
        for (int i = 0; i < 2; ++i) PokerCardView::paint(p, cardFrame(i), std::nullopt, false, false, 1.0);
    } else {
        for (size_t i = 0; i < player.cards.size(); ++i) {
            const PokerCard& card = player.cards[i];
            // Only cards named in winningCardIDs take the animated highlight value; the rest draw
            // at 1.0. The hidden flag is the inverse of revealCards.
            const bool highlighted = m_state.winningCardIDs.contains(card.id());
            PokerCardView::paint(p, cardFrame(int(i)), card, !m_state.revealCards, highlighted,
                                 highlighted ? m_highlight->value() : 1.0);
        }
    }
    paintPlate(p, g.plate);
    // Opacity is reset so a folded seat's dimming does not carry into the action badge.
    p.setOpacity(1.0);
    paintBadge(p, g.content);
}

void PokerPlayerSeat::paintPlate(QPainter& p, const QRectF& plate) const {
    const PokerPlayer& player = m_state.player;
    const QPainterPath shape = capsule(plate);
    p.fillPath(shape, black(0.5));
    if (m_state.isWinner) p.setPen(QPen(tableGold(), 2.5));
    else if (m_state.isTurn) p.setPen(QPen(tableGold(), 2));
    else p.setPen(QPen(white(0.14), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);

    // Badges fill from the plate's left edge and x moves past each, so the text column starts
    // after however many were drawn.
    double x = plate.left() + 8;
    const auto badge = [&](const QString& text) {
        const QRectF circle(x, plate.center().y() - kBadgeSize / 2, kBadgeSize, kBadgeSize);
        p.setPen(Qt::NoPen);
        p.setBrush(tableGold());
        p.drawEllipse(circle);
        p.setPen(Qt::black);
        p.setFont(PokerStyle::font(9, QFont::Bold));
        p.drawText(circle, Qt::AlignCenter, text);
        x += kBadgeSize + 6;
    };
    if (m_state.isDealer) badge(QStringLiteral("D"));
    if (m_state.isWinner) badge(QStringLiteral("★"));

    const QFontMetricsF name(nameFont()), chips(chipsFont()), bet(betFont());
    // Same height sum as geometry(); the column is centred vertically in the plate.
    double columnHeight = name.height() + 1 + chips.height() + (showsBet(player) ? 1 + bet.height() : 0);
    double y = plate.center().y() - columnHeight / 2;
    const double width = plate.right() - 8 - x;
    p.setFont(nameFont());
    p.setPen(m_state.isWinner ? tableGold() : Qt::white);
    p.drawText(QRectF(x, y, width, name.height()), Qt::AlignLeft | Qt::AlignVCenter, seatName(player));
    y += name.height() + 1;
    p.setFont(chipsFont());
    p.setPen(tableGold());
    p.drawText(QRectF(x, y, width, chips.height()), Qt::AlignLeft | Qt::AlignVCenter, chipsText(player));
    y += chips.height() + 1;
    if (showsBet(player)) {
        p.setFont(betFont());
        p.setPen(tableGold(0.72));
        p.drawText(QRectF(x, y, width, bet.height()), Qt::AlignLeft | Qt::AlignVCenter, betText(player));
    }
}

void PokerPlayerSeat::paintBadge(QPainter& p, const QRectF& content) const {
    const double shown = m_badge->value();
    if (shown <= 0 || m_badgeText.isEmpty()) return;
    const QFontMetricsF metrics(badgeTextFont());
    const QSizeF size(metrics.horizontalAdvance(m_badgeText) + 18, metrics.height() + 8);
    // Slides in from the top edge while it fades in.
    const double top = content.top() - 24 - (1 - shown) * 10;
    const QRectF badge(content.center().x() - size.width() / 2, top, size.width(), size.height());
    p.setOpacity(shown);
    p.fillPath(capsule(badge), rgb(0.08, 0.42, 0.31));
    p.setPen(Qt::white);
    p.setFont(badgeTextFont());
    p.drawText(badge, Qt::AlignCenter, m_badgeText);
    p.setOpacity(1);
}
