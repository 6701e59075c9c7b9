#include "games/poker/poker_settlement_journal.h"

#include "platform/user_defaults.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr auto kKey = PokerSettlementJournal::kDefaultsKey;

class PokerSettlementJournalTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    PokerSettlementJournal journal{defaults};

    void store(const char* json) { defaults.setValue(kKey, QByteArray(json)); }
    QJsonObject stored() const { return QJsonDocument::fromJson(*defaults.dataValue(kKey)).object(); }
};

const PendingPokerSettlement handA{"6f1c1a2e-0000-4000-8000-00000000000a", -50, 950};
const PendingPokerSettlement handB{"6f1c1a2e-0000-4000-8000-00000000000b", 120, 1120};

TEST_F(PokerSettlementJournalTest, RecordsOneHandPerAccountAsJsonData) {
    journal.recordPendingSettlement("", handA);
    EXPECT_FALSE(defaults.contains(kKey));

    journal.recordPendingSettlement("acct-1", handA);
    journal.recordPendingSettlement("acct-1", handB);
    journal.recordPendingSettlement("acct-2", handA);
    const auto loaded = journal.loadPendingSettlements();
    EXPECT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded.value("acct-1"), handB);
    EXPECT_EQ(loaded.value("acct-2"), handA);
    EXPECT_EQ(stored().value("acct-1").toObject(),
              (QJsonObject{{"id", handB.id}, {"requestedDelta", 120}, {"tableBalance", 1120}}));

    // A second journal over the same store (a new page) sees the same hands.
    UserDefaults reread(defaults.filePath());
    EXPECT_EQ(PokerSettlementJournal(reread).loadPendingSettlements(), loaded);
}

TEST_F(PokerSettlementJournalTest, ClearsOnlyTheMatchingHand) {
    journal.recordPendingSettlement("acct-1", handA);
    journal.recordPendingSettlement("acct-2", handB);

    QSignalSpy writes(&defaults, &UserDefaults::changed);
    journal.clearPendingSettlement("acct-1", handB.id);
    journal.clearPendingSettlement("acct-3", handA.id);
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(journal.loadPendingSettlements().size(), 2);

    journal.clearPendingSettlement("acct-1", handA.id);
    EXPECT_EQ(journal.loadPendingSettlements().keys(), QStringList{"acct-2"});
    journal.clearPendingSettlement("acct-2", handB.id);
    EXPECT_FALSE(defaults.contains(kKey)); // the key itself goes, not just its contents
}

TEST_F(PokerSettlementJournalTest, DecodesEntryByEntry) {
    // An extra member is ignored; a bad entry is left out without losing the others.
    store(R"({"good": {"id": "h1", "requestedDelta": -25, "tableBalance": 975, "note": "x"},
              "noBalance": {"id": "h2", "requestedDelta": 10},
              "fraction": {"id": "h3", "requestedDelta": 1.5, "tableBalance": 2},
              "text": "nonsense"})");
    const auto loaded = journal.loadPendingSettlements();
    EXPECT_EQ(loaded.keys(), QStringList{"good"});
    EXPECT_EQ(loaded.value("good"), (PendingPokerSettlement{"h1", -25, 975}));

    // Writing for one account carries every other entry along unchanged.
    journal.recordPendingSettlement("acct-9", handA);
    EXPECT_EQ(stored().value("noBalance").toObject(), (QJsonObject{{"id", "h2"}, {"requestedDelta", 10}}));
    EXPECT_EQ(stored().value("text").toString(), "nonsense");
    EXPECT_EQ(journal.loadPendingSettlements().size(), 2);
}

// A stored value that does not decode may hold every account's pending hand:
// it reads as none, and the first write over it sets a copy of the settings
// file aside and says so on stderr.
TEST_F(PokerSettlementJournalTest, UndecodableDataIsSetAsideBeforeItIsWrittenOver) {
    const QString hands = R"({"acct-1":{"id":"h1","requestedDelta":-25,"tableBalance":975},)"
                          R"("acct-2":{"id":"h2","requestedDelta":10,"tableBalance":1010}})";
    const struct {
        const char* name;
        QVariant value;
        const char* reason;
    } cases[] = {
        {"not JSON", QByteArray("{not json"), "not valid JSON"},
        {"not an object", QByteArray("[1,2]"), "not a JSON object"},
        {"lenient JSON", QByteArray(R"({"acct-1":{"id":"h1\q","requestedDelta":-25,"tableBalance":975}})"),
         "invalid escape"},
        {"integer beyond 64 bits",
         QByteArray(R"({"acct-1":{"id":"h1","requestedDelta":-9223372036854775809,"tableBalance":975}})"),
         "beyond 64 bits"},
        {"not data", hands, "not data"},
    };
    int copies = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.setValue(kKey, c.value);
        EXPECT_TRUE(journal.loadPendingSettlements().isEmpty());
        EXPECT_EQ(defaults.value(kKey), c.value); // loading leaves it untouched

        testing::internal::CaptureStderr();
        journal.clearPendingSettlement("acct-1", "h1"); // nothing to clear: no write
        journal.recordPendingSettlement("acct-3", handA);
        const QString printed = QString::fromStdString(testing::internal::GetCapturedStderr());
        const QString aside = defaults.filePath() + (copies++ ? ".corrupt-" + QString::number(copies) : ".corrupt");
        EXPECT_EQ(printed.count('\n'), 1) << qPrintable(printed);
        EXPECT_TRUE(printed.contains(defaults.filePath())) << qPrintable(printed);
        EXPECT_TRUE(printed.contains(c.reason)) << qPrintable(printed);
        EXPECT_TRUE(printed.contains(aside)) << qPrintable(printed);

        // The copy holds the value as it was; the journal now holds the new hand.
        UserDefaults copy(aside);
        EXPECT_EQ(copy.value(kKey), c.value);
        EXPECT_EQ(journal.loadPendingSettlements(), (QMap<QString, PendingPokerSettlement>{{"acct-3", handA}}));
        journal.clearPendingSettlement("acct-3", handA.id);
    }
}

TEST_F(PokerSettlementJournalTest, UndecodableDataIsKeptWhenNoCopyCanBeSetAside) {
    const QByteArray bad("{not json");
    defaults.setValue(kKey, bad);
    ASSERT_TRUE(QFile::remove(defaults.filePath())); // no file left to copy
    testing::internal::CaptureStderr();
    journal.recordPendingSettlement("acct-1", handA);
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(printed.contains("left as they are, as no copy of the file could be set aside")) << qPrintable(printed);
    EXPECT_EQ(defaults.value(kKey), bad);
    EXPECT_FALSE(QFile::exists(defaults.filePath()));
}

TEST_F(PokerSettlementJournalTest, SavingAnEmptyMapRemovesTheKey) {
    journal.savePendingSettlements({{"acct-1", handA}});
    EXPECT_TRUE(defaults.contains(kKey));
    journal.savePendingSettlements({});
    EXPECT_FALSE(defaults.contains(kKey));
}

} // namespace
