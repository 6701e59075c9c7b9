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
class PokerTableView final : public QWidget {
    Q_OBJECT
public:
    explicit PokerTableView(PokerGame& game, QWidget* parent = nullptr);

    // The seat showing player `id`; null while the table has no four players.
    PokerPlayerSeat* seat(int id) const;
    // What the table passes to the seat of player `index`.
    static PokerSeatState seatState(const PokerGame& game, int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void refresh();
    void placeSeats();
    void paintFelt(QPainter& p) const;
    void paintCentre(QPainter& p) const;

    PokerGame& m_game;
    std::array<PokerPlayerSeat*, 4> m_seats{}; // by player id
    PokerAnimatedValue* m_boardHighlight;
};
