#pragma once

#include "community/service/account_store_fixture.h"

#include "games/hub/game_hub_store.h"
#include "support/fake_service/games_state.h"
#include "support/while_serving.h"

#include <QTest>

#include <memory>
#include <utility>

inline void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

// The effects the store asked for, in order.
class RecordingSounds final : public SoundEffectPlayer {
public:
    void play(SoundEffect effect) override { played.append(effect); }
    // What was played since the last call.
    QList<SoundEffect> take() { return std::exchange(played, {}); }

    QList<SoundEffect> played;
};

// Short names for the cards of a fake board.
inline FakeSpiderCard up(const char* suit, int rank) { return {QString::fromLatin1(suit), rank, true}; }
inline FakeSpiderCard down(const char* suit, int rank) { return {QString::fromLatin1(suit), rank, false}; }

// Ten columns (missing ones get a face-up two of diamonds) and a stock of
// `stock` face-down cards whose last (dealt first) is `nextDealt`.
inline FakeSpiderBoard makeBoard(QList<QList<FakeSpiderCard>> columns, int stock = 50,
                                 FakeSpiderCard nextDealt = down("clubs", 3)) {
    FakeSpiderBoard board;
    while (columns.size() < 10) columns.append({up("diamonds", 2)});
    board.tableau = std::move(columns);
    for (int i = 0; i < stock; ++i) board.stock.append(down("hearts", 1 + i % 13));
    if (stock > 0) board.stock.last() = nextDealt;
    return board;
}

// The fake points service, an account store signed in as "player1" and a
// hub store over them that records its sounds.
class GameHubStoreFixture : public AccountStoreFixture {
protected:
    void SetUp() override {
        AccountStoreFixture::SetUp();
        makeStore();
        signUpAndIn(QStringLiteral("player1"));
        hub = std::make_unique<DunmereGameHubStore>(*defaults, std::make_unique<KestovaGameAPIClient>(service.baseURL()),
                                                    *store, sounds);
    }

    FakeGamesState& games() { return state().extension<FakeGamesState>(); }
    FakeAccount& serverAccount() { return *state().accountById(store->account()->id); }
    FakeSpiderGame& serverGame() { return *games().spider[store->account()->id].game; }

    void sync() {
        awaitDone([&](auto done) { hub->syncSpider(done); });
    }
    void startGame() {
        awaitDone([&](auto done) { hub->startNewGame(done); });
    }
    // Signed in, synchronised (the welcome grant brings 1000 points) and a
    // game at `stake` on `board`, loaded into the store.
    void playOn(FakeSpiderBoard board, qint64 stake = 100) {
        sync();
        hub->setSelectedStake(stake);
        startGame();
        ASSERT_TRUE(hub->currentGame().has_value());
        serverGame().board = std::move(board);
        sync();
        sounds.take();
    }
    // Waits until the move synchroniser has sent and applied everything.
    void settleMoves() {
        ASSERT_TRUE(waitUntil([&] { return !hub->isSyncing(); }));
    }
    int requests(const QByteArray& method, const QString& path) { return requestCount(method, path); }
    // While the service holds the first request to `method` and `path`,
    // "player2" signs in and the hub binds that account at once: the
    // request's reply comes for an earlier account, however soon it is sent.
    // `switched` tells that it happened.
    std::unique_ptr<QObject> signInPlayer2WhileServing(const QByteArray& method, const QString& path, bool& switched) {
        return whileServing(server(), method, path, [this, &switched] {
            if (std::exchange(switched, true)) return;
            store->clearSession();
            signUpAndIn(QStringLiteral("player2"));
            hub->bindActiveAccount();
        });
    }

    RecordingSounds sounds;
    std::unique_ptr<DunmereGameHubStore> hub;
};
