#pragma once

#include <QWidget>

#include <functional>

class CommunityAccountStore;
class DunmereGameHubStore;
class GameHubButton;
class TextBlock;

// The card the spider page shows while there is no game: the title, the
// stake and the reward, today's wins, and the start button, or the sign-in
// prompt while nobody is signed in. The start button needs no confirmation:
// there is no game to lose.
class SpiderStartPanel final : public QWidget {
    Q_OBJECT
public:
    SpiderStartPanel(DunmereGameHubStore& store, CommunityAccountStore& account, std::function<void()> onOpenCommunity,
                     QWidget* parent = nullptr);

    void refresh();

    TextBlock* stakeLine() const { return m_stakeLine; }
    TextBlock* dailyLine() const { return m_dailyLine; }
    GameHubButton* startButton() const { return m_start; }
    GameHubButton* signInButton() const { return m_signIn; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    DunmereGameHubStore& m_store;
    CommunityAccountStore& m_account;
    TextBlock* m_stakeLine;
    TextBlock* m_dailyLine;
    GameHubButton* m_start;
    GameHubButton* m_signIn;
};
