#pragma once

#include "community/page/community_gift_form.h"
#include "community/service/community_message_store.h"
#include "community/service/community_records.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class CommunityAccountStore;
class CommunityMessageStore;
class CommunitySignInForm;
class UserDefaults;

// Runs `then` after `delay` on the context's thread, never once the context
// is gone. Tests pass one they drive themselves.
using CommunityPageWait = std::function<void(QObject* context, std::chrono::milliseconds delay,
                                             std::function<void()> then)>;

// What the account panel shows.
enum class CommunityAccountPanelMode { restoring, signedIn, signedOut };

// Everything the community page keeps besides its widgets: the view state of
// its forms (profile, gift, post draft, sign-in), the discussion room it
// owns, the two tasks that keep the shown data fresh while the page is
// shown, and the actions of its buttons. All on the main thread; the
// account store and the room publish their own results and failures.
//
// While the page is shown it loads the leaderboard and the discussion once,
// and, while a user is signed in, the Shuihu status once and then the gift
// history at once and again 15 s after each load has ended. A change of the
// signed-in account refills the profile fields and starts that second task
// anew, so at most one gift-history loop runs.
class CommunityPageState final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds giftHistoryInterval{15000};

    // Takes ownership of `board`. `defaults` holds the installation
    // identifier the sign-in form sends. An empty `wait` waits on a timer.
    CommunityPageState(CommunityAccountStore& account, CommunityMessageStore* board, UserDefaults& defaults,
                       CommunityPageWait wait = {}, QObject* parent = nullptr);
    ~CommunityPageState() override;

    CommunityAccountStore& account() const { return m_account; }
    CommunityMessageStore& board() const { return *m_board; }
    CommunitySignInForm& signInForm() const { return *m_signInForm; }
    CommunityAccountPanelMode accountPanelMode() const;

    // Page shown and left: starts and cancels the page's tasks. Showing a
    // page already shown changes nothing.
    void appear();
    void disappear();
    bool isShown() const { return m_isShown; }
    // Whether the gift-history loop runs (or waits for its next load).
    bool isPollingGiftHistory() const;

    // The header's Refresh: leaderboard, gift history, then the discussion,
    // one after the other; runs to its end whatever the page does.
    void refreshAll();

    // Profile editor.
    const QString& nickname() const { return m_nickname; }
    void setNickname(const QString& nickname);
    bool leaderboardVisible() const { return m_leaderboardVisible; }
    // A new value saves the profile unless the account already has it.
    void setLeaderboardVisible(bool visible);
    bool isSavingProfile() const { return m_isSavingProfile; }
    bool canSaveProfile() const;
    void saveProfile();
    // The profile fields from the account (empty and visible without one).
    void syncProfileDraft();
    void signOut();

    // Gift center.
    const CommunityGiftForm& giftForm() const { return m_gift; }
    void setGiftRecipient(const QString& recipient);
    void setGiftType(CommunityGiftType type);
    void setGiftPoints(const QString& points);
    void stepGiftPoints(int steps);
    void setSelectedGiftCardID(qint64 cardID);
    bool canSendGift() const;
    void syncSelectedGiftCard();
    bool isConfirmingGift() const { return m_isConfirmingGift; }
    // Send, and Return in the recipient or points field.
    void requestGiftConfirmation();
    // The dialog's buttons; both close it.
    void confirmGift();
    void cancelGiftConfirmation();
    void dismissGiftNotice();

    // Discussion.
    const QString& draft() const { return m_draft; }
    // Keeps at most 200 characters of `draft`.
    void setDraft(const QString& draft);
    QString draftCounterText() const;
    bool canPost() const;
    void postDraft();
    void report(const CommunityMessage& message, CommunityReportReason reason);
    void blockAuthor(const QString& authorKey);

signals:
    // Any view state above changed.
    void changed();

private:
    void accountChanged();
    void restartSignedInTask();
    void loadGiftHistory(QPointer<QObject> task);
    void setSavingProfile(bool saving);

    CommunityAccountStore& m_account;
    QPointer<CommunityMessageStore> m_board;
    CommunitySignInForm* m_signInForm;
    CommunityPageWait m_wait;

    bool m_isShown = false;
    // The running tasks; deleting one cancels it.
    QPointer<QObject> m_pageTask;
    QPointer<QObject> m_signedInTask;
    std::optional<QString> m_accountID;
    CommunityAccountPanelMode m_panelMode;

    QString m_nickname;
    bool m_leaderboardVisible = true;
    bool m_isSavingProfile = false;
    CommunityGiftForm m_gift;
    bool m_isConfirmingGift = false;
    QString m_draft;
};
