/*
 * Binds single keys on the page to the game's fold, call and raise actions and to dealing. Each
 * key is a window-scoped QShortcut parented to the page, so the keys work while the page's window
 * is active and are deleted with the page. The deal keys ask `canDeal` at the moment of the press
 * before calling `onDeal`.
 */
#include "games/poker/ui/poker_keyboard_shortcuts.h"

#include "games/poker/poker_game.h"
#include "games/poker/ui/poker_action_bar.h"

#include <QShortcut>
#include <QWidget>

PokerKeyboardShortcuts::PokerKeyboardShortcuts(PokerGame& game, std::function<bool()> canDeal,
                                               std::function<void()> onDeal, QWidget* page)
    : QObject(page), m_game(game), m_canDeal(std::move(canDeal)), m_onDeal(std::move(onDeal)) {
    const auto bind = [page](const QKeySequence& key, auto action) {
        // WindowShortcut: the key fires while the page's window is active, even when another
        // widget there has focus.
        auto* shortcut = new QShortcut(key, page, action, Qt::WindowShortcut);
        // Holding a key down fires it once, not once per auto-repeat.
        shortcut->setAutoRepeat(false);
    };
    // The action keys go straight to submitPokerAction; only the deal keys are checked here.
    bind(QKeySequence(Qt::Key_F), [this] { submitPokerAction(m_game, PokerPlayerAction::fold); });
    bind(QKeySequence(Qt::Key_C), [this] { submitPokerAction(m_game, PokerPlayerAction::call); });
    bind(QKeySequence(Qt::Key_R), [this] { submitPokerAction(m_game, PokerPlayerAction::raise); });
    // Return and the keypad's Enter share this check, so neither deals while `canDeal` is false.
    const auto deal = [this] {
        if (m_canDeal()) m_onDeal();
    };
    bind(QKeySequence(Qt::Key_Return), deal);
    bind(QKeySequence(Qt::Key_Enter), deal);
}
