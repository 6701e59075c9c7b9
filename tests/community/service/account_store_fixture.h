#pragma once

#include "community_test_support.h"

#include "community/service/community_account_store.h"
#include "community/service/community_token_store.h"
#include "community/service/heartbeat_scheduler.h"
#include "platform/user_defaults.h"

#include <QJsonDocument>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>
#include "support/eventually.h"

// Runs `start` and the event loop until the completion it was given has run;
// returns what the completion received.
template <typename T>
T await(const std::function<void(std::function<void(T)>)>& start) {
    auto result = std::make_shared<std::optional<T>>();
    start([result](T value) { result->emplace(std::move(value)); });
    if (!waitUntil([&] { return result->has_value(); }))
        throw std::runtime_error("the operation did not complete");
    return std::move(**result);
}

inline void awaitDone(const std::function<void(std::function<void()>)>& start) {
    await<bool>([&](std::function<void(bool)> done) { start([done] { done(true); }); });
}

// The session token in memory, answering on a later turn like the keyring.
class MemoryTokenStore final : public QObject, public CommunityTokenStorage {
public:
    std::optional<QString> token;
    std::optional<CommunityServiceError> readFailure;
    std::optional<CommunityServiceError> saveFailure;
    int saves = 0;
    int deletes = 0;

    void readToken(QObject* context, CommunityCompletion<std::optional<QString>> done) override {
        CommunityResult<std::optional<QString>> result =
            readFailure ? CommunityResult<std::optional<QString>>(*readFailure) : token;
        answer(context, [done, result] { done(result); });
    }
    void saveToken(const QString& value, QObject* context, CommunityCompletion<void> done) override {
        ++saves;
        CommunityResult<void> result = saveFailure ? CommunityResult<void>(*saveFailure) : CommunityResult<void>();
        if (!saveFailure) token = value;
        answer(context, [done, result] { done(result); });
    }
    void deleteToken(QObject* context, std::function<void()> done) override {
        ++deletes;
        token.reset();
        if (done) answer(context, done);
    }

private:
    void answer(QObject* context, std::function<void()> then) {
        QMetaObject::invokeMethod(context ? context : this, std::move(then), Qt::QueuedConnection);
    }
};

// Heartbeat waits that end only when the test says so.
class ManualHeartbeatScheduler final : public HeartbeatScheduler {
public:
    struct Wait {
        QPointer<QObject> context;
        std::chrono::milliseconds delay;
        std::function<void()> then;
    };

    void wait(QObject* context, std::chrono::milliseconds delay, std::function<void()> then) override {
        waits.append({context, delay, std::move(then)});
    }
    // Waits whose loop still exists.
    int pending() const {
        return int(std::count_if(waits.begin(), waits.end(), [](const Wait& w) { return !w.context.isNull(); }));
    }
    // Ends every wait, as if its time had passed.
    void elapse() {
        const QList<Wait> due = std::exchange(waits, {});
        for (const Wait& w : due)
            if (w.context) w.then();
    }

    QList<Wait> waits;
};

// A fake points service, user defaults in a temporary file, an in-memory
// token store and manual heartbeat waits, and a store over them.
class AccountStoreFixture : public FakeServiceFixture {
protected:
    void SetUp() override {
        FakeServiceFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        defaults = std::make_unique<UserDefaults>(folder.filePath("user-defaults.json"));
    }

    std::unique_ptr<CommunityAPI> newAPI(std::chrono::milliseconds limit = timeout) {
        return std::make_unique<CommunityAPI>(service.baseURL(), limit);
    }

    CommunityAccountStore& makeStore(std::chrono::milliseconds limit = timeout) {
        return makeStore(tokens, limit);
    }
    CommunityAccountStore& makeStore(CommunityTokenStorage& tokenStore, std::chrono::milliseconds limit = timeout) {
        store = std::make_unique<CommunityAccountStore>(*defaults, tokenStore, newAPI(limit), scheduler);
        // Delivers the constructor's token read, which the token store has
        // already answered on a later turn.
        QCoreApplication::sendPostedEvents(store.get(), QEvent::MetaCall);
        return *store;
    }

    CommunityOperationResult<void> signIn(const QString& username, bool registering = false) {
        CommunityPasswordCredential credential{username, QStringLiteral("password1"), QStringLiteral("install-1")};
        return await<CommunityOperationResult<void>>(
            [&](auto done) { store->signIn(credential, registering, done); });
    }
    // Signs `username` up at the service and then into the store.
    void signUpAndIn(const QString& username) {
        service.signUp(username);
        const auto result = signIn(username);
        ASSERT_TRUE(result.ok());
        ASSERT_TRUE(store->isSignedIn());
    }
    void restore() {
        awaitDone([&](auto done) { store->restore(done); });
    }

    int requestCount(const QByteArray& method, const QString& path) {
        return int(server().requestsTo(method, path).size());
    }
    // The ids of records, in order.
    template <typename Record>
    static QStringList ids(const QList<Record>& records) {
        QStringList out;
        for (const Record& r : records) out.append(r.id);
        return out;
    }
    static QJsonObject bodyOf(const FakeHttpRequest& request) {
        return QJsonDocument::fromJson(request.body).object();
    }

    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults;
    MemoryTokenStore tokens;
    ManualHeartbeatScheduler scheduler;
    std::unique_ptr<CommunityAccountStore> store;
};
