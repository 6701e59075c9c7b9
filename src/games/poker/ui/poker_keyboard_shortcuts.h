#pragma once

#include <QObject>

#include <functional>

class PokerGame;
class QShortcut;
class QWidget;

// The action bar's actions from the keyboard while the page's window is
// active: "f" folds, "c" checks or calls, "r" raises, Return deals. Each key
// acts only when its action is open at the moment it is pressed.
class PokerKeyboardShortcuts final : public QObject {
    Q_OBJECT
public:
    // The keys belong to `page` and live as long as it does.
    PokerKeyboardShortcuts(PokerGame& game, std::function<bool()> canDeal, std::function<void()> onDeal,
                           QWidget* page);

private:
    PokerGame& m_game;
    std::function<bool()> m_canDeal;
    std::function<void()> m_onDeal;
};
