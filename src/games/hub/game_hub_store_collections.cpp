#include "games/hub/game_hub_store.h"

#include "community/service/community_account_store.h"

// The anime and drama card collections. The service owns them; the store
// fetches and applies their statuses, draws with its own refusals first, and
// keeps the last status of each account and kind in the settings cache, from
// which binding an account restores both at once. One collection request at
// a time across both kinds; the kind shuihu is served by the account store.

namespace {

// Where one collection's draws follow one another, for requests whose
// outcome is unknown.
QString drawChannel(CardCollectionKind kind) {
    return QStringLiteral("kestova-") + cardCollectionKindRawValue(kind) + QStringLiteral("-draw");
}

}  // namespace

void DunmereGameHubStore::setStatus(CardCollectionKind kind, std::optional<CardCollectionStatus> status) {
    if (kind == CardCollectionKind::anime)
        publish(m_animeStatus, std::move(status), &DunmereGameHubStore::animeStatusChanged);
    else if (kind == CardCollectionKind::drama)
        publish(m_dramaStatus, std::move(status), &DunmereGameHubStore::dramaStatusChanged);
}

void DunmereGameHubStore::applyCollectionStatus(const CardCollectionStatus& status, CardCollectionKind kind) {
    if (kind == CardCollectionKind::shuihu) return;
    setStatus(kind, status);
    setPointsBalance(status.pointsBalance);
    if (const std::optional<CommunityAccount>& account = m_accountStore.account())
        m_collectionCache.save(status, kind, account->id);
}

void DunmereGameHubStore::loadCachedCollections() {
    const std::optional<CommunityAccount>& account = m_accountStore.account();
    if (!account) return;
    for (CardCollectionKind kind : {CardCollectionKind::anime, CardCollectionKind::drama})
        setStatus(kind, m_collectionCache.load(kind, account->id));
}

void DunmereGameHubStore::loadCollection(CardCollectionKind kind, std::function<void()> done) {
    if (kind == CardCollectionKind::shuihu || !bindActiveAccount()) return finishLater(std::move(done));
    refreshCollection(kind, std::move(done));
}

void DunmereGameHubStore::refreshCollection(CardCollectionKind kind, std::function<void()> done) {
    if (kind == CardCollectionKind::shuihu || !bindActiveAccount()) return finishLater(std::move(done));
    const std::optional<QString> token = sessionToken();
    if (!token || isCollectionBusy()) return finishLater(std::move(done));

    publish(m_syncingCollectionKind, std::optional(kind), &DunmereGameHubStore::syncingCollectionKindChanged);
    const Ticket sent = ticket(*token);
    m_api->collectionStatus(kind, *token, this, [this, kind, sent, done](KestovaGameResult<CardCollectionStatus> result) {
        if (isCurrent(sent)) {
            if (const auto* error = std::get_if<KestovaGameAPIError>(&result))
                handleSpiderError(*error);
            else
                applyCollectionStatus(std::get<CardCollectionStatus>(result), kind);
        }
        publish(m_syncingCollectionKind, std::optional<CardCollectionKind>(),
                &DunmereGameHubStore::syncingCollectionKindChanged);
        if (done) done();
    });
}

