#include "games/hub/game_hub_store.h"

#include "community/service/community_account_store.h"

#include <QJsonObject>

// The spider actions. A start, deal or undo is one request whose reply is
// applied; `isSyncing` covers it from just before the request until its
// reply or recovery has been applied. A move is checked by the local rules,
// shown at once and queued; the move synchroniser sends the queue one move
// at a time, applies each reply and lays the moves still queued on top of
// the service's game. Board input stays open while only moves are sent.

namespace {

const QString kMovePath = QStringLiteral("points/spider/move");
const QString kDealPath = QStringLiteral("points/spider/deal");
const QString kUndoPath = QStringLiteral("points/spider/undo");
// Where starts, deals and undos follow one another, for requests whose
// outcome is unknown.
const QString kSpiderChannel = QStringLiteral("spider");

} // namespace

QString DunmereGameHubStore::dailyWinLimitNotice() const {
    return QStringLiteral("今天已赢满 %1 局，请明天再玩 / Daily win limit reached").arg(m_dailyWinLimit);
}

void DunmereGameHubStore::finishCelebration(const QUuid& id) {
    if (m_victoryCelebrationID == id) setVictoryCelebrationID(std::nullopt);
}

void DunmereGameHubStore::replaceCurrentGame(const SpiderGame& game) {
    if (!m_progress || !m_progress->savedGame) return;
    PlayerProgress progress = *m_progress;
    progress.savedGame->game = game;
    setProgress(std::move(progress));
}

// MARK: - Start, deal, undo

void DunmereGameHubStore::startNewGame(std::function<void()> done) {
    if (m_isSyncing) return finishLater(std::move(done));
    if (!m_isServerEconomyReady) {
        refuse(incompatibleEconomyNotice());
    } else if (m_dailyWinsRemaining < 1) {
        refuse(dailyWinLimitNotice());
    } else if (pointsBalance() < m_selectedStake) {
        refuse(QStringLiteral("积分不足：开始一局需要 %1 积分").arg(m_selectedStake));
    } else if (const std::optional<QString> token = sessionToken()) {
        const qint64 stake = m_selectedStake;
        return runSpiderAction(
            *token, QStringLiteral("start/%1/").arg(stake) + m_spiderStateMark,
            [this, stake](const QString& token, const QString& requestID,
                          KestovaGameCompletion<KestovaSpiderResponse> reply) {
                m_api->startSpider(stake, token, requestID, this, std::move(reply));
            },
            [this](const KestovaSpiderResponse& reply) {
                applySpiderStatus(reply.spider);
                setSelection(std::nullopt);
                setVictoryCelebrationID(std::nullopt);
                const qint64 charge = reply.action ? reply.action->cost : m_selectedStake;
                announce(QStringLiteral("新牌局已开始，Kestova 账号扣除 %1 积分").arg(charge), SoundEffect::deal);
            },
            std::move(done));
    }
    finishLater(std::move(done));
}

void DunmereGameHubStore::deal(std::function<void()> done) {
    const std::optional<SpiderGame> game = currentGame();
    const std::optional<QString> token = sessionToken();
    if (!m_isServerEconomyReady) {
        refuse(incompatibleEconomyNotice());
    } else if (!canDeal() || !game) {
        refuse(QStringLiteral("有空列或牌库已用完，当前不能发牌"));
    } else if (token) {
        return runSpiderAction(
            *token, QStringLiteral("deal/") + m_spiderStateMark, heldGameAction(kDealPath, game->id),
            [this](const KestovaSpiderResponse& reply) {
                applyServerResult(reply, QStringLiteral("已发下一排"), SoundEffect::deal);
            },
            std::move(done));
    }
    finishLater(std::move(done));
}

void DunmereGameHubStore::undo(std::function<void()> done) {
    const std::optional<SpiderGame> game = currentGame();
    const std::optional<QString> token = sessionToken();
    if (!m_isServerEconomyReady) {
        refuse(incompatibleEconomyNotice());
    } else if (m_isSyncing || !game) {
        // Busy, or nothing to take back: the page shows the button disabled.
    } else if (const qint64 cost = m_activeStake.value_or(m_selectedStake); pointsBalance() < cost) {
        refuse(QStringLiteral("积分不足：撤销需要 %1 积分").arg(cost));
    } else if (!canUndo()) {
        refuse(QStringLiteral("当前没有可以撤销的操作"));
    } else if (token) {
        return runSpiderAction(
            *token, QStringLiteral("undo/") + m_spiderStateMark, heldGameAction(kUndoPath, game->id),
            [this](const KestovaSpiderResponse& reply) {
                applySpiderStatus(reply.spider);
                setSelection(std::nullopt);
                const qint64 charge = reply.action ? reply.action->cost : m_activeStake.value_or(m_selectedStake);
                announce(QStringLiteral("已撤销上一步，Kestova 账号扣除 %1 积分").arg(charge), SoundEffect::undo);
            },
            std::move(done));
    }
    finishLater(std::move(done));
}

