#pragma once

#include "community/page/community_page_state.h"
#include "community/page/community_palette.h"

#include <QWidget>

class CommunityAvatar;
class CommunityButton;
class CommunityFeedback;
class CommunitySignInButton;
class CommunitySwitch;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class WrappingLabel;

// The account panel's content: a restoring notice, the sign-in form, or the
// signed-in user's identity, balance, earning state, profile editor and
// Sign out; below it the store's error line.
class CommunityAccountPanel final : public QWidget {
    Q_OBJECT
public:
    CommunityAccountPanel(CommunityPageState& state, const CommunityPalette& palette, QWidget* parent = nullptr);

    CommunityAccountPanelMode mode() const { return m_mode; }
    // Present in the matching mode only.
    CommunitySignInButton* signInForm() const { return m_signIn; }
    WrappingLabel* nicknameLabel() const { return m_nickname; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* pointsLabel() const { return m_points; }
    CommunityAvatar* avatar() const { return m_avatar; }
    QLineEdit* nicknameField() const { return m_nicknameField; }
    CommunityButton* saveButton() const { return m_save; }
    CommunitySwitch* visibilitySwitch() const { return m_visibility; }
    QLabel* activeLabel() const { return m_active; }
    CommunityButton* signOutButton() const { return m_signOut; }
    // Shown while the store has an error text.
    CommunityFeedback* errorLine() const { return m_error; }

private:
    void refresh();
    void rebuildBody();
    QWidget* makeRestoring();
    QWidget* makeSignedOut();
    QWidget* makeSignedIn();

    CommunityPageState& m_state;
    CommunityPalette m_palette;
    CommunityAccountPanelMode m_mode;
    QVBoxLayout* m_stack;
    QWidget* m_body = nullptr;
    CommunityFeedback* m_error;

    CommunitySignInButton* m_signIn = nullptr;
    CommunityAvatar* m_avatar = nullptr;
    WrappingLabel* m_nickname = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_points = nullptr;
    QLineEdit* m_nicknameField = nullptr;
    CommunityButton* m_save = nullptr;
    CommunitySwitch* m_visibility = nullptr;
    QLabel* m_active = nullptr;
    CommunityButton* m_signOut = nullptr;
};

// The leaderboard panel's content: the top five entries, the user's own set
// apart, or a notice while there are none.
class CommunityLeaderboardPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int shownEntries = 5;

    CommunityLeaderboardPanel(CommunityAccountStore& account, const CommunityPalette& palette, QWidget* parent = nullptr);

    // One widget per shown row, in order.
    QList<QWidget*> rows() const { return m_rows; }
    // The empty-state notice; null while rows show or while restoring.
    QLabel* emptyLabel() const { return m_empty; }
    QWidget* progressIndicator() const { return m_progress; }

private:
    void refresh();
    QWidget* makeRow(const CommunityLeaderboardEntry& entry);

    CommunityAccountStore& m_account;
    CommunityPalette m_palette;
    QVBoxLayout* m_stack;
    QWidget* m_body = nullptr;
    QList<QWidget*> m_rows;
    QLabel* m_empty = nullptr;
    QWidget* m_progress = nullptr;
    // What the body was built from.
    QList<CommunityLeaderboardEntry> m_shown;
    bool m_shownRestoring = false;
    bool m_built = false;
};
