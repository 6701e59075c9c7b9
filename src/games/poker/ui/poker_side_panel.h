#pragma once

#include <QWidget>

class PokerAnimatedValue;
class PokerGame;
class PokerLogView;
class QAbstractButton;
class QScrollArea;
class TextBlock;

// The column beside the table: the log of the current hand (scrolled to
// the newest entry as entries come), the hand ranks the user can fold open,
// and the tip of the current hand.
class PokerSidePanel final : public QWidget {
    Q_OBJECT
public:
    explicit PokerSidePanel(PokerGame& game, QWidget* parent = nullptr);

    bool showRanks() const { return m_showRanks; }
    void setShowRanks(bool show);

    QAbstractButton* ranksSwitch() const { return m_ranksSwitch; }
    QWidget* ranksList() const { return m_ranks; }
    TextBlock* tipLabel() const { return m_tip; }
    QWidget* tipDivider() const { return m_tipDivider; }
    PokerLogView* logView() const { return m_log; }
    QScrollArea* logArea() const { return m_logArea; }
    // The chevron's turn, 0 (closed) to 90 degrees (open).
    double chevronAngle() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void refresh();
    void fitLog();
    void scrollToNewest();
    void slideTo(int maximum);

    PokerGame& m_game;
    bool m_showRanks = false;
    PokerLogView* m_log;
    QScrollArea* m_logArea;
    QAbstractButton* m_ranksSwitch;
    PokerAnimatedValue* m_chevron;
    QWidget* m_ranks;
    QWidget* m_tipDivider;
    TextBlock* m_tip;
    size_t m_shownEntries = 0;
    bool m_scrollPending = false;
};

// The hand log's rows, drawn only where they are in view.
class PokerLogView final : public QWidget {
    Q_OBJECT
public:
    explicit PokerLogView(PokerGame& game, QWidget* parent = nullptr);

    // The rows' frames at the current width, in order of the log.
    QList<QRectF> rowFrames() const;
    bool showsPlaceholder() const;
    // Rows painted by the last paint, for the lazy drawing.
    int lastPaintedRows() const { return m_lastPaintedRows; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QRectF> layoutRows(double width) const;

    PokerGame& m_game;
    int m_lastPaintedRows = 0;
};