DunmereGameHubStore::SpiderRequest DunmereGameHubStore::heldGameAction(const QString& path, const QString& gameID) {
    return [this, path, gameID](const QString& token, const QString& requestID,
                                KestovaGameCompletion<KestovaSpiderResponse> reply) {
        m_api->spiderAction(path, {}, gameID, token, requestID, this, std::move(reply));
    };
}

void DunmereGameHubStore::runSpiderAction(const QString& token, const QString& action, const SpiderRequest& send,
                                          std::function<void(const KestovaSpiderResponse&)> apply,
                                          std::function<void()> done) {
    setIsSyncing(true);
    const Ticket sent = ticket(token);
    const QString accountID = m_activeAccountID.value_or(QString());
    const QString requestID = m_accountStore.pendingRequests().requestID(accountID, kSpiderChannel, action);
    send(token, requestID, [this, sent, apply, done, accountID, requestID](KestovaGameResult<KestovaSpiderResponse> result) {
        const auto finish = [this, done] {
            setIsSyncing(false);
            if (done) done();
        };
        // A reply for a binding that has ended leaves the outcome unknown.
        if (!isCurrent(sent)) return finish();
        const auto* error = std::get_if<KestovaGameAPIError>(&result);
        if (!error || !error->leavesOutcomeUnknown())
            m_accountStore.pendingRequests().settle(accountID, kSpiderChannel, requestID);
        if (error) return recoverFromSpiderActionError(*error, sent, finish);
        apply(std::get<KestovaSpiderResponse>(result));
        finish();
    });
}

void DunmereGameHubStore::applyServerResult(const KestovaSpiderResponse& reply, const QString& message,
                                            SoundEffect effect) {
    applySpiderStatus(reply.spider);
    setSelection(std::nullopt);
    if (reply.action && reply.action->won.value_or(false))
        announceVictory(*reply.action);
    else
        announce(message, effect);
}

void DunmereGameHubStore::announceVictory(const KestovaSpiderAction& action) {
    setSelection(std::nullopt);
    setNotice(QStringLiteral("恭喜通关！Kestova 账号奖励 %1 积分").arg(action.reward));
    setVictoryCelebrationID(QUuid::createUuid());
    m_sounds.play(SoundEffect::victory);
}

void DunmereGameHubStore::recoverFromSpiderActionError(const KestovaGameAPIError& error, const Ticket& sent,
                                                       std::function<void()> then) {
    const QString message = errorMessage(error);
    if (error.kind == KestovaGameAPIError::Kind::sessionExpired) {
        m_accountStore.signOut();
        resetSpiderState();
        return then();
    }
    // The board goes back to the service's game; when that fetch fails too,
    // the state stays as it was and the first failure is still shown. A
    // request that may have been carried out says so while the game is read.
    const bool unknown = error.leavesOutcomeUnknown();
    if (unknown) refuse(QString::fromUtf8(unknownOutcomeText));
    m_api->spiderStatus(sent.token, this,
                        [this, sent, message, unknown, then](KestovaGameResult<KestovaSpiderResponse> result) {
        if (isCurrent(sent)) {
            if (const auto* reply = std::get_if<KestovaSpiderResponse>(&result)) applySpiderStatus(reply->spider);
            if (!unknown) refuse(message);
        }
        then();
    });
}

// MARK: - Board input

bool DunmereGameHubStore::isBoardInputOpen() const {
    return m_isServerEconomyReady && (!m_isSyncing || m_isSynchronizingSpiderMoves);
}

void DunmereGameHubStore::tapCard(int column, int cardIndex) {
    const std::optional<SpiderGame> game = currentGame();
    if (!isBoardInputOpen() || !game || column < 0 || column >= game->columns.size()) {
        if (!m_isServerEconomyReady) refuse(incompatibleEconomyNotice());
        return;
    }
    if (m_selection) {
        if (m_selection->column != column) return moveSelection(column);
        if (m_selection->cardIndex == cardIndex) return setSelection(std::nullopt);
    }
    if (canPickUp(game->columns[column], cardIndex)) {
        setSelection(CardSelection{column, cardIndex});
        announce(QStringLiteral("已选中牌组，请点击目标列"), SoundEffect::select);
    } else {
        refuse(QStringLiteral("只能整体移动同花色、连续递减的牌组"));
    }
}

void DunmereGameHubStore::selectRun(int column, int cardIndex) {
    const std::optional<SpiderGame> game = currentGame();
    if (!isBoardInputOpen() || !game || column < 0 || column >= game->columns.size()) return;
    if (canPickUp(game->columns[column], cardIndex)) setSelection(CardSelection{column, cardIndex});
}

