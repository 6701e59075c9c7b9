#pragma once

#include "games/poker/poker_table_types.h"

#include <QWidget>

#include <functional>

class FittingLabel;
class PokerActionButton;
class PokerGame;
class QLabel;
class QSlider;

// Sends a betting action to the engine on a later turn of the main thread,
// when the user may act at this moment; the bar and the keys both use it.
void submitPokerAction(PokerGame& game, PokerPlayerAction action);

// The bar under the table: the strength of the user's hand, the raise
// slider while a raise is possible, and the buttons Fold, Check or Call,
// Raise, and Deal or Next. Only the page decides whether a hand may be dealt
// (`canDeal`) and deals it (`onDeal`); the slider edits the engine's raise
// target in steps of 50.
class PokerActionBar final : public QWidget {
    Q_OBJECT
public:
    PokerActionBar(PokerGame& game, std::function<bool()> canDeal, std::function<void()> onDeal,
                   QWidget* parent = nullptr);

    // Re-reads the engine and the page; the page calls it when `canDeal`
    // may have changed.
    void refresh();

    PokerActionButton* foldButton() const { return m_fold; }
    PokerActionButton* callButton() const { return m_call; }
    PokerActionButton* raiseButton() const { return m_raise; }
    PokerActionButton* dealButton() const { return m_deal; }
    QSlider* raiseSlider() const { return m_slider; }
    FittingLabel* strengthLabel() const { return m_strength; }
    QLabel* raiseCaption() const { return m_raiseCaption; }
    QWidget* raiseColumn() const { return m_raiseColumn; }

    // Where the slider's value `v` lands: the nearest multiple of 50 (halves
    // away from zero) held within `lower` … `upper`.
    static qint64 snappedRaise(double v, qint64 lower, qint64 upper);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void sliderMoved(int value);

    PokerGame& m_game;
    std::function<bool()> m_canDeal;
    std::function<void()> m_onDeal;
    FittingLabel* m_strength;
    QLabel* m_insight;
    QWidget* m_raiseColumn;
    QLabel* m_raiseCaption;
    QSlider* m_slider;
    QWidget* m_spacer;
    PokerActionButton* m_fold;
    PokerActionButton* m_call;
    PokerActionButton* m_raise;
    PokerActionButton* m_deal;
};
