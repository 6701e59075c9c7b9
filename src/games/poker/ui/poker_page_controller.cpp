/*
 * Connects the account store and the table engine for the poker page. The constructor forwards
 * both sources' change signals as `changed`. pageShown wires the account and pending-hand
 * reactions once, then runs the account task. That task loads the allowance, restores and syncs,
 * then settles. settlePendingHand sends one hand at a time to the store and writes the answer back
 * into the shared game. Each asynchronous callback checks a QPointer, and the account task also
 * checks its run number, so stale answers are dropped.
 */
#include "games/poker/ui/poker_page_controller.h"

#include "community/service/community_account_store.h"
#include "community/service/community_operation_result.h"
#include "games/poker/poker_game.h"
#include "platform/user_defaults.h"

#include <QPointer>

namespace {

// No account gives nullopt, which compares unequal to every id, so signing in or out counts as a
// key change.
std::optional<QString> accountKey(const CommunityAccountStore& store) {
    if (!store.account()) return std::nullopt;
    return store.account()->id;
}

std::optional<qint64> accountBalance(const CommunityAccountStore& store) {
    if (!store.account()) return std::nullopt;
    return store.account()->pointsBalance;
}

} // namespace

PokerPageController::PokerPageController(CommunityAccountStore& account, std::shared_ptr<PokerGame> game,
                                         qint64 dailyLimitFallback, QObject* parent)
    : QObject(parent), m_account(account), m_game(std::move(game)), m_dailyLimitFallback(dailyLimitFallback) {
    // The page listens only to this signal: any change in the store or the game is passed on as
    // one `changed`.
    connect(&m_account, &CommunityAccountStore::changed, this, &PokerPageController::changed);
    connect(m_game.get(), &PokerGame::changed, this, &PokerPageController::changed);
}

PokerPageController::~PokerPageController() = default;

