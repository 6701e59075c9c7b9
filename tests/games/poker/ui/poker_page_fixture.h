#pragma once

// A poker page's world for tests: the fake points service on 127.0.0.1, an
// account store talking to it with the session token kept in memory, and a
// table engine whose randomness, pauses, sound and equity the test controls.

#include "community/service/community_account_store.h"
#include "community/service/community_api.h"
#include "community/service/community_token_store.h"
#include "community/service/heartbeat_scheduler.h"
#include "games/poker/poker_table_fixture.h"
#include "support/eventually.h"
#include "support/fake_service/fake_points_service.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

// The session token in memory; answers on a later turn of the event loop.
class MemoryTokenStorage final : public CommunityTokenStorage {
public:
    std::optional<QString> token;

    void readToken(QObject* context, CommunityCompletion<std::optional<QString>> done) override {
        QTimer::singleShot(0, context, [done, t = token] { done(t); });
    }
    void saveToken(const QString& value, QObject* context, CommunityCompletion<void> done) override {
        token = value;
        QTimer::singleShot(0, context, [done] { done({}); });
    }
    void deleteToken(QObject* context, std::function<void()> done) override {
        token.reset();
        if (done) QTimer::singleShot(0, context ? context : qApp, done);
    }
};

// Heartbeats never come: the tests look at poker requests only.
class IdleHeartbeatScheduler final : public HeartbeatScheduler {
public:
    void wait(QObject*, std::chrono::milliseconds, std::function<void()>) override {}
};

class PokerPageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(service.start());
        game = makeGame();
        // No test here is about a request's deadline: a reply of the local
        // service never misses it, however busy the machine.
        store = std::make_unique<CommunityAccountStore>(
            defaults, tokens,
            std::make_unique<CommunityAPI>(service.baseURL(), std::chrono::milliseconds(kTestDeadlineMs)), heartbeats);
    }

    std::shared_ptr<PokerGame> makeGame() {
        return std::make_shared<PokerGame>(defaults, PokerGameServices{&random, &pauses, &sound, &equity});
    }

    // Registers "alice" with the service and restores her session.
    void signIn() {
        tokens.token = service.signUp(QStringLiteral("alice"));
        store->restore();
        ASSERT_TRUE(waitUntil([this] { return store->isSignedIn() && !store->isRestoring(); }));
    }

    FakeAccount& serviceAccount() { return *service.state().accountByUsername(QStringLiteral("alice")); }

    QList<FakeHttpRequest> settleRequests() {
        return service.server().requestsTo("POST", QStringLiteral("points/poker/settle"));
    }

    // Plays the user's hand to its end by folding at the first turn.
    void playHandByFolding() {
        pauses.runUntil([this] { return game->canPlayerAct() || game->finished(); });
        if (!game->finished()) game->submitPlayerAction(PokerPlayerAction::fold);
        pauses.runUntil([this] { return game->finished(); });
    }

    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    FakePointsService service;
    MemoryTokenStorage tokens;
    IdleHeartbeatScheduler heartbeats;
    ManualPauseScheduler pauses;
    ScriptedRandom random;
    StubEquity equity;
    RecordingSound sound;
    std::shared_ptr<PokerGame> game;
    std::unique_ptr<CommunityAccountStore> store;
};