void DunmereGameHubStore::moveSelection(int destination) {
    const std::optional<SpiderGame> game = currentGame();
    if (!isBoardInputOpen() || !m_selection || !game) {
        if (!m_isServerEconomyReady) refuse(incompatibleEconomyNotice());
        return;
    }
    const int source = m_selection->column;
    const int cardIndex = m_selection->cardIndex;
    const qsizetype columns = game->columns.size();
    const auto fits = [&] {
        if (source == destination || source < 0 || destination < 0 || source >= columns || destination >= columns)
            return false;
        const SpiderColumn& from = game->columns[source];
        if (!canPickUp(from, cardIndex)) return false;
        const SpiderColumn& to = game->columns[destination];
        return to.isEmpty() || (to.last().isFaceUp && to.last().rank == from[cardIndex].rank + 1);
    };
    if (!fits()) return refuse(QStringLiteral("目标列顶牌必须比所选牌大一级"));

    const SpiderMoveCommand command{game->id, source, cardIndex, destination};
    // A card the move exposes stays face down until the service's game shows it.
    auto moved = game->replay({command});
    if (!std::holds_alternative<SpiderGame>(moved)) return refuse(QStringLiteral("这组牌暂时无法移动，请重试"));

    setSelection(std::nullopt);
    replaceCurrentGame(std::get<SpiderGame>(moved));
    m_pendingSpiderMoves.append(command);
    setNotice(std::nullopt);
    m_sounds.play(SoundEffect::move);
    startMoveSynchronizerIfNeeded();
}

// MARK: - Move synchroniser

void DunmereGameHubStore::startMoveSynchronizerIfNeeded() {
    if (m_isSynchronizingSpiderMoves || m_pendingSpiderMoves.isEmpty()) return;
    m_isSynchronizingSpiderMoves = true;
    setIsSyncing(true);
    moveSynchronizer();
}

void DunmereGameHubStore::stopMoveSynchronizer() {
    m_isSynchronizingSpiderMoves = false;
    setIsSyncing(false);
}

void DunmereGameHubStore::moveSynchronizer() {
    const std::optional<QString> token = sessionToken();
    if (!m_isServerEconomyReady || !token) {
        m_pendingSpiderMoves.clear();
        return stopMoveSynchronizer();
    }
    if (m_pendingSpiderMoves.isEmpty()) return stopMoveSynchronizer();
    sendHeadMove(ticket(*token));
}

// Sends the head of the queue; it stays there until its reply is applied,
// and moves made meanwhile queue up behind it.
void DunmereGameHubStore::sendHeadMove(const Ticket& sent) {
    const SpiderMoveCommand command = m_pendingSpiderMoves.first();
    const QJsonObject body{{"fromColumn", command.source},
                           {"cardIndex", command.cardIndex},
                           {"toColumn", command.destination}};
    // A move changes no points: each is sent with a request id of its own.
    m_api->spiderAction(kMovePath, body, command.gameID, sent.token, KestovaGameAPIClient::newRequestID(), this,
                        [this, sent, command](KestovaGameResult<KestovaSpiderResponse> result) {
                            if (!isCurrent(sent)) {
                                // Sent for a session that has ended: the moves behind it go too.
                                m_pendingSpiderMoves.clear();
                                return stopMoveSynchronizer();
                            }
                            if (const auto* error = std::get_if<KestovaGameAPIError>(&result)) {
                                // A refused move abandons every move queued behind it.
                                m_pendingSpiderMoves.clear();
                                m_isSynchronizingSpiderMoves = false;
                                return recoverFromSpiderActionError(*error, sent,
                                                                    [this] { stopMoveSynchronizer(); });
                            }
                            // The queue was replaced meanwhile: this reply is not ours to apply.
                            if (m_pendingSpiderMoves.isEmpty() || m_pendingSpiderMoves.first() != command)
                                return stopMoveSynchronizer();
                            m_pendingSpiderMoves.removeFirst();
                            const KestovaSpiderResponse& reply = std::get<KestovaSpiderResponse>(result);
                            if (!reconcile(reply)) {
                                m_pendingSpiderMoves.clear();
                                setSelection(std::nullopt);
                                refuse(resyncedNotice());
                                return stopMoveSynchronizer();
                            }
                            if (reply.action && reply.action->won.value_or(false)) announceVictory(*reply.action);
                            if (m_pendingSpiderMoves.isEmpty()) return stopMoveSynchronizer();
                            sendHeadMove(sent);
                        });
}

bool DunmereGameHubStore::reconcile(const KestovaSpiderResponse& reply) {
    const std::optional<SpiderGame> local = currentGame();
    applySpiderStatus(reply.spider);
    const std::optional<SpiderGame> server = currentGame();
    if (!m_pendingSpiderMoves.isEmpty()) {
        if (!server) return false;
        auto replayed = server->replay(m_pendingSpiderMoves);
        if (!std::holds_alternative<SpiderGame>(replayed)) return false;
        const SpiderGame& expected = std::get<SpiderGame>(replayed);
        // Keeping the local game where the boards agree keeps what the
        // comparison leaves out (card ids, the stock, the start time).
        replaceCurrentGame(local && sameBoard(*local, expected) ? *local : expected);
        return true;
    }
    if (local && server && sameBoard(*local, *server)) replaceCurrentGame(*local);
    return true;
}
