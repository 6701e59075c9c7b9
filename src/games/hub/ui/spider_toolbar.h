#pragma once

#include <QWidget>

class DunmereGameHubStore;
class GameHubButton;
class QComboBox;

// The spider page's controls: the stake picker, sync, undo and deal (only
// with a game) and new game. New game is only asked for here; the page
// decides whether it needs a confirmation.
class SpiderToolbar final : public QWidget {
    Q_OBJECT
public:
    explicit SpiderToolbar(DunmereGameHubStore& store, QWidget* parent = nullptr);

    void refresh();

    QComboBox* stakePicker() const { return m_stake; }
    GameHubButton* syncButton() const { return m_sync; }
    GameHubButton* undoButton() const { return m_undo; }
    GameHubButton* dealButton() const { return m_deal; }
    GameHubButton* newGameButton() const { return m_newGame; }

signals:
    void newGameRequested();

private:
    void chooseStake(int index);

    DunmereGameHubStore& m_store;
    QComboBox* m_stake;
    GameHubButton* m_sync;
    GameHubButton* m_undo;
    GameHubButton* m_deal;
    GameHubButton* m_newGame;
};