void DunmereGameHubStore::drawCard(CardCollectionKind kind, std::function<void()> done) {
    if (kind == CardCollectionKind::shuihu || !bindActiveAccount()) return finishLater(std::move(done));
    const std::optional<QString> token = sessionToken();
    if (!token || isCollectionBusy()) return finishLater(std::move(done));

    const std::optional<CardCollectionStatus> current = status(kind);
    if (!current || current->drawsRemaining < 1) {
        refuse(QStringLiteral("今天的") + kindName(kind) + QStringLiteral("抽卡次数已用完"));
        return finishLater(std::move(done));
    }
    const qint64 cost = current->drawCost.value_or(CardCollectionStatus::kDefaultDrawCost);
    if (pointsBalance() < cost) {
        refuse(QStringLiteral("积分不足：抽卡需要 %1 积分").arg(cost));
        return finishLater(std::move(done));
    }

    publish(m_drawingKind, std::optional(kind), &DunmereGameHubStore::drawingKindChanged);
    const Ticket sent = ticket(*token);
    // A draw is asked from the day's count of draws: once the status shows
    // one more, the next press is a new draw.
    const QString accountID = m_activeAccountID.value_or(QString());
    const QString channel = drawChannel(kind);
    const QString requestID = m_accountStore.pendingRequests().requestID(
        accountID, channel, current->dayKey + u'/' + QString::number(current->drawsUsed));
    const CardCollectionStatus before = *current;
    m_api->drawCard(kind, *token, requestID, this,
                    [this, kind, sent, before, accountID, channel, requestID, done](KestovaGameResult<CardDrawResult> result) {
        const auto finish = [this, done] {
            publish(m_drawingKind, std::optional<CardCollectionKind>(), &DunmereGameHubStore::drawingKindChanged);
            if (done) done();
        };
        // A reply for a binding that has ended leaves the outcome unknown.
        if (!isCurrent(sent)) return finish();
        const auto* error = std::get_if<KestovaGameAPIError>(&result);
        if (!error || !error->leavesOutcomeUnknown())
            m_accountStore.pendingRequests().settle(accountID, channel, requestID);
        if (!error) {
            applyDraw(std::get<CardDrawResult>(result), kind);
            return finish();
        }
        if (!error->leavesOutcomeUnknown()) {
            handleSpiderError(*error);
            return finish();
        }
        // The sound waits for what the service's status shows.
        setNotice(QString::fromUtf8(unknownOutcomeText));
        rereadAfterUnknownDraw(kind, sent, before, finish);
    });
}

void DunmereGameHubStore::applyDraw(const CardDrawResult& draw, CardCollectionKind kind) {
    QHash<CardCollectionKind, CardDrawResult> draws = m_recentDraws;
    draws.insert(kind, draw);
    publish(m_recentDraws, std::move(draws), &DunmereGameHubStore::recentDrawsChanged);
    applyCollectionStatus(draw.status, kind);
    const QString notice = draw.rewardGranted
                               ? QStringLiteral("抽到%1新卡并获得集齐奖励 %2 积分").arg(kindName(kind)).arg(draw.rewardAmount)
                               : QStringLiteral("已同步本次%1抽卡").arg(kindName(kind));
    announce(notice, draw.isNew ? SoundEffect::victory : SoundEffect::deal);
}

void DunmereGameHubStore::rereadAfterUnknownDraw(CardCollectionKind kind, const Ticket& sent,
                                                 const CardCollectionStatus& before, std::function<void()> finish) {
    m_api->collectionStatus(kind, sent.token, this,
                            [this, kind, sent, before, finish](KestovaGameResult<CardCollectionStatus> result) {
        if (!isCurrent(sent)) return finish();
        const auto* after = std::get_if<CardCollectionStatus>(&result);
        if (!after) {
            m_sounds.play(SoundEffect::error);
            return finish();
        }
        const std::optional<CardOwnership> card = cardAddedByOneDraw(
            before.dayKey, before.drawsUsed, before.collection, after->dayKey, after->drawsUsed, after->collection);
        if (!card) {
            // The notice stays: the service shows no draw (yet); drawing again
            // sends the same request.
            applyCollectionStatus(*after, kind);
            m_sounds.play(SoundEffect::error);
            return finish();
        }
        // The status shows the draw: it is shown as its reply would have been.
        CardDrawResult draw;
        draw.cardId = card->cardId;
        draw.copies = card->copies;
        draw.isNew = card->copies == 1;
        draw.cost = before.drawCost.value_or(CardCollectionStatus::kDefaultDrawCost);
        draw.status = *after;
        applyDraw(draw, kind);
        finish();
    });
}