#include "platform/user_defaults.h"

#include <QFile>
#include <QPoint>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath("defaults.json"); }
};

TEST_F(UserDefaultsTest, ValuesKeepTheirTypeAcrossReload) {
    {
        UserDefaults d(path());
        d.setValue("flag", true);
        d.setValue("flagText", QString("true"));
        d.setValue("big", qint64(9007199254740993));
        d.setValue("real", 1.5);
        d.setValue("data", QByteArray("abc"));
        d.setValue("text", QString("abc"));
        d.setValue("list", QVariantList{1, QString("x")});
        d.setValue("map", QVariantMap{{"a", false}});
    }
    UserDefaults d(path());
    EXPECT_EQ(d.boolValue("flag"), true);
    EXPECT_FALSE(d.boolValue("flagText").has_value());
    EXPECT_EQ(d.stringValue("flagText"), QString("true"));
    EXPECT_EQ(d.integerValue("big"), qint64(9007199254740993));
    EXPECT_EQ(d.realValue("real"), 1.5);
    EXPECT_FALSE(d.integerValue("real").has_value());
    EXPECT_EQ(d.dataValue("data"), QByteArray("abc"));
    EXPECT_FALSE(d.stringValue("data").has_value());
    EXPECT_FALSE(d.dataValue("text").has_value());
    EXPECT_EQ(d.value("list").toList(), (QVariantList{qint64(1), QString("x")}));
    EXPECT_EQ(d.value("map").toMap().value("a").typeId(), QMetaType::Bool);
}

TEST_F(UserDefaultsTest, KeysAreVerbatim) {
    UserDefaults d(path());
    d.setValue("a/b", 1);
    d.setValue("a", 2);
    d.setValue("a.b", 3);
    d.setValue("brannock_seen/../x", 4);
    UserDefaults reread(path());
    EXPECT_EQ(reread.integerValue("a/b"), 1);
    EXPECT_EQ(reread.integerValue("a"), 2);
    EXPECT_EQ(reread.integerValue("a.b"), 3);
    EXPECT_EQ(reread.integerValue("brannock_seen/../x"), 4);
    EXPECT_EQ(reread.keys().size(), 4);
}

TEST_F(UserDefaultsTest, RemoveAndUnsupportedTypes) {
    UserDefaults d(path());
    QSignalSpy spy(&d, &UserDefaults::changed);
    d.setValue("k", 1);
    d.remove("k");
    d.remove("k"); // nothing to remove: no notification
    EXPECT_FALSE(d.contains("k"));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_FALSE(d.setValue("k", QVariant::fromValue(QPoint(1, 2))));
    EXPECT_FALSE(d.contains("k"));
}

TEST_F(UserDefaultsTest, WorkerWriteNotifiesOnMainThread) {
    UserDefaults d(path());
    QThread* seenOn = nullptr;
    QString seenKey;
    QObject::connect(&d, &UserDefaults::changed, &d, [&](const QString& key) {
        seenOn = QThread::currentThread();
        seenKey = key;
    });
    std::unique_ptr<QThread> worker(QThread::create([&] { d.setValue("from/worker", true); }));
    worker->start();
    worker->wait();
    EXPECT_EQ(seenOn, nullptr); // queued, not delivered on the worker
    QSignalSpy spy(&d, &UserDefaults::changed);
    ASSERT_TRUE(spy.wait(2000) || seenOn != nullptr);
    EXPECT_EQ(seenOn, QThread::currentThread());
    EXPECT_EQ(seenKey, "from/worker");
    EXPECT_EQ(d.boolValue("from/worker"), true);
}

TEST_F(UserDefaultsTest, CorruptFileIsMovedAsideAndStoreStartsEmpty) {
    for (const QByteArray& bad : {QByteArray("{not json"), QByteArray("[1,2]"),
                                  QByteArray(R"({"kestova.userDefaults":1,"values":{"k":{"int":"x"}}})")}) {
        QFile::remove(path() + ".corrupt");
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bad);
        f.close();
        UserDefaults d(path());
        EXPECT_TRUE(d.keys().isEmpty());
        QFile aside(path() + ".corrupt");
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), bad);
        d.setValue("k", 1); // the store works again
        EXPECT_EQ(UserDefaults(path()).integerValue("k"), 1);
    }
}

} // namespace
