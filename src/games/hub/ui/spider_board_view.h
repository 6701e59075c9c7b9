#pragma once

#include "games/hub/ui/spider_board_geometry.h"

#include <QPointF>
#include <QScrollArea>
#include <QWidget>

#include <optional>

class DunmereGameHubStore;
class QMimeData;
class SpiderBoardCanvas;

// The spider board: ten columns of cards on the felt, scrolling both ways
// when the area is too small. A tap on a card or on a column, or a card
// dragged onto a column, goes to the store, which checks every move.
class SpiderBoardView final : public QScrollArea {
    Q_OBJECT
public:
    explicit SpiderBoardView(DunmereGameHubStore& store, QWidget* parent = nullptr);

    SpiderBoardCanvas* canvas() const { return m_canvas; }
    // Redraws from the store's current game and selection.
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    SpiderBoardCanvas* m_canvas;
};

// The board's content: the columns, their targets and their cards.
class SpiderBoardCanvas final : public QWidget {
    Q_OBJECT
public:
    // What lies under a point of the board.
    struct Hit {
        int column = 0;
        std::optional<int> cardIndex;  // absent: the column's free area
    };

    explicit SpiderBoardCanvas(DunmereGameHubStore& store, QWidget* parent = nullptr);

    // Lays the board out for an area of `size` (what the page offers it),
    // whose vertical scroll bar is `scrollBarExtent` wide.
    void setArea(QSizeF size, double scrollBarExtent = 0);
    void refresh();

    const SpiderBoardGeometry& geometry() const { return m_geometry; }
    // The unraised frame of card `index` of `column`, in the canvas.
    QRectF cardFrame(int column, int index) const;
    // The rectangle of `column` that takes taps and drops.
    QRectF columnFrame(int column) const;
    std::optional<Hit> hitAt(QPointF point) const;
    std::optional<int> columnAt(QPointF point) const;

    // A drag of card `cardIndex` of `column` begins: the store picks its run
    // up when the rules allow, and the drag carries "column,cardIndex".
    QMimeData* spiderDragPayload(int column, int cardIndex);
    // A drop onto `destination`: refused without a text; otherwise taken at
    // once, and a text of exactly two decimal numbers picks up that run and
    // moves it, on a later turn of the event loop.
    bool spiderDropHandler(const QMimeData* data, int destination);
    static QString dragPayloadText(int column, int cardIndex);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    const SpiderColumn* column(int index) const;
    int columnCount() const;
    bool isPickedUp(int column, int index) const;
    void activate(const Hit& hit);
    void paintColumn(QPainter& painter, int index) const;

    DunmereGameHubStore& m_store;
    SpiderBoardGeometry m_geometry;
    QSizeF m_area;
    double m_scrollBarExtent = 0;
    std::optional<SpiderGame> m_game;
    std::optional<Hit> m_pressed;
    QPointF m_pressPoint;
};
