/*
 * Draws the poker table and keeps the four seat widgets placed on it, either as its own children
 * or on an ancestor layer. Each time the game emits changed, refresh pushes a freshly built seat
 * state into every seat, updates the board highlight's target, moves the seats and repaints.
 * placeSeats maps the table's origin into the seat layer's coordinates and puts each seat's
 * content centre at a fixed share of the table's size. To keep the seats in step, it runs on the
 * table's own move and resize events and, through the event filter, on those of every widget
 * between the table and the layer. Painting draws the felt first, then the centre column that
 * centreLayout fits between the far seat and the user's seat.
 */
#include "games/poker/ui/poker_table_view.h"

#include "games/poker/poker_game.h"
#include "games/poker/ui/poker_animated_value.h"
#include "games/poker/ui/poker_card_view.h"
#include "games/poker/ui/poker_player_seat.h"
#include "games/poker/ui/poker_style.h"
#include "platform/points_text.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using namespace PokerStyle;

namespace {

// Seat centres as shares of the table's width and height, by player id.
constexpr std::array<QPointF, 4> kSeatCentres{QPointF(0.5, 0.84), QPointF(0.15, 0.22), QPointF(0.5, 0.12),
                                              QPointF(0.85, 0.22)};

// The largest gap between the rows of the centre column; centreLayout can shrink it down to
// kTightestSpacing.
constexpr double kCentreSpacing = 10;
// The gap between neighbouring board cards.
constexpr double kBoardSpacing = 7;
// The fixed width of the status text box, which is centred on the table.
constexpr double kStatusWidth = 390;
// Room kept between the centre column and the seats above and below it.
constexpr double kSeatClearance = 4;
constexpr double kTightestSpacing = 2;

QFont potCaptionFont() { return PokerStyle::font(10, QFont::Bold); }
QFont potFont() { return PokerStyle::font(23, QFont::Bold); }
QFont statusFont() { return PokerStyle::font(12, QFont::Medium); }

// False whenever there is no last result yet.
bool hasWinner(const PokerGame& game, qint64 id) {
    return game.lastResult() && game.lastResult()->winningPlayerIds.contains(id);
}

} // namespace

// Every seat starts hidden with an empty state. The refresh at the end of the constructor fills
// them in and decides whether they show.
PokerTableView::PokerTableView(PokerGame& game, QWidget* parent)
    : QWidget(parent),
      m_game(game),
      m_boardHighlight(PokerCardView::makeHighlightAnimation(this, false)) {
    // Back to front: the computer seats, then the user's.
    for (int id : {1, 2, 3, 0}) {
        m_seats[size_t(id)] = new PokerPlayerSeat(PokerSeatState{}, this);
        m_seats[size_t(id)]->hide();
    }
    connect(&m_game, &PokerGame::changed, this, &PokerTableView::refresh);
    refresh();
}

// The seat widgets always exist, but they are handed out only for ids 0 to 3 and only while the
// game has exactly four players.
PokerPlayerSeat* PokerTableView::seat(int id) const {
    if (id < 0 || id > 3 || m_game.players().size() != 4) return nullptr;
    return m_seats[size_t(id)];
}

// `index` is used directly as a position in players(), so it must be below players().size().
// refresh only calls this with four players present, and with ids 0 to 3.
PokerSeatState PokerTableView::seatState(const PokerGame& game, int index) {
    const PokerPlayer& p = game.players()[size_t(index)];
    PokerSeatState s;
    s.player = p;
    s.isDealer = p.id == game.dealer();
    // A negative actor means no one is to act, so no seat is marked as taking its turn.
    s.isTurn = game.actor() >= 0 && p.id == game.actor();
    // Opponents show their cards only when they won; the user's turn over
    // once folded.
    s.revealCards = p.id == 0 ? !p.folded : hasWinner(game, p.id) && !p.folded;
    // A seat with no entry in seatActions keeps the default action text.
    if (game.seatActions().contains(int(p.id))) s.actionText = game.seatActions().value(int(p.id));
    s.compact = p.id != 0;
    s.isWinner = hasWinner(game, p.id);
    // Every seat gets the full list of winning card ids, not only the winner's seat.
    if (game.lastResult()) s.winningCardIDs = game.lastResult()->winningCardIds;
    return s;
}

