/*
 * Keeps the spider game's account-bound state in step with the points service, and exposes the
 * derived flags that the spider and collection pages read. Every published field changes only
 * through publish, which emits the field's own signal and then changed, and stays silent when the
 * value is equal. syncSpider first binds the signed-in account, then reads the spider status,
 * applies it, and on the first sync of each account claims the welcome grant. Each request carries
 * a Ticket (binding counter plus token), so a reply that arrives after a reset or a token change
 * only clears its busy flag.
 */
#include "games/hub/game_hub_store.h"

#include "community/service/community_account_store.h"
#include "community/service/service_base_address.h"
#include "platform/user_defaults.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <limits>

namespace {

// The stake set this client expects; resetSpiderState restores it and applySpiderStatus compares
// the service's offer against it.
const QList<qint64> kStandardStakes{50, 100, 200, 500, 1000};

// a − b, held at the ends of the 64-bit range.
qint64 saturatingDifference(qint64 a, qint64 b) {
    // __builtin_sub_overflow returns true on overflow and leaves the result unusable, so the ends
    // are chosen by hand.
    qint64 result = 0;
    if (!__builtin_sub_overflow(a, b, &result)) return result;
    // Overflow with b negative means a − b went past the top, e.g. max − (−1) gives max; otherwise
    // it went past the bottom and gives min.
    return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

} // namespace

// QPointer turns null if the application object deletes the store, so the next call builds a fresh
// one instead of returning a dangling reference.
DunmereGameHubStore& DunmereGameHubStore::shared() {
    static QPointer<DunmereGameHubStore> instance;
    if (!instance)
        instance = new DunmereGameHubStore(UserDefaults::standard(), std::make_unique<KestovaGameAPIClient>(),
                                           CommunityAccountStore::shared(), SoundEffects::shared(),
                                           QCoreApplication::instance());
    return *instance;
}

// Stake options start as the standard set, so the picker has choices before the first sync.
DunmereGameHubStore::DunmereGameHubStore(UserDefaults& defaults, std::unique_ptr<KestovaGameAPIClient> api,
                                         CommunityAccountStore& accountStore, SoundEffectPlayer& sounds,
                                         QObject* parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_accountStore(accountStore),
      m_sounds(sounds),
      m_collectionCache(defaults),
      m_stakeOptions(kStandardStakes) {
    // The derived state (points, what may be started, undone or dealt) reads the account.
    connect(&m_accountStore, &CommunityAccountStore::accountChanged, this, &DunmereGameHubStore::changed);
}

DunmereGameHubStore::~DunmereGameHubStore() = default;

// MARK: - Small helpers

std::optional<QString> DunmereGameHubStore::sessionToken() const { return m_accountStore.token(); }

// Both must match: a reset bumps the binding, and a sign-out or re-sign-in changes the token,
// either of which marks the reply stale.
bool DunmereGameHubStore::isCurrent(const Ticket& ticket) const {
    return ticket.binding == m_binding && m_accountStore.token() == ticket.token;
}

// These setters go through publish, so setting an equal value emits no signal.
void DunmereGameHubStore::setProgress(std::optional<PlayerProgress> progress) {
    publish(m_progress, std::move(progress), &DunmereGameHubStore::progressChanged);
}

void DunmereGameHubStore::setSelection(std::optional<CardSelection> selection) {
    publish(m_selection, std::move(selection), &DunmereGameHubStore::selectionChanged);
}

void DunmereGameHubStore::setSelectedStake(qint64 stake) {
    publish(m_selectedStake, stake, &DunmereGameHubStore::selectedStakeChanged);
}

void DunmereGameHubStore::setIsSyncing(bool syncing) {
    publish(m_isSyncing, syncing, &DunmereGameHubStore::isSyncingChanged);
}

void DunmereGameHubStore::setNotice(std::optional<QString> notice) {
    publish(m_notice, std::move(notice), &DunmereGameHubStore::noticeChanged);
}

void DunmereGameHubStore::setVictoryCelebrationID(std::optional<QUuid> id) {
    publish(m_victoryCelebrationID, std::move(id), &DunmereGameHubStore::victoryCelebrationIDChanged);
}

void DunmereGameHubStore::announce(const QString& notice, SoundEffect effect) {
    setNotice(notice);
    m_sounds.play(effect);
}

void DunmereGameHubStore::refuse(const QString& notice) { announce(notice, SoundEffect::error); }

// The queued call makes the completion run only after the caller has returned, even on early
// exits; an empty function is dropped.
void DunmereGameHubStore::finishLater(std::function<void()> done) {
    if (!done) return;
    QMetaObject::invokeMethod(this, std::move(done), Qt::QueuedConnection);
}

// MARK: - Notices

QString DunmereGameHubStore::signInNotice() {
    return QStringLiteral("请先登录Kestova账户 / Sign in to your Kestova account");
}

QString DunmereGameHubStore::incompatibleEconomyNotice() {
    return QStringLiteral("线上蜘蛛纸牌积分规则不兼容，已暂停操作 / Spider economy is incompatible");
}

QString DunmereGameHubStore::resyncedNotice() {
    return QStringLiteral("牌局已由服务器校准，请重新操作 / Game resynced");
}

QString DunmereGameHubStore::syncedNotice() const {
    // The host comes from the client's configured base URL, or the built-in service address when
    // none is set.
    const QString host = (m_api->baseURL() ? *m_api->baseURL() : ServiceBaseAddress::builtIn()).host();
    return QStringLiteral("已与 ") + host + QStringLiteral(" 同步 / Synced with ") + host;
}

QString DunmereGameHubStore::kindName(CardCollectionKind kind) {
    return kind == CardCollectionKind::drama ? QStringLiteral("电视剧") : QStringLiteral("动漫");
}

QString DunmereGameHubStore::errorMessage(const KestovaGameAPIError& error) {
    const QString description = error.errorDescription();
    // An error with no description still shows a generic retry message.
    return description.isEmpty() ? QStringLiteral("操作失败，请稍后重试") : description;
}

// MARK: - Derived state

std::optional<SpiderGame> DunmereGameHubStore::currentGame() const {
    if (!m_progress || !m_progress->savedGame) return std::nullopt;
    return m_progress->savedGame->game;
}

// While signed in, the account's balance wins over progress, which is only the fallback (0 when
// there is none).
qint64 DunmereGameHubStore::pointsBalance() const {
    if (m_accountStore.isSignedIn()) return m_accountStore.account()->pointsBalance;
    return m_progress ? m_progress->points : 0;
}

bool DunmereGameHubStore::canChooseStake() const {
    const std::optional<SpiderGame> game = currentGame();
    // A stake can be picked only while no game is open or the open one is won.
    return !game || game->isWon;
}

bool DunmereGameHubStore::isCollectionBusy() const {
    return m_drawingKind.has_value() || m_syncingCollectionKind.has_value();
}

bool DunmereGameHubStore::canStartNewGame() const {
    // Example: with a balance of 80 and a stake of 100 this is false, even when the economy is
    // ready and daily wins remain.
    return m_isServerEconomyReady && !m_isSyncing && m_dailyWinsRemaining >= 1 && pointsBalance() >= m_selectedStake;
}

bool DunmereGameHubStore::canUndo() const {
    if (!m_progress || !m_progress->savedGame || !m_isServerEconomyReady || m_isSyncing) return false;
    const SavedGame& saved = *m_progress->savedGame;
    // An undo is charged at the game's active stake, or the selected stake when no game stake is
    // known, so the balance must cover it.
    return !saved.game.isWon && !saved.undoHistory.isEmpty() &&
           pointsBalance() >= m_activeStake.value_or(m_selectedStake);
}

bool DunmereGameHubStore::canDeal() const {
    const std::optional<SpiderGame> game = currentGame();
    // A deal needs at least ten cards left in stock and no empty column.
    if (!game || !m_isServerEconomyReady || m_isSyncing || game->isWon || game->stock.size() < 10) return false;
    return std::none_of(game->columns.begin(), game->columns.end(),
                        [](const SpiderColumn& column) { return column.isEmpty(); });
}

std::optional<CardCollectionStatus> DunmereGameHubStore::status(CardCollectionKind kind) const {
    switch (kind) {
    case CardCollectionKind::anime: return m_animeStatus;
    case CardCollectionKind::drama: return m_dramaStatus;
    // shuihu has no tracked status and falls through to nullopt.
    case CardCollectionKind::shuihu: break;
    }
    return std::nullopt;
}

std::optional<CardDrawResult> DunmereGameHubStore::recentDraw(CardCollectionKind kind) const {
    const auto it = m_recentDraws.constFind(kind);
    if (it == m_recentDraws.constEnd()) return std::nullopt;
    return *it;
}

// MARK: - Account binding

bool DunmereGameHubStore::bindActiveAccount() {
    const std::optional<CommunityAccount>& account = m_accountStore.account();
    if (account && m_accountStore.token()) {
        // Same account as already bound: the state is kept, with no reset or reload.
        if (m_activeAccountID == account->id) return true;
        resetSpiderState();
        m_activeAccountID = account->id;
        // Seeds progress from the account's balance with zero games and no saved game, until a
        // sync replaces it.
        setProgress(PlayerProgress{account->pointsBalance, 0, 0, std::nullopt});
        loadCachedCollections();
        return true;
    }
    // No account or no token: all account-bound state is cleared and the sign-in notice is shown.
    resetSpiderState();
    setNotice(signInNotice());
    return false;
}

void DunmereGameHubStore::resetSpiderState() {
    // The counter is bumped first, so every reply already in flight is stale before any field is
    // reset.
    ++m_binding;
    setProgress(std::nullopt);
    setSelection(std::nullopt);
    setVictoryCelebrationID(std::nullopt);
    publish(m_isServerEconomyReady, false, &DunmereGameHubStore::isServerEconomyReadyChanged);
    publish(m_stakeOptions, kStandardStakes, &DunmereGameHubStore::stakeOptionsChanged);
    setSelectedStake(defaultStake);
    publish(m_winMultiplier, requiredWinMultiplier, &DunmereGameHubStore::winMultiplierChanged);
    publish(m_welcomePoints, qint64(1000), &DunmereGameHubStore::welcomePointsChanged);
    publish(m_dailyWins, qint64(0), &DunmereGameHubStore::dailyWinsChanged);
    publish(m_dailyWinLimit, qint64(5), &DunmereGameHubStore::dailyWinLimitChanged);
    publish(m_dailyWinsRemaining, qint64(5), &DunmereGameHubStore::dailyWinsRemainingChanged);
    publish(m_dailyResetsAt, std::optional<QDateTime>(), &DunmereGameHubStore::dailyResetsAtChanged);
    m_activeStake.reset();
    m_activeWinReward.reset();
    m_pendingSpiderMoves.clear();
    m_isSynchronizingSpiderMoves = false;
    setStatus(CardCollectionKind::anime, std::nullopt);
    setStatus(CardCollectionKind::drama, std::nullopt);
    publish(m_recentDraws, QHash<CardCollectionKind, CardDrawResult>(), &DunmereGameHubStore::recentDrawsChanged);
    // Clearing the bound id makes the next bindActiveAccount treat even the same account as new.
    m_activeAccountID.reset();
    m_claimedWelcomeAccountID.reset();
    m_spiderStateMark.clear();
}

void DunmereGameHubStore::setPointsBalance(qint64 balance) {
    if (m_progress) {
        // Progress is copied, changed and republished so that publish can see the difference.
        PlayerProgress progress = *m_progress;
        progress.points = balance;
        setProgress(progress);
    }
    if (m_accountStore.account()) m_accountStore.setPointsBalance(balance);
}

// MARK: - Spider status

void DunmereGameHubStore::syncSpider(std::function<void()> done) {
    // Early exits still call done, through finishLater.
    if (!bindActiveAccount()) return finishLater(std::move(done));
    const std::optional<QString> token = sessionToken();
    // A sync already in flight is not doubled; this caller's done runs without waiting for it.
    if (!token || m_isSyncing) return finishLater(std::move(done));

    setIsSyncing(true);
    const Ticket sent = ticket(*token);
    m_api->spiderStatus(*token, this, [this, sent, done](KestovaGameResult<KestovaSpiderResponse> result) {
        // finish always clears isSyncing, even for stale replies, so the busy flag cannot stay
        // set.
        const auto finish = [this, done] {
            setIsSyncing(false);
            if (done) done();
        };
        if (!isCurrent(sent)) return finish();
        if (const auto* error = std::get_if<KestovaGameAPIError>(&result)) {
            handleSpiderError(*error);
            return finish();
        }
        applySpiderStatus(std::get<KestovaSpiderResponse>(result).spider);
        // An economy that does not match stops here, without claiming the welcome grant.
        if (!m_isServerEconomyReady) {
            setNotice(incompatibleEconomyNotice());
            return finish();
        }
        // The welcome is claimed once per bound account; resetSpiderState clears the mark, so
        // after a reset it is asked for again.
        if (m_claimedWelcomeAccountID == m_activeAccountID) {
            setNotice(syncedNotice());
            return finish();
        }
        // finish is handed on, so isSyncing stays true across the second request.
        claimWelcome(sent, finish);
    });
}

void DunmereGameHubStore::claimWelcome(const Ticket& sent, std::function<void()> finish) {
    m_api->claimSpiderWelcome(sent.token, this, [this, sent, finish](KestovaGameResult<KestovaSpiderResponse> result) {
        // Staleness is checked against the ticket of the original status request.
        if (!isCurrent(sent)) return finish();
        if (const auto* error = std::get_if<KestovaGameAPIError>(&result)) {
            handleSpiderError(*error);
            return finish();
        }
        const KestovaSpiderResponse& reply = std::get<KestovaSpiderResponse>(result);
        applySpiderStatus(reply.spider);
        // Marked as claimed on any successful reply, granted or not; a failure leaves it unmarked
        // and it is retried on the next sync.
        m_claimedWelcomeAccountID = m_activeAccountID;
        if (reply.welcome && reply.welcome->granted)
            setNotice(QStringLiteral("首次进入赠送 %1 积分 / Welcome points granted").arg(reply.welcome->points));
        else
            setNotice(syncedNotice());
        finish();
    });
}

void DunmereGameHubStore::applySpiderStatus(const KestovaSpiderStatus& status) {
    // Without a list from the service, the game cost becomes the only option, which fails the
    // compatibility check below.
    const QList<qint64> options = status.stakeOptions ? *status.stakeOptions : QList<qint64>{status.gameCost};
    publish(m_stakeOptions, options, &DunmereGameHubStore::stakeOptionsChanged);
    publish(m_winMultiplier, status.winMultiplier.value_or(requiredWinMultiplier),
            &DunmereGameHubStore::winMultiplierChanged);
    publish(m_welcomePoints, status.welcomePoints.value_or(1000), &DunmereGameHubStore::welcomePointsChanged);
    // The limit is at least 1 and defaults to 5; wins are clamped to at least 0.
    const qint64 limit = status.dailyWinLimit ? std::max<qint64>(*status.dailyWinLimit, 1) : 5;
    publish(m_dailyWinLimit, limit, &DunmereGameHubStore::dailyWinLimitChanged);
    const qint64 wins = status.dailyWins ? std::max<qint64>(*status.dailyWins, 0) : 0;
    publish(m_dailyWins, wins, &DunmereGameHubStore::dailyWinsChanged);
    // Example: limit 5, wins 7 and no remaining count from the service gives −2, which is clamped
    // to 0.
    const qint64 remaining = status.dailyWinsRemaining.value_or(saturatingDifference(limit, wins));
    publish(m_dailyWinsRemaining, std::max<qint64>(remaining, 0), &DunmereGameHubStore::dailyWinsRemainingChanged);
    std::optional<QDateTime> resetsAt;
    if (status.dailyResetsAt) resetsAt = QDateTime::fromMSecsSinceEpoch(*status.dailyResetsAt, Qt::UTC);
    publish(m_dailyResetsAt, resetsAt, &DunmereGameHubStore::dailyResetsAtChanged);

    // The economy this client was built for: these five stakes, wins paying ten times the stake.
    const QSet<qint64> offered(options.begin(), options.end());
    // The sets are compared, so order and duplicates do not matter: {1000,500,200,100,50} matches,
    // but {50,100} does not.
    const bool compatible = offered == QSet<qint64>(kStandardStakes.begin(), kStandardStakes.end()) &&
                            m_winMultiplier == requiredWinMultiplier;
    publish(m_isServerEconomyReady, compatible, &DunmereGameHubStore::isServerEconomyReadyChanged);

    // A selection still on offer is kept; otherwise the service's default stake is used, then the
    // first option, then 50.
    if (!options.contains(m_selectedStake))
        setSelectedStake(status.defaultStake.value_or(options.isEmpty() ? defaultStake : options.first()));

    std::optional<SavedGame> saved;
    if (status.game) {
        const KestovaSpiderGame& game = *status.game;
        // An open game's stake overrides the picker and becomes the price of each undo; without a
        // stake, the service's undo cost is used.
        m_activeStake = game.stake.value_or(status.undoCost);
        m_activeWinReward = game.winReward.value_or(status.winReward);
        setSelectedStake(*m_activeStake);
        const SpiderGame local = spiderGameFromServer(game);
        // An undo is offered while moves outnumber what undos took back.
        const bool undoable = __int128(game.moves) - 2 * __int128(game.undos) > 0;
        saved = SavedGame{local, undoable ? QList<SpiderGame>{local} : QList<SpiderGame>{}};
    } else {
        m_activeStake.reset();
        m_activeWinReward.reset();
    }
    // The mark reads "<id>@<version>/<gamesPlayed>", or "none/<gamesPlayed>" when no game is open.
    m_spiderStateMark = (status.game ? status.game->id + u'@' + QString::number(status.game->version)
                                     : QStringLiteral("none")) +
                        u'/' + QString::number(status.gamesPlayed);
    setProgress(PlayerProgress{status.pointsBalance, status.gamesPlayed, status.gamesWon, std::move(saved)});
    // The account's balance is kept equal to the service's figure.
    if (m_accountStore.account()) m_accountStore.setPointsBalance(status.pointsBalance);
}

void DunmereGameHubStore::handleSpiderError(const KestovaGameAPIError& error) {
    // An expired session signs out and resets the state without a notice or sound; any other
    // failure shows its message with the error sound.
    if (error.kind == KestovaGameAPIError::Kind::sessionExpired) {
        m_accountStore.signOut();
        resetSpiderState();
        return;
    }
    refuse(errorMessage(error));
}
