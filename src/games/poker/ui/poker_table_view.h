#pragma once

#include <QWidget>

#include <array>

class PokerAnimatedValue;
class PokerGame;
class PokerPlayerSeat;
struct PokerSeatState;

// The oval felt with the pot, the board and the status line in its middle
// and the four seats around it (the user's at the front). It only reads the
// engine and redraws whenever it publishes.
//
// The seats stand out of the felt (the far seat's cards and badges reach
// above the table's top), so they can live on a layer of their own: an
// ancestor of the table that lets them overflow. By default the table holds
// them itself.
class PokerTableView final : public QWidget {
    Q_OBJECT
public:
    explicit PokerTableView(PokerGame& game, QWidget* parent = nullptr);

    // Moves the seats onto `layer`, an ancestor of the table, above the
    // children it has so far.
    void setSeatLayer(QWidget* layer);

    // The seat showing player `id`; null while the table has no four players.
    PokerPlayerSeat* seat(int id) const;
    // Where the seats are drawn: the table or its seat layer.
    QWidget* seatLayer() const { return m_seatLayer; }
    // What the table passes to the seat of player `index`.
    static PokerSeatState seatState(const PokerGame& game, int index);

    // Where the centre column's rows go, in the table's coordinates.
    struct CentreLayout {
        QRectF caption, pot, board, status;
    };
    CentreLayout centreLayout() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void moveEvent(QMoveEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void placeSeats();
    void paintFelt(QPainter& p) const;
    void paintCentre(QPainter& p) const;

    void updateSeatVisibility();

    PokerGame& m_game;
    QWidget* m_seatLayer = this;
    std::array<PokerPlayerSeat*, 4> m_seats{}; // by player id
    PokerAnimatedValue* m_boardHighlight;
};
