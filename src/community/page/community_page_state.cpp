/*
 * Holds the community page's view state and actions between the widgets and the account store and
 * discussion room. Account-store signals drive accountChanged and syncSelectedGiftCard, which
 * refill the forms and emit changed for the widgets to redraw. Each background job is tied to a
 * plain QObject "task": every callback checks a QPointer to it and to the page, so deleting the
 * task or the page drops the rest of the chain. appear starts the page task and the signed-in
 * task, disappear deletes both, and an account switch replaces only the signed-in one.
 */
#include "community/page/community_page_state.h"

#include "community/page/community_sign_in_form.h"
#include "community/service/community_account_store.h"
#include "community/service/community_message_store.h"
#include "platform/grapheme_text.h"

#include <QTimer>

namespace {

// The task passed as `context` makes singleShot drop the call if that object is deleted before the
// delay ends, which is how deleting a task also cancels its pending wait.
void timerWait(QObject* context, std::chrono::milliseconds delay, std::function<void()> then) {
    QTimer::singleShot(delay, context, std::move(then));
}

// Signed out yields nullopt, so accountChanged treats signing out and signing in alike as a change
// of id.
std::optional<QString> accountID(const CommunityAccountStore& account) {
    if (!account.account()) return std::nullopt;
    return account.account()->id;
}

}  // namespace

// m_accountID and m_panelMode start from the store's current state, so the first changed signal
// acts only on real differences; accountPanelMode reads only m_account, which is initialized
// before them.
CommunityPageState::CommunityPageState(CommunityAccountStore& account, CommunityMessageStore* board,
                                       UserDefaults& defaults, CommunityPageWait wait, QObject* parent)
    : QObject(parent),
      m_account(account),
      m_board(board),
      m_signInForm(new CommunitySignInForm(account, defaults, this)),
      m_wait(wait ? std::move(wait) : CommunityPageWait(timerWait)),
      m_accountID(accountID(account)),
      m_panelMode(accountPanelMode()) {
    // `board` must be non-null, as it is dereferenced here. Reparenting it makes the page delete
    // it, and m_board is a QPointer so callbacks can test it afterwards.
    board->setParent(this);
    connect(&m_account, &CommunityAccountStore::changed, this, &CommunityPageState::accountChanged);
    // A new status can change which gift cards exist, so the chosen card is checked again.
    connect(&m_account, &CommunityAccountStore::shuihuStatusChanged, this, &CommunityPageState::syncSelectedGiftCard);
}

CommunityPageState::~CommunityPageState() = default;

CommunityAccountPanelMode CommunityPageState::accountPanelMode() const {
    // Restoring is tested first, so it wins even when isSignedIn is also true.
    if (m_account.isRestoring()) return CommunityAccountPanelMode::restoring;
    if (m_account.isSignedIn()) return CommunityAccountPanelMode::signedIn;
    return CommunityAccountPanelMode::signedOut;
}

// The change handlers: a new account id refills the profile fields and
// restarts the signed-in task; showing the sign-in form again empties it.
void CommunityPageState::accountChanged() {
    // The form is reset only on the step into signedOut, not on every signal while signed out, so
    // later account signals do not wipe what the user is typing.
    const CommunityAccountPanelMode mode = accountPanelMode();
    if (mode != m_panelMode) {
        m_panelMode = mode;
        if (mode == CommunityAccountPanelMode::signedOut) m_signInForm->reset();
    }
    const std::optional<QString> id = accountID(m_account);
    // Signals that leave the id unchanged keep the profile fields as edited; only a different
    // account, or none, overwrites them.
    if (id == m_accountID) return;
    m_accountID = id;
    syncProfileDraft();
    // When hidden there is nothing to restart; appear starts the task itself.
    if (m_isShown) restartSignedInTask();
}

void CommunityPageState::appear() {
    // A second appear returns here, so tasks are not duplicated.
    if (m_isShown) return;
    m_isShown = true;
    // Deleting a page task still pending from an earlier show cancels its remaining steps;
    // deleting a null pointer does nothing.
    delete m_pageTask;
    auto* task = new QObject(this);
    m_pageTask = task;
    QPointer<CommunityPageState> self(this);
    // Leaderboard, then discussion, then the profile fields, each step only if both the page and
    // this task still exist, so disappear between steps stops the chain.
    m_account.refreshLeaderboard([self, task = QPointer<QObject>(task)] {
        if (!self || !task) return;
        self->m_board->refresh([self, task] {
            if (!self || !task) return;
            self->syncProfileDraft();
            // The task deletes itself when done, which nulls m_pageTask.
            delete task.data();
        });
    });
    restartSignedInTask();
}

