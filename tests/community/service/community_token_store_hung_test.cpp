#include "community/service/community_token_store.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/eventually.h"

#include <optional>

// A Secret Service that never answers (here a bus socket that accepts and
// stays silent) gives a keychain error at the store's bound, not a hang.
// Its own program, since the hung call stays queued in the keyring library.
namespace {

TEST(CommunityTokenStoreHung, AHungBusTimesOutAsAKeychainError) {
    // A "bus" that accepts connections and never says a word.
    QTemporaryDir dir;
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(dir.filePath("bus")));
    QList<QLocalSocket*> held;
    QObject::connect(&silent, &QLocalServer::newConnection, [&] {
        while (QLocalSocket* socket = silent.nextPendingConnection()) held.append(socket);
    });
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(dir.filePath("bus")));

    CommunityTokenStore store("com.kestova.brannock.community.test.hung", "primary-session",
                              std::chrono::milliseconds(500));
    QElapsedTimer clock;
    clock.start();
    std::optional<CommunityResult<std::optional<QString>>> read;
    QObject context;
    store.readToken(&context, [&](auto r) { read.emplace(std::move(r)); });
    ASSERT_TRUE(waitUntil([&] { return read.has_value(); }));
    ASSERT_FALSE(read->ok());
    EXPECT_EQ(read->error().kind(), CommunityServiceError::Kind::keychain);
    // The store's own bound ended it (an end by the bus library's far longer
    // one would carry another status), and not before its time.
    EXPECT_EQ(read->error().keychainStatus(), CommunityTokenStore::timedOutStatus);
    EXPECT_EQ(read->error().errorDescription(), "The keyring did not answer in time.");
    EXPECT_GE(clock.elapsed(), 450);
}

}  // namespace
