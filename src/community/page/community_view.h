#pragma once

#include "community/page/community_gift_notice_alert.h"
#include "community/page/community_page_state.h"
#include "community/page/community_palette.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class CommunityAccountPanel;
class CommunityButton;
class CommunityDiscussionPanel;
class CommunityGiftCenter;
class CommunityLeaderboardPanel;
class CommunityPanel;
class QGridLayout;
class QVBoxLayout;

// The dashboard's community page: the header with Refresh, the account and
// leaderboard panels side by side, the gift center and the discussion room.
// It observes the shared account store, owns its discussion room, and takes
// its colours from "dashboardSportThemeEnabled", recolouring at once when
// that changes. Its data stays fresh through the page state's tasks, which
// run while the page is shown.
class CommunityView final : public QWidget {
    Q_OBJECT
public:
    static constexpr char kSportThemeKey[] = "dashboardSportThemeEnabled";

    // As the dashboard builds it: the shared account store, a room of its
    // own, and the standard user defaults, all taken when the page is first
    // shown, so a page that is built but never shown touches none of them.
    explicit CommunityView(QWidget* parent = nullptr);
    // With the account store, the room (the page takes it), the user
    // defaults and the wait of the gift-history loop given.
    CommunityView(CommunityAccountStore& account, CommunityMessageStore* board, UserDefaults& defaults,
                  CommunityPageWait wait = {}, QWidget* parent = nullptr);
    ~CommunityView() override;

    CommunityPageState& state() const { return *m_state; }
    const CommunityPalette& palette() const { return m_palette; }

    // The widgets of the current build, for tests and observers.
    QWidget* header() const { return m_header; }
    CommunityButton* refreshButton() const { return m_refresh; }
    QGridLayout* grid() const { return m_grid; }
    CommunityPanel* accountPanel() const { return m_accountPanel; }
    CommunityPanel* leaderboardPanel() const { return m_leaderboardPanel; }
    CommunityPanel* giftPanel() const { return m_giftPanel; }
    CommunityPanel* discussionPanel() const { return m_discussionPanel; }
    CommunityAccountPanel* account() const { return m_account; }
    CommunityLeaderboardPanel* leaderboard() const { return m_leaderboard; }
    CommunityGiftCenter* giftCenter() const { return m_giftCenter; }
    CommunityDiscussionPanel* discussion() const { return m_discussion; }
    // The gift confirmation and the received-gift alert while shown.
    QMessageBox* giftConfirmation() const { return m_confirmation; }
    CommunityGiftNoticeAlert* giftNoticeAlert() const { return m_alert; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setUp(CommunityAccountStore& account, CommunityMessageStore* board, UserDefaults& defaults,
               CommunityPageWait wait);
    void build();
    QWidget* makeHeader(QWidget* parent);
    void themeChanged();
    void updateButtons();
    void presentDialogs();
    void presentGiftConfirmation();
    void presentGiftNotice();

    UserDefaults* m_defaults = nullptr;
    CommunityPageState* m_state = nullptr;
    CommunityPalette m_palette;
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
    QWidget* m_header = nullptr;
    CommunityButton* m_refresh = nullptr;
    QGridLayout* m_grid = nullptr;
    CommunityPanel* m_accountPanel = nullptr;
    CommunityPanel* m_leaderboardPanel = nullptr;
    CommunityPanel* m_giftPanel = nullptr;
    CommunityPanel* m_discussionPanel = nullptr;
    CommunityAccountPanel* m_account = nullptr;
    CommunityLeaderboardPanel* m_leaderboard = nullptr;
    CommunityGiftCenter* m_giftCenter = nullptr;
    CommunityDiscussionPanel* m_discussion = nullptr;
    QPointer<QMessageBox> m_confirmation;
    QPointer<CommunityGiftNoticeAlert> m_alert;
    QUuid m_alertNotice;
};