PokerPageController& PokerPageController::of(QObject& owner, UserDefaults& defaults) {
    // Only direct children are searched, so each owner gets its own controller, and a later call
    // returns the first one made.
    if (auto* existing = owner.findChild<PokerPageController*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new PokerPageController(CommunityAccountStore::shared(), std::make_shared<PokerGame>(defaults), 7500,
                                    &owner);
}

PokerAccountView PokerPageController::accountView() const {
    PokerAccountView view = PokerAccountView::of(m_account);
    // A failure is reported only while no new sync runs, so a retry in progress shows the syncing
    // card instead of the failure.
    view.statusLoadFailed = m_statusLoadFailed && !m_account.isPokerSyncing();
    return view;
}

bool PokerPageController::canDeal() const {
    return pokerCanDeal(accountView(), PokerTableState::of(*m_game));
}

std::optional<PokerGateCard> PokerPageController::gateCard() const {
    return pokerGateCard(accountView());
}

void PokerPageController::loadStatus(std::function<void()> then) {
    // The QPointer guard drops the answer if the controller is gone. Then `then` runs only for a
    // live controller.
    m_account.refreshPokerStatus([self = QPointer(this), then = std::move(then)] {
        if (!self) return;
        // Signed in yet still without a status after the refresh counts as a failed load. Signed
        // out never does.
        self->m_statusLoadFailed = self->m_account.isSignedIn() && !self->m_account.pokerStatus();
        emit self->changed();
        then();
    });
}

double PokerPageController::dailyProgress() const {
    return pokerDailyProgress(m_account.pokerStatus(), m_dailyLimitFallback);
}

bool PokerPageController::canRetrySettlement() const {
    return m_game->pendingSettlement() && !m_settlingHandID;
}

void PokerPageController::pageShown() {
    // The connections are made only once, so showing the page again does not make settlement or
    // account reactions run twice.
    if (!m_started) {
        m_started = true;
        connect(&m_account, &CommunityAccountStore::accountChanged, this, &PokerPageController::accountChanged);
        connect(m_game.get(), &PokerGame::pendingSettlementChanged, this, [this] {
            if (m_game->pendingSettlement()) settlePendingHand();
        });
    }
    // The current id and balance become the baseline, so accountChanged reacts only to later
    // changes. The task itself runs on every show.
    m_taskKey = accountKey(m_account);
    m_seenBalance = accountBalance(m_account);
    runAccountTask();
}

void PokerPageController::accountChanged() {
    const std::optional<QString> key = accountKey(m_account);
    const std::optional<qint64> balance = accountBalance(m_account);
    if (balance != m_seenBalance) {
        m_seenBalance = balance;
        // Signing out makes the balance nullopt, which syncs the table to 0.
        m_game->syncBalance(balance.value_or(0));
    }
    if (key != m_taskKey) {
        m_taskKey = key;
        runAccountTask();
    }
}

void PokerPageController::runAccountTask() {
    // Bumping the counter also cancels the callback of any earlier run, including when this run is
    // for a signed-out user and loads nothing.
    const quint64 run = ++m_taskRun;
    if (!m_account.isSignedIn()) {
        m_game->syncBalance(0);
        return;
    }
    loadStatus([self = QPointer(this), run] {
        // A newer run takes over.
        if (!self || self->m_taskRun != run) return;
        const std::optional<CommunityAccount>& account = self->m_account.account();
        if (!account) return;
        // A hand of this account that the table still holds is already on
        // its way; the journal is read for one the table does not know.
        PokerGame& game = *self->m_game;
        // restorePendingSettlement runs only when the table does not already hold a pending hand
        // for this account.
        if (!(game.pendingSettlement() && game.currentAccountID() == account->id))
            game.restorePendingSettlement(account->id);
        self->m_game->syncBalance(account->pointsBalance);
        // A pending hand found or kept here is sent at once. settlePendingHand ignores the call if
        // a request is already in flight.
        if (self->m_game->pendingSettlement()) self->settlePendingHand();
    });
}

void PokerPageController::syncBalanceWithAccount() {
    m_game->syncBalance(accountBalance(m_account).value_or(0));
}

void PokerPageController::deal() {
    // Both checks are needed: canDeal() checks the points balance, and startHand reads the
    // account's balance and id.
    if (!canDeal() || !m_account.account()) return;
    m_game->startHand(m_account.account()->pointsBalance, m_account.account()->id);
}

void PokerPageController::refreshPoints() {
    // Capturing raw `this` relies on loadStatus skipping `then` once the controller is gone.
    loadStatus([this] { syncBalanceWithAccount(); });
}

void PokerPageController::settlePendingHand() {
    const std::optional<PendingPokerSettlement> pending = m_game->pendingSettlement();
    if (!pending || m_settlingHandID) return;
    // Set before the request starts, so a second trigger in the same moment
    // finds it.
    m_settlingHandID = pending->id;
    // The page sees the request in flight at once, for example to hide the retry, since
    // canRetrySettlement is now false.
    emit changed();
    m_account.settlePokerHand(
        pending->id, pending->requestedDelta,
        [self = QPointer(this), game = m_game](CommunityOperationResult<PokerSettlementReceipt> result) {
            if (result) game->applySettlementReceipt(result.value());
            else game->markSettlementFailed(settlementErrorMessage(result.error()));
            if (!self) return;
            // The flag is cleared only after the game has taken the result, and only on a live
            // controller.
            self->m_settlingHandID.reset();
            emit self->changed();
        });
}

QString PokerPageController::settlementErrorMessage(const CommunityOperationError& error) {
    // A cancelled request maps to the network message. Otherwise the error is read as a service
    // error.
    if (error.isCancellation()) return QStringLiteral("网络连接失败，请重试 / Network error. Please retry.");
    const CommunityServiceError& serviceError = *error.serviceError();
    // Only two server codes get their own text. Every other error, server or not, falls through to
    // the generic retry message.
    if (serviceError.kind() == CommunityServiceError::Kind::server) {
        if (serviceError.code() == QLatin1String("login_required"))
            return QStringLiteral("登录已失效，请重新登录 / Session expired. Please sign in again.");
        if (serviceError.code() == QLatin1String("invalid_hand_delta"))
            return QStringLiteral("牌局数据未通过校验 / Hand result was rejected.");
    }
    return QStringLiteral("结算暂时失败，请重试 / Settlement failed. Please retry.");
}