void CommunityPageState::disappear() {
    m_isShown = false;
    delete m_pageTask;
    // This nulls m_signedInTask, so isPollingGiftHistory turns false and the pending 15 s wait,
    // whose context is that task, is dropped. refreshAll chains are not affected.
    delete m_signedInTask;
}

// Stays true from a restart until disappear, sign-out or the next restart; the loop never ends by
// itself.
bool CommunityPageState::isPollingGiftHistory() const { return !m_signedInTask.isNull(); }

void CommunityPageState::restartSignedInTask() {
    // The old task is deleted before the sign-in check, so signing out ends the loop and leaves no
    // task.
    delete m_signedInTask;
    if (!m_account.isSignedIn()) return;
    auto* task = new QObject(this);
    m_signedInTask = task;
    QPointer<CommunityPageState> self(this);
    m_account.refreshShuihuStatus([self, task = QPointer<QObject>(task)] {
        // The gift card is synced whenever the page exists, even if the task was cancelled; only
        // the history loop depends on the task.
        if (!self) return;
        self->syncSelectedGiftCard();
        if (task) self->loadGiftHistory(task);
    });
}

void CommunityPageState::loadGiftHistory(QPointer<QObject> task) {
    QPointer<CommunityPageState> self(this);
    // The next wait starts only in the load's callback, so loads never overlap and the interval is
    // measured from the end of each load.
    m_account.refreshGiftHistory([self, task] {
        if (!self || !task) return;
        // The wait belongs to the task: cancelling the task drops it.
        self->m_wait(task, giftHistoryInterval, [self, task] {
            if (self && task) self->loadGiftHistory(task);
        });
    });
}

void CommunityPageState::refreshAll() {
    QPointer<CommunityMessageStore> board = m_board;
    CommunityAccountStore* account = &m_account;
    // No task and no page pointer are captured, so the chain continues after disappear or page
    // deletion. The board is checked because it is deleted with the page.
    m_account.refreshLeaderboard([account, board] {
        account->refreshGiftHistory([board] {
            if (board) board->refresh();
        });
    });
}

// Profile.

void CommunityPageState::setNickname(const QString& nickname) {
    // Setters emit only on a real change, so widgets that write back the value they display do not
    // cause loops.
    if (nickname == m_nickname) return;
    m_nickname = nickname;
    emit changed();
}

void CommunityPageState::setLeaderboardVisible(bool visible) {
    if (visible == m_leaderboardVisible) return;
    m_leaderboardVisible = visible;
    emit changed();
    const auto& account = m_account.account();
    // An account that already has this visibility is not saved again; without an account
    // saveProfile is still tried.
    if (account && account->leaderboardVisible == visible) return;
    saveProfile();
}

// Trimming means a nickname of only spaces cannot be saved.
bool CommunityPageState::canSaveProfile() const { return !m_isSavingProfile && !m_nickname.trimmed().isEmpty(); }

void CommunityPageState::setSavingProfile(bool saving) {
    if (saving == m_isSavingProfile) return;
    m_isSavingProfile = saving;
    emit changed();
}

void CommunityPageState::saveProfile() {
    if (m_isSavingProfile) return;
    const QString nickname = m_nickname.trimmed();
    if (nickname.isEmpty()) return;
    const auto& account = m_account.account();
    // Nothing is sent when the trimmed nickname and visibility already match the account. A save
    // in flight or a blank nickname also returns silently.
    if (account && account->nickname == nickname && account->leaderboardVisible == m_leaderboardVisible) return;
    // The flag stays set until the store calls back, and the callback carries no result, so it
    // clears on failure as on success. If the page is gone there is nothing to clear.
    setSavingProfile(true);
    QPointer<CommunityPageState> self(this);
    m_account.saveProfile(nickname, m_leaderboardVisible, [self] {
        if (self) self->setSavingProfile(false);
    });
}

void CommunityPageState::syncProfileDraft() {
    const auto& account = m_account.account();
    // The nickname is set before visibility on purpose. With an account, visibility equals the
    // account's and saveProfile is skipped. Without one, the nickname is empty, so the saveProfile
    // call from setLeaderboardVisible returns at the blank check.
    setNickname(account ? account->nickname : QString());
    setLeaderboardVisible(account ? account->leaderboardVisible : true);
}

