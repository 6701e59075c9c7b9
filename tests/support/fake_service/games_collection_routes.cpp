/*
 * Serves the card-collection endpoints of the fake points service for the "anime" and "drama"
 * kinds: a GET returns the caller's collection status and a POST draws one card for points. Each
 * account and kind has a FakeCardCollection in the games extension of the shared FakePointsState,
 * keyed "accountId/kind". Its draw count starts again whenever the state's day key changes. A draw
 * checks the daily limit before the balance. It then takes a queued scripted card, or a random one
 * when none is queued, books the cost, and pays the completion reward once.
 */
#include "support/fake_service/fake_points_service.h"
#include "support/fake_service/games_routes.h"
#include "support/fake_service/games_state.h"

#include <QJsonArray>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// Searches linearly and gives 0 for a card never drawn, which is how draw tells a new card.
qint64 copiesOf(const FakeCardCollection& collection, qint64 cardId) {
    for (const auto& [id, copies] : collection.cards)
        if (id == cardId)
            return copies;
    return 0;
}

// Keeps cards in order of first copy: a known id gains a copy in place, while an unknown id is
// appended with one copy.
void addCopy(FakeCardCollection& collection, qint64 cardId) {
    for (auto& [id, copies] : collection.cards)
        if (id == cardId) {
            ++copies;
            return;
        }
    collection.cards.append({cardId, 1});
}

// The hash's operator[] creates an empty collection on first use. On a new day only drawsUsed
// starts again; cards and rewardClaimed carry over.
FakeCardCollection& collectionOf(FakePointsState& state, const FakeAccount& account, const QString& kind) {
    FakeCardCollection& collection = state.extension<FakeGamesState>().collections[account.id + '/' + kind];
    if (collection.dayKey != state.dayKey()) {
        collection.dayKey = state.dayKey();
        collection.drawsUsed = 0;
    }
    return collection;
}

// drawsRemaining never goes below zero; with a limit of 5 and 3 draws used it reports 2.
QJsonObject collectionStatus(FakePointsState& state, const FakeAccount& account, const QString& kind) {
    const FakeGamesState::Rules& rules = state.extension<FakeGamesState>().rules;
    const FakeCardCollection& collection = collectionOf(state, account, kind);
    QJsonArray owned;
    qint64 totalCopies = 0;
    for (const auto& [id, copies] : collection.cards) {
        owned.append(QJsonObject{{"cardId", id}, {"copies", copies}});
        totalCopies += copies;
    }
    return {{"pointsBalance", account.pointsBalance},
            {"drawsUsed", collection.drawsUsed},
            {"dailyLimit", rules.drawDailyLimit},
            {"drawsRemaining", std::max<qint64>(0, rules.drawDailyLimit - collection.drawsUsed)},
            {"dayKey", collection.dayKey},
            {"resetsAt", state.dayResetsAt().toMSecsSinceEpoch()},
            {"uniqueCount", collection.cards.size()},
            {"totalCopies", totalCopies},
            {"collection", owned},
            {"drawCost", rules.drawCost},
            {"totalCards", rules.collectionSize},
            {"rewardClaimed", collection.rewardClaimed}};
}

FakeHttpResponse draw(FakePointsState& state, FakeAccount& account, const QString& kind) {
    FakeGamesState& games = state.extension<FakeGamesState>();
    FakeCardCollection& collection = collectionOf(state, account, kind);
    // The limit is checked before the balance, so an account that is both out of draws and short
    // of points gets 429.
    if (collection.drawsUsed >= games.rules.drawDailyLimit)
        return FakeHttpResponse::error(429, QStringLiteral("daily_draw_limit"));
    if (account.pointsBalance < games.rules.drawCost)
        return FakeHttpResponse::error(402, QStringLiteral("insufficient_points"));
    // bounded's upper end is exclusive, so with collectionSize 12 a random id lies in 1 to 12.
    // Scripted ids are taken from the front and are not range-checked.
    const qint64 cardId = games.scriptedCards.isEmpty()
                              ? QRandomGenerator::global()->bounded(qint64(1), games.rules.collectionSize + 1)
                              : games.scriptedCards.takeFirst();
    // Read before addCopy, since afterwards every drawn card has at least one copy.
    const bool isNew = copiesOf(collection, cardId) == 0;
    state.book(account, "card_draw_" + kind, -games.rules.drawCost, std::nullopt, cardId);
    ++collection.drawsUsed;
    addCopy(collection, cardId);
    // Compares the count of distinct ids with collectionSize. rewardClaimed makes this pay once
    // per account and kind, however many later draws follow.
    const bool rewarded = !collection.rewardClaimed && collection.cards.size() >= games.rules.collectionSize;
    if (rewarded) {
        collection.rewardClaimed = true;
        state.book(account, "card_reward_" + kind, games.rules.collectionReward);
    }
    // Built after booking and adding the card, so the balance, counts and collection already
    // include this draw.
    QJsonObject result = collectionStatus(state, account, kind);
    result.insert("cardId", cardId);
    result.insert("isNew", isNew);
    result.insert("copies", copiesOf(collection, cardId));
    result.insert("cost", games.rules.drawCost);
    result.insert("rewardGranted", rewarded);
    result.insert("rewardAmount", rewarded ? games.rules.collectionReward : 0);
    return FakePointsService::ok({{"draw", result}});
}

} // namespace

void installCollectionRoutes(FakePointsService& service) {
    using Auth = FakeRouteContract::Auth;
    FakePointsState& state = service.state();
    // Each kind gets its own GET and POST route. Each handler captures the state by reference and
    // the kind by value.
    for (const char* raw : {"anime", "drama"}) {
        const QString kind = QString::fromLatin1(raw);
        service.route("GET", "points/" + kind, {Auth::required, false, std::nullopt}, [&state, kind](FakeServiceCall& c) {
            return FakePointsService::ok({{"cards", collectionStatus(state, *c.account, kind)}});
        });
        service.route("POST", "points/" + kind + "/draw", {Auth::required, true, std::nullopt},
                      [&state, kind](FakeServiceCall& c) { return draw(state, *c.account, kind); });
    }
}

void installGameRoutes(FakePointsService& service) {
    installSpiderRoutes(service);
    installCollectionRoutes(service);
}
