#include "community_test_support.h"

#include "community/service/community_token_store.h"

#include <QEventLoop>
#include <QUuid>
#include <qt6keychain/keychain.h>

#include <optional>

// Runs against the keyring of the test session (gnome-keyring inside
// dbus-run-session, see scripts/with-keyring). Each test uses its own
// service name, so runs never touch each other's items or a real login.
namespace {

class CommunityTokenStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "needs a D-Bus session with a Secret Service (scripts/with-keyring)";
    }

    void TearDown() override {
        if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) remove();
    }

    CommunityResult<std::optional<QString>> read() {
        return awaitResult<std::optional<QString>>([&](QObject* c, auto d) { store.readToken(c, d); });
    }
    CommunityResult<void> save(const QString& token) {
        return awaitResult<void>([&](QObject* c, auto d) { store.saveToken(token, c, d); });
    }
    void remove() {
        QEventLoop loop;
        store.deleteToken(&loop, [&] { loop.quit(); });
        loop.exec();
    }
    // Writes raw bytes under the store's names, as another program might.
    void writeRaw(const QByteArray& bytes) {
        auto* job = new QKeychain::WritePasswordJob(store.service());
        job->setKey(store.account());
        job->setBinaryData(bytes);
        QEventLoop loop;
        QObject::connect(job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        job->start();
        loop.exec();
    }

    CommunityTokenStore store{"com.kestova.brannock.community.test." +
                                  QUuid::createUuid().toString(QUuid::WithoutBraces),
                              QString::fromLatin1(CommunityTokenStore::defaultAccount),
                              CommunityTokenStore::defaultTimeout};
};

TEST(CommunityTokenStoreNames, TheApplicationsItem) {
    CommunityTokenStore store;
    EXPECT_EQ(store.service(), "com.kestova.brannock.community.direct");
    EXPECT_EQ(store.account(), "primary-session");
}

TEST_F(CommunityTokenStoreTest, NoItemReadsAsNoTokenWithoutError) {
    const auto r = read();
    ASSERT_TRUE(r.ok()) << r.error().errorDescription().toStdString();
    EXPECT_FALSE(r.value().has_value());
}

TEST_F(CommunityTokenStoreTest, SaveCreatesThenReplacesOneItem) {
    ASSERT_TRUE(save("first-token").ok());
    EXPECT_EQ(read().value(), "first-token");
    ASSERT_TRUE(save("  second token ✓ ").ok());
    EXPECT_EQ(read().value(), "  second token ✓ ");  // as stored, spaces kept

    remove();
    EXPECT_FALSE(read().value().has_value());  // one item: gone after one delete
    remove();                                  // deleting again is harmless
    EXPECT_FALSE(read().value().has_value());
}

TEST_F(CommunityTokenStoreTest, AnEmptyTokenIsRefusedAndTheOldOneStays) {
    ASSERT_TRUE(save("kept").ok());
    const auto r = save(QString());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), CommunityServiceError::Kind::invalidToken);
    EXPECT_EQ(read().value(), "kept");
}

TEST_F(CommunityTokenStoreTest, EmptyOrInvalidUtf8DataIsAnInvalidToken) {
    for (const QByteArray& bytes : {QByteArray(), QByteArray("\xff\xfe\x80", 3), QByteArray("ab\xc3", 3)}) {
        writeRaw(bytes);
        const auto r = read();
        ASSERT_FALSE(r.ok()) << bytes.toHex().constData();
        EXPECT_EQ(r.error().kind(), CommunityServiceError::Kind::invalidToken);
    }
}

TEST_F(CommunityTokenStoreTest, CompletionsAreNeverSynchronousAndFollowTheirContext) {
    bool called = false;
    store.saveToken(QString(), &store, [&](CommunityResult<void>) { called = true; });
    EXPECT_FALSE(called);
    auto* gone = new QObject;
    bool lateCall = false;
    store.readToken(gone, [&](auto) { lateCall = true; });
    delete gone;
    const auto r = read();  // the keyring answers in order
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(called);
    EXPECT_FALSE(lateCall);
}

}  // namespace