// A null layer, or the layer already in use, changes nothing. Qt hides a widget when it is
// reparented, so visibility is worked out again after the move.
void PokerTableView::setSeatLayer(QWidget* layer) {
    if (!layer || layer == m_seatLayer) return;
    m_seatLayer = layer;
    // Follow the table wherever the widgets between it and the layer move it.
    for (QWidget* w = parentWidget(); w && w != layer; w = w->parentWidget()) w->installEventFilter(this);
    for (int id : {1, 2, 3, 0}) {
        m_seats[size_t(id)]->setParent(layer);
        // The seats are raised in the same 1, 2, 3, 0 order as at construction, so the user's seat
        // ends up on top of the layer's other children.
        m_seats[size_t(id)]->raise();
    }
    placeSeats();
    updateSeatVisibility();
}

// Any move or resize of an ancestor shifts the table's origin inside the layer, so the seats are
// placed again. Returning false lets the watched widget still handle the event.
bool PokerTableView::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) placeSeats();
    return false;
}

// A seat layer is not the table's child, so it does not show or hide along with it. Both events
// update seat visibility by hand.
void PokerTableView::showEvent(QShowEvent*) {
    placeSeats();
    updateSeatVisibility();
}

void PokerTableView::hideEvent(QHideEvent*) {
    updateSeatVisibility();
}

void PokerTableView::updateSeatVisibility() {
    const bool seated = m_game.players().size() == 4;
    // Seats on a layer of their own go with the table.
    const bool shown = seated && (m_seatLayer == this || isVisibleTo(m_seatLayer));
    for (PokerPlayerSeat* seat : m_seats) seat->setVisible(shown);
}

// When there are not four players, the seats keep their old state and are only hidden. The seats
// are placed again because a new state can change their content size.
void PokerTableView::refresh() {
    const bool seated = m_game.players().size() == 4;
    for (int id = 0; id < 4; ++id) {
        if (seated) m_seats[size_t(id)]->setState(seatState(m_game, id));
    }
    updateSeatVisibility();
    m_boardHighlight->setTarget(PokerCardView::highlightScale(m_game.lastResult().has_value()));
    placeSeats();
    update();
}

void PokerTableView::resizeEvent(QResizeEvent*) {
    placeSeats();
}

void PokerTableView::moveEvent(QMoveEvent*) {
    placeSeats();
}

void PokerTableView::placeSeats() {
    // Seats placed on the table itself use the origin (0, 0). On a layer they are offset by where
    // the table sits inside that layer.
    const QPointF origin = m_seatLayer == this ? QPointF() : QPointF(mapTo(m_seatLayer, QPoint(0, 0)));
    for (int id = 0; id < 4; ++id) {
        PokerPlayerSeat* seat = m_seats[size_t(id)];
        const QPointF centre(kSeatCentres[size_t(id)].x() * width(), kSeatCentres[size_t(id)].y() * height());
        // A seat's content centre, not its widget centre, lands on the share point. With an
        // 800×400 table, the user's seat centres on (400, 336).
        const QPointF topLeft = origin + centre - seat->contentCenter();
        // Coordinates are rounded to the nearest whole pixel, not truncated.
        seat->move(int(std::lround(topLeft.x())), int(std::lround(topLeft.y())));
    }
}

void PokerTableView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintFelt(p);
    paintCentre(p);
}