void CommunityPageState::signOut() { m_account.signOut(); }

// Gifts.

void CommunityPageState::setGiftRecipient(const QString& recipient) {
    if (recipient == m_gift.recipient) return;
    m_gift.recipient = recipient;
    emit changed();
}

void CommunityPageState::setGiftType(CommunityGiftType type) {
    if (type == m_gift.type) return;
    m_gift.type = type;
    emit changed();
}

void CommunityPageState::setGiftPoints(const QString& points) {
    if (points == m_gift.points) return;
    m_gift.points = points;
    emit changed();
}

void CommunityPageState::stepGiftPoints(int steps) {
    const QString before = m_gift.points;
    m_gift.stepPoints(steps);
    // Comparing the text before and after means a step that leaves it as it was emits nothing.
    if (m_gift.points != before) emit changed();
}

void CommunityPageState::setSelectedGiftCardID(qint64 cardID) {
    if (cardID == m_gift.selectedCardID) return;
    m_gift.selectedCardID = cardID;
    emit changed();
}

bool CommunityPageState::canSendGift() const {
    return m_gift.canSend(m_account.isSendingGift(), m_account.account(), m_account.shuihuStatus());
}

void CommunityPageState::syncSelectedGiftCard() {
    // syncSelectedCard reports whether it changed anything, so changed is emitted only then.
    if (m_gift.syncSelectedCard(m_account.shuihuStatus())) emit changed();
}

void CommunityPageState::requestGiftConfirmation() {
    // The dialog opens only when the gift can be sent, and a second request while it is open does
    // nothing.
    if (!canSendGift() || m_isConfirmingGift) return;
    m_isConfirmingGift = true;
    emit changed();
}

void CommunityPageState::cancelGiftConfirmation() {
    if (!m_isConfirmingGift) return;
    m_isConfirmingGift = false;
    emit changed();
}

void CommunityPageState::confirmGift() {
    cancelGiftConfirmation();
    // What is sent is fixed now; later edits of the form change nothing.
    const QString recipient = m_gift.trimmedRecipient();
    QPointer<CommunityPageState> self(this);
    CommunityAccountStore* account = &m_account;
    // On failure nothing is cleared, so the form stays as it was for another try. On success the
    // recipient is cleared and the card choice is checked against the status, while type and
    // points stay. The leaderboard refresh goes through the store pointer even if the page is
    // gone.
    auto finished = [self, account](bool sent) {
        if (!sent) return;
        if (self) {
            self->setGiftRecipient(QString());
            self->syncSelectedGiftCard();
        }
        account->refreshLeaderboard();
    };
    if (m_gift.type == CommunityGiftType::card)
        m_account.sendCardGift(recipient, m_gift.selectedCardID, finished);
    else
        m_account.sendPointsGift(recipient, m_gift.parsedPoints(), finished);
}

void CommunityPageState::dismissGiftNotice() { m_account.clearReceivedGiftNotice(); }

// Discussion.

void CommunityPageState::setDraft(const QString& draft) {
    // Capping is by graphemes, so a composed character is never split. The comparison is made
    // after capping, so a paste that caps to the current draft emits nothing.
    const QString capped = leadingGraphemes(draft, CommunityMessageStore::maximumPostLength);
    if (capped == m_draft) return;
    m_draft = capped;
    emit changed();
}

QString CommunityPageState::draftCounterText() const {
    // Counts graphemes, the same unit setDraft caps in.
    return QString::number(graphemeCount(m_draft)) + QStringLiteral("/200 · 3 积分 / 3 points");
}

bool CommunityPageState::canPost() const { return !m_draft.trimmed().isEmpty() && !m_board->isPosting(); }

void CommunityPageState::postDraft() {
    QPointer<CommunityPageState> self(this);
    CommunityAccountStore* account = &m_account;
    // The untrimmed draft is sent. Only a successful post clears it, and any edits typed while it
    // was posting go too; on failure the draft stays.
    m_board->post(m_draft, [self, account](bool posted) {
        if (!posted) return;
        if (self) self->setDraft(QString());
        account->refreshLeaderboard();
    });
}

void CommunityPageState::report(const CommunityMessage& message, CommunityReportReason reason) {
    m_board->report(message, reason);
}

void CommunityPageState::blockAuthor(const QString& authorKey) { m_board->blockAuthor(authorKey); }
