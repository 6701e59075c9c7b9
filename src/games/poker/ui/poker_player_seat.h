#pragma once

#include "games/poker/poker_table_types.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

class PokerAnimatedValue;

// What the table tells one seat.
struct PokerSeatState {
    PokerPlayer player;
    bool isDealer = false;
    bool isTurn = false;
    bool revealCards = false;
    std::optional<QString> actionText;
    bool compact = false; // small cards: the computer seats
    bool isWinner = false;
    QSet<QString> winningCardIDs;
};

// One seat of the table: the hole cards above a name plate with the dealer
// and winner badges, the name, the chips and the bet of this street. The seat
// to act and the winners grow and glow; a folded seat is dimmed; the seat's
// last action shows as a green badge above it.
//
// The widget is larger than what it draws, leaving room for the glow, the
// growth and the badge; contentCenter() is the point the table places.
class PokerPlayerSeat final : public QWidget {
    Q_OBJECT
public:
    explicit PokerPlayerSeat(PokerSeatState state, QWidget* parent = nullptr);

    const PokerSeatState& state() const { return m_state; }
    void setState(PokerSeatState state);

    // The centre of the cards and plate, in widget coordinates.
    QPointF contentCenter() const;
    // The cards and the name plate, in the seat's own coordinates.
    QRectF contentRect() const;
    // Where hole card `index` is drawn (before any growth), in widget coordinates.
    QRectF cardFrame(int index) const;
    // The scale the seat shows at once its animation has run.
    static double emphasisScale(const PokerSeatState& state);
    double currentScale() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Geometry;
    Geometry geometry() const;
    void paintPlate(QPainter& p, const QRectF& plate) const;
    void paintBadge(QPainter& p, const QRectF& content) const;

    PokerSeatState m_state;
    PokerAnimatedValue* m_scale;
    PokerAnimatedValue* m_glow;
    PokerAnimatedValue* m_highlight;
    PokerAnimatedValue* m_badge;
    QString m_badgeText; // kept while the badge fades out
};