void PokerTableView::paintFelt(QPainter& p) const {
    const QRectF felt = QRectF(rect()).adjusted(2, 2, -2, -2);
    const QPainterPath rail = capsule(felt);
    paintShadow(p, rail, black(0.55), 22, 12);
    QLinearGradient wood(felt.topLeft(), felt.bottomLeft());
    wood.setColorAt(0, rgb(0.34, 0.22, 0.12));
    wood.setColorAt(1, rgb(0.12, 0.075, 0.04));
    p.fillPath(rail, wood);

    const QRectF cloth = felt.adjusted(12, 12, -12, -12);
    // The radius is 0.68 of the longer side. For an 800×400 table that gives 544, so the first
    // stop falls at 12/544, about 0.022.
    QRadialGradient baize(cloth.center(), 0.68 * std::max(width(), height()));
    // The gradient starts 12 points out from the middle.
    const double start = 12.0 / (0.68 * std::max(width(), height()));
    baize.setColorAt(0, rgb(0.055, 0.43, 0.29));
    // The clamp keeps the stop within the range a gradient allows when the table is so small that
    // its radius is under 12.
    baize.setColorAt(std::clamp(start, 0.0, 1.0), rgb(0.055, 0.43, 0.29));
    baize.setColorAt(1, rgb(0.018, 0.14, 0.095));
    p.fillPath(capsule(cloth), baize);

    p.setPen(QPen(tableGold(0.48), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(capsule(felt.adjusted(19, 19, -19, -19)));
}

PokerTableView::CentreLayout PokerTableView::centreLayout() const {
    const QFontMetricsF caption(potCaptionFont()), pot(potFont()), status(statusFont());
    const QString statusText = m_game.statusText();
    const QRectF statusBounds =
        status.boundingRect(QRectF(0, 0, kStatusWidth, 1000), Qt::AlignHCenter | Qt::TextWordWrap, statusText);
    const double statusHeight = statusText.isEmpty() ? 0 : std::min(statusBounds.height(), 2 * status.lineSpacing());
    const QSizeF card = PokerCardView::boardSize;
    // The column centres at 48% of the height, slightly above the middle.
    const QPointF centre(0.5 * width(), 0.48 * height());
    const double content = caption.height() + pot.height() + card.height() + statusHeight;
    double spacing = kCentreSpacing;
    // The fallback when not seated: the column's content plus three full gaps, centred on that
    // point.
    double y = centre.y() - (content + 3 * spacing) / 2;
    if (m_game.players().size() == 4) {
        // Centred where it has room; otherwise tighter and higher, so that
        // the user's cards never cover the status line.
        const double userTop =
            kSeatCentres[0].y() * height() - m_seats[0]->contentRect().height() / 2 - kSeatClearance;
        const double farBottom =
            kSeatCentres[2].y() * height() + m_seats[2]->contentRect().height() / 2 + kSeatClearance;
        // The free room is split into three gaps, each between 2 and 10. Example: with height 400,
        // a 120-high user seat and an 80-high far seat, userTop is 272 and farBottom is 92.
        // Content of 120 gives gaps of 20, clamped to 10.
        spacing = std::clamp((userTop - farBottom - content) / 3, kTightestSpacing, kCentreSpacing);
        const double column = content + 3 * spacing;
        // max keeps the column below the far seat, then min keeps it above the user's seat, so the
        // user's bound wins when both cannot hold. In the example, the column is 150, so max(117,
        // 92) gives 117 and min(117, 122) leaves y at 117.
        y = std::min(std::max(centre.y() - column / 2, farBottom), userTop - column);
    }
    CentreLayout layout;
    layout.caption = QRectF(0, y, width(), caption.height());
    y += caption.height() + spacing;
    layout.pot = QRectF(0, y, width(), pot.height());
    y += pot.height() + spacing;
    // Five board cards with four gaps between them, centred on the table.
    const double rowWidth = 5 * card.width() + 4 * kBoardSpacing;
    layout.board = QRectF(centre.x() - rowWidth / 2, y, rowWidth, card.height());
    y += card.height() + spacing;
    layout.status = QRectF(centre.x() - kStatusWidth / 2, y, kStatusWidth, statusHeight);
    return layout;
}

void PokerTableView::paintCentre(QPainter& p) const {
    const CentreLayout layout = centreLayout();
    const QSizeF card = PokerCardView::boardSize;
    p.setFont(potCaptionFont());
    p.setPen(white(0.8));
    p.drawText(layout.caption, Qt::AlignCenter, QStringLiteral("底池 / POT"));
    p.setFont(potFont());
    p.setPen(tableGold());
    p.drawText(layout.pot, Qt::AlignCenter, formattedPoints(m_game.pot()) + QStringLiteral(" PTS"));

    const std::vector<PokerCard>& board = m_game.community();
    // All five board slots are painted on every pass. Slots past the community cards dealt so far
    // are passed an empty card.
    for (size_t i = 0; i < 5; ++i) {
        const QRectF frame(layout.board.left() + double(i) * (card.width() + kBoardSpacing), layout.board.top(),
                           card.width(), card.height());
        std::optional<PokerCard> shown;
        if (board.size() > i) shown = board[i];
        // Only dealt cards whose id is among the last result's winning cards are highlighted. They
        // alone take the animated scale, and every other card is drawn at 1.0.
        const bool highlighted =
            shown && m_game.lastResult() && m_game.lastResult()->winningCardIds.contains(shown->id());
        PokerCardView::paint(p, frame, shown, false, highlighted, highlighted ? m_boardHighlight->value() : 1.0);
    }
    if (layout.status.height() > 0) {
        p.setFont(statusFont());
        p.setPen(white(0.86));
        p.save();
        // The status height is capped at two lines, so this clip, one pixel taller than the box,
        // cuts off any later lines of wrapped text.
        p.setClipRect(layout.status.adjusted(0, 0, 0, 1));
        p.drawText(layout.status, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_game.statusText());
        p.restore();
    }
}
