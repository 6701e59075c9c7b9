/*
 * Checks the poker settlement journal, which keeps at most one pending hand per account as a JSON
 * object stored under one key of a UserDefaults settings file. Each test gets a fresh temporary
 * settings file. It plants raw stored text through the defaults, then drives the journal's record,
 * clear, load and save calls and inspects both the stored bytes and what a fresh reader gets back.
 * Malformed entries or whole values must be warned about in one line, once, and a copy of the
 * settings file must be set aside before a write drops them. When no copy can be made, writes are
 * refused. Round-trip cases cover 64-bit extremes, escaped text and other accounts' entries kept
 * byte for byte.
 */
#include "games/poker/poker_settlement_journal.h"

#include "platform/strict_json_text.h"
#include "platform/user_defaults.h"
#include "support/qt_warning_recorder.h"

#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Tests read and write this key directly, bypassing the journal, both to plant malformed values
// and to inspect the exact bytes the journal wrote.
constexpr auto kKey = PokerSettlementJournal::kDefaultsKey;
using Settlements = QMap<QString, PendingPokerSettlement>;

// Members are initialised in declaration order, so the temporary directory exists before the
// defaults file path is taken from it, and the defaults exist before the journal is built on them.
class PokerSettlementJournalTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    PokerSettlementJournal journal{defaults};

    // Stores raw bytes as the key's value, so tests can hand the journal text it never wrote
    // itself.
    void store(const QByteArray& json) { defaults.setValue(kKey, json); }
    // Yields an empty array when the key is absent, so a removed key and an empty value compare
    // the same here.
    QByteArray storedText() const { return defaults.dataValue(kKey).value_or(QByteArray()); }
    // A lenient parse for checking field layout: on text that does not parse, the null document
    // gives an empty object.
    QJsonObject stored() const { return QJsonDocument::fromJson(storedText()).object(); }
    // What a new page reads from the file.
    Settlements reread() const {
        // A new defaults object on the same path and a new journal, so nothing held in memory by
        // the fixture's objects can affect the result.
        UserDefaults again(defaults.filePath());
        return PokerSettlementJournal(again).loadPendingSettlements();
    }
};

// The one line a warning must be, and the copy of the settings file it names.
QString copyNamedBy(const QString& warning) {
    // EXPECT rather than ASSERT, so the copy's path is still returned and checked when the warning
    // wrongly spans lines.
    EXPECT_FALSE(warning.contains('\n')) << qPrintable(warning);
    // The path is everything after the phrase; if the phrase is missing, section gives an empty
    // string and the later read of the copy fails the test.
    return warning.section(QStringLiteral("a copy of the file is kept as "), 1);
}

// The two hands differ only in the id's last digit. handA asks for a loss of 50 leaving 950 at the
// table, and handB asks for a win of 120 leaving 1120.
const PendingPokerSettlement handA{"6f1c1a2e-0000-4000-8000-00000000000a", -50, 950};
const PendingPokerSettlement handB{"6f1c1a2e-0000-4000-8000-00000000000b", 120, 1120};

TEST_F(PokerSettlementJournalTest, RecordsOneHandPerAccountAsJsonData) {
    // An empty account name is refused, and the key is not even created.
    EXPECT_FALSE(journal.recordPendingSettlement("", handA));
    EXPECT_FALSE(defaults.contains(kKey));

    EXPECT_TRUE(journal.recordPendingSettlement("acct-1", handA));
    // A second hand for the same account replaces the first, so acct-1 ends holding handB only.
    EXPECT_TRUE(journal.recordPendingSettlement("acct-1", handB));
    EXPECT_TRUE(journal.recordPendingSettlement("acct-2", handA));
    const auto loaded = journal.loadPendingSettlements();
    EXPECT_EQ(loaded, (Settlements{{"acct-1", handB}, {"acct-2", handA}}));
    // Each hand is stored as an object with the keys id, requestedDelta and tableBalance, the two
    // amounts as JSON integers.
    EXPECT_EQ(stored().value("acct-1").toObject(),
              (QJsonObject{{"id", handB.id}, {"requestedDelta", 120}, {"tableBalance", 1120}}));
    EXPECT_EQ(reread(), loaded);
}

TEST_F(PokerSettlementJournalTest, ClearsOnlyTheMatchingHand) {
    journal.recordPendingSettlement("acct-1", handA);
    journal.recordPendingSettlement("acct-2", handB);

    // Counts every write to the settings, to prove that clears which match nothing touch no
    // storage.
    QSignalSpy writes(&defaults, &UserDefaults::changed);
    // A wrong id for a known account, or an unknown account, still reports success, since nothing
    // is left pending for that pair.
    EXPECT_TRUE(journal.clearPendingSettlement("acct-1", handB.id));
    EXPECT_TRUE(journal.clearPendingSettlement("acct-3", handA.id));
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(journal.loadPendingSettlements().size(), 2);

    EXPECT_TRUE(journal.clearPendingSettlement("acct-1", handA.id));
    EXPECT_EQ(journal.loadPendingSettlements().keys(), QStringList{"acct-2"});
    journal.clearPendingSettlement("acct-2", handB.id);
    EXPECT_FALSE(defaults.contains(kKey)); // the key itself goes, not just its contents
}

// An entry that cannot be decoded, whatever is wrong with it, hides no other
// account's hand: it is left out, named once in one line, and a copy of the
// settings file holding it is set aside before a write drops it.
TEST_F(PokerSettlementJournalTest, OneBadEntryHidesNoOther) {
    // The extra "note" key shows that unknown keys do not make an entry undecodable: acct-1 still
    // loads as h1.
    const QByteArray first = R"("acct-1":{"id":"h1","requestedDelta":-25,"tableBalance":975,"note":"x"})";
    const QByteArray last = R"("acct-3":{"id":"h3","requestedDelta":7,"tableBalance":70})";
    const Settlements good{{"acct-1", {"h1", -25, 975}}, {"acct-3", {"h3", 7, 70}}};
    // named is how the warning points at the bad entry: by its account name, or by its position
    // among the members ("entry 2") when the name itself cannot be decoded.
    const struct {
        const char* name;
        QByteArray entry;
        const char* named;
        const char* reason;
    } cases[] = {
        {"missing balance", R"("acct-2":{"id":"h2","requestedDelta":10})", R"(account "acct-2")",
         R"(No value for the key "tableBalance")"},
        {"fraction", R"("acct-2":{"id":"h2","requestedDelta":1.5,"tableBalance":2})", R"(account "acct-2")",
         "not a 64-bit integer"},
        {"2^63 as a real", R"("acct-2":{"id":"h2","requestedDelta":9223372036854775808.0,"tableBalance":2})",
         R"(account "acct-2")", "not a 64-bit integer"},
        {"not an object", R"("acct-2":"nonsense")", R"(account "acct-2")", "not a JSON object"},
        {"invalid escape", R"("acct-2":{"id":"h2\q","requestedDelta":1,"tableBalance":2})", R"(account "acct-2")",
         "invalid escape"},
        {"integer beyond 64 bits", R"("acct-2":{"id":"h2","requestedDelta":-9223372036854775809,"tableBalance":2})",
         R"(account "acct-2")", "beyond 64 bits"},
        {"real beyond a double", R"("acct-2":{"id":"h2","requestedDelta":1e400,"tableBalance":2})",
         R"(account "acct-2")", "illegal number"},
        {"raw control character", "\"acct-2\":{\"id\":\"h\t2\",\"requestedDelta\":1,\"tableBalance\":2}",
         R"(account "acct-2")", "control character"},
        {"cut UTF-8", "\"acct-2\":{\"id\":\"h\xC3\",\"requestedDelta\":1,\"tableBalance\":2}", R"(account "acct-2")",
         "not valid UTF-8"},
        {"nested too deep", R"("acct-2":)" + QByteArray(600, '[') + QByteArray(600, ']'), R"(account "acct-2")",
         "nested too deep"},
        {"name not readable", R"("acct\q":{"id":"h2","requestedDelta":1,"tableBalance":2})", "entry 2",
         "invalid escape"},
        {"name on two lines", "\"acct\\n2\":7", R"(account "acct\n2")", "not a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The bad entry sits between two good ones, with uneven whitespace around the commas, so
        // the test shows entries on both sides survive.
        const QByteArray text = '{' + first + ",\n " + c.entry + " , " + last + '}';
        store(text);
        QString copy;
        {
            QtWarningRecorder warnings;
            EXPECT_EQ(journal.loadPendingSettlements(), good);
            // A second load of the same bad text must not add another warning.
            EXPECT_EQ(journal.loadPendingSettlements(), good); // loads are frequent: told once
            ASSERT_EQ(warnings.warnings().size(), 1) << qPrintable(warnings.warnings().join('\n'));
            const QString& warning = warnings.warnings().first();
            EXPECT_TRUE(warning.contains(defaults.filePath() + " cannot be decoded")) << qPrintable(warning);
            EXPECT_TRUE(warning.contains(QLatin1String(c.named) + ": ")) << qPrintable(warning);
            EXPECT_TRUE(warning.contains(QLatin1String(c.reason))) << qPrintable(warning);
            copy = copyNamedBy(warning);
        }
        EXPECT_EQ(storedText(), text); // loading leaves it untouched
        // The copy holds the stored value byte for byte, bad entry included.
        EXPECT_EQ(UserDefaults(copy).dataValue(kKey), text);

        // A write keeps the other entries as stored and drops the bad one,
        // which the copy holds.
        ASSERT_TRUE(journal.recordPendingSettlement("acct-4", handA));
        // The good entries keep their own bytes, note key included, but are rejoined with bare
        // commas. The bad one is gone, and the new hand is appended in compact form.
        EXPECT_EQ(storedText(), '{' + first + ',' + last + ',' + R"("acct-4":)" +
                                    QJsonDocument(handA.toJson()).toJson(QJsonDocument::Compact) + '}');
        Settlements all = good;
        all.insert("acct-4", handA);
        EXPECT_EQ(reread(), all);
        journal.clearPendingSettlement("acct-4", handA.id);
    }
}

// A stored value that does not decode as a whole may hold every account's
// pending hand: it reads as none, is told once with a copy of the settings
// file set aside, and only then is written over.
TEST_F(PokerSettlementJournalTest, UndecodableDataIsSetAsideBeforeItIsWrittenOver) {
    // Two well-formed hands, used as the starting text for the cases that break the value as a
    // whole.
    const QByteArray hands = R"({"acct-1":{"id":"h1","requestedDelta":-25,"tableBalance":975},)"
                             R"("acct-2":{"id":"h2","requestedDelta":10,"tableBalance":1010}})";
    // A QVariant value lets a case store text as a QString instead of bytes, which the journal
    // must reject as "not data".
    const struct {
        const char* name;
        QVariant value;
        const char* reason;
    } cases[] = {
        {"not JSON", QByteArray("{not json"), "not valid JSON (a character where a member name belongs"},
        {"not an object", QByteArray("[1,2]"), "not a JSON object"},
        {"unfinished", hands.chopped(1), "unfinished object or array"},
        {"brackets crossed", QByteArray(R"({"acct-1":{"id":"h1"]})"), "bracket that closes no object or array"},
        {"data after the object", hands + "x", "data after the value"},
        {"byte order mark", "\xEF\xBB\xBF" + hands, "byte order mark"},
        {"not data", QString::fromUtf8(hands), "not data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.setValue(kKey, c.value);
        QtWarningRecorder warnings;
        // A value that fails as a whole yields no hands at all, not a partial result.
        EXPECT_TRUE(journal.loadPendingSettlements().isEmpty());
        EXPECT_EQ(defaults.value(kKey), c.value); // loading leaves it untouched
        // Clearing against an unreadable value reports success and must neither write nor add a
        // warning.
        EXPECT_TRUE(journal.clearPendingSettlement("acct-1", "h1")); // nothing to clear: no write
        // This write replaces the undecodable value, so acct-1 and acct-2 survive only in the copy
        // checked below.
        EXPECT_TRUE(journal.recordPendingSettlement("acct-3", handA));

        // Load, clear and record together produce exactly one warning.
        ASSERT_EQ(warnings.warnings().size(), 1) << qPrintable(warnings.warnings().join('\n'));
        const QString& warning = warnings.warnings().first();
        EXPECT_TRUE(warning.contains(defaults.filePath())) << qPrintable(warning);
        EXPECT_TRUE(warning.contains(c.reason)) << qPrintable(warning);
        // The copy keeps the value's original type as well as its content, so a QString case
        // compares equal to a QString.
        EXPECT_EQ(UserDefaults(copyNamedBy(warning)).value(kKey), c.value);
        EXPECT_EQ(journal.loadPendingSettlements(), (Settlements{{"acct-3", handA}}));
        journal.clearPendingSettlement("acct-3", handA.id);
    }
}

// Without a copy nothing undecodable is written over: the writes are
// refused, told once, and work again once a copy can be made.
TEST_F(PokerSettlementJournalTest, UndecodableDataIsKeptWhenNoCopyCanBeSetAside) {
    const QByteArray goodEntry = R"("acct-1":{"id":"h1","requestedDelta":-25,"tableBalance":975})";
    // One value fails as a whole; the other holds a good entry beside one with a bad escape, so
    // both kinds of loss are covered.
    for (const QByteArray& bad : {QByteArray("{not json"), '{' + goodEntry + R"(,"acct-2":{"id":"h\q"}})"}) {
        SCOPED_TRACE(bad.constData());
        store(bad);
        // The value is still in memory after the file is deleted, but with no file there is
        // nothing to copy.
        ASSERT_TRUE(QFile::remove(defaults.filePath())); // no file left to copy
        {
            QtWarningRecorder warnings;
            EXPECT_FALSE(journal.recordPendingSettlement("acct-3", handA));
            // The second refused write adds no further warning.
            EXPECT_FALSE(journal.recordPendingSettlement("acct-3", handB));
            ASSERT_EQ(warnings.warnings().size(), 1) << qPrintable(warnings.warnings().join('\n'));
            const QString& warning = warnings.warnings().first();
            EXPECT_TRUE(warning.contains("left as they are, as no copy of the file could be set aside"))
                << qPrintable(warning);
        }
        EXPECT_EQ(storedText(), bad);
        // Refused writes must not recreate the deleted file.
        EXPECT_FALSE(QFile::exists(defaults.filePath()));

        // Writing any other setting recreates the file, so a copy of the bad value can now be
        // made, and the next record succeeds with one warning naming it.
        defaults.setValue("other", true); // the settings are written again
        QtWarningRecorder warnings;
        EXPECT_TRUE(journal.recordPendingSettlement("acct-3", handA));
        ASSERT_EQ(warnings.warnings().size(), 1);
        EXPECT_EQ(UserDefaults(copyNamedBy(warnings.warnings().first())).dataValue(kKey), bad);
        EXPECT_EQ(journal.loadPendingSettlements().value("acct-3"), handA);
        journal.clearPendingSettlement("acct-3", handA.id);
        // In the partial case acct-1 survived the write and is cleared here. In the whole-value
        // case it is absent and the clear does nothing.
        journal.clearPendingSettlement("acct-1", "h1");
    }
}

// What the journal writes it reads back: every hand it stores comes back
// equal from the file, and one it could not read back is refused with the
// stored value left as it was.
TEST_F(PokerSettlementJournalTest, ReadsBackEverythingItWrites) {
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    // Up to 2^53 every integer is exact in a double, so 2^53 + 1 would come back changed if the
    // amounts passed through a double.
    constexpr qint64 exactInDouble = qint64(1) << 53;
    // An unpaired high surrogate has no valid UTF-8 form, so a text holding it cannot be written
    // and read back equal.
    const QString loneHigh(QChar(0xD800));
    const struct {
        const char* name;
        QString account;
        PendingPokerSettlement hand;
        bool stored;
    } cases[] = {
        {"64-bit extremes", "acct-1", {"h1", most, least}, true},
        {"64-bit extremes, other way", "acct-1", {"h1", least, most}, true},
        {"beyond exact doubles", "acct-1", {"h1", exactInDouble + 1, -(exactInDouble + 1)}, true},
        {"below it", "acct-1", {"h1", exactInDouble - 1, exactInDouble}, true},
        {"texts to escape", "a\"c\\c\nt\x01", {QString("h\"\\/\t") + QChar(0) + "é😀", 0, 0}, true},
        {"half a surrogate pair in the id", "acct-1", {"h" + loneHigh, 1, 2}, false},
        {"half a surrogate pair in the account", "acct" + loneHigh, {"h1", 1, 2}, false},
    };
    // A hand already stored, which must survive a successful write and stay byte for byte after a
    // refused one.
    const QByteArray before = R"({"acct-0":{"id":"h0","requestedDelta":1,"tableBalance":2}})";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(before);
        QtWarningRecorder warnings;
        EXPECT_EQ(journal.recordPendingSettlement(c.account, c.hand), c.stored);
        if (c.stored) {
            EXPECT_TRUE(warnings.warnings().isEmpty()) << qPrintable(warnings.warnings().join('\n'));
            EXPECT_EQ(reread(), (Settlements{{"acct-0", {"h0", 1, 2}}, {c.account, c.hand}}));
            // The written text must also pass the strict parser that the journal's reads rely on.
            EXPECT_TRUE(parseStrictJsonObject(storedText()));
        } else {
            ASSERT_EQ(warnings.warnings().size(), 1);
            EXPECT_TRUE(warnings.warnings().first().contains("not stored in " + defaults.filePath()))
                << qPrintable(warnings.warnings().first());
            EXPECT_FALSE(warnings.warnings().first().contains('\n'));
            // A refused write leaves the earlier value exactly as it was.
            EXPECT_EQ(storedText(), before);
        }
    }
}

// Entries of other accounts are written back as they were stored, so a
// number this build would write in another form (a real beyond 64 bits) or
// an extra key does not come back changed, or unreadable.
TEST_F(PokerSettlementJournalTest, OtherEntriesAreWrittenBackAsStored) {
    // Values in the note key that are not 64-bit integers, or whose written form could differ from
    // the stored one, such as -0.0 and 1E2.
    for (const char* number : {"9223372036854775808.0", "-9223372036854775808.0", "9.5e18", "1e19",
                               "18446744073709551615.0", "-0.0", "1E2"}) {
        SCOPED_TRACE(number);
        // requestedDelta in exponent form still loads as the integer 9,200,000,000,000,000,000,
        // which lies within the qint64 range.
        const QByteArray kept = R"("acct-1" : {"id":"h1", "requestedDelta":9.2e18,"tableBalance":1,"note":)" +
                                QByteArray(number) + '}';
        store("{ " + kept + " }");
        ASSERT_TRUE(journal.recordPendingSettlement("acct-2", handA));
        // The other account's entry, inner spacing and note included, must come first and
        // unchanged. Only the whitespace outside it is dropped.
        EXPECT_TRUE(storedText().startsWith('{' + kept + ',')) << storedText().constData();
        EXPECT_EQ(reread(), (Settlements{{"acct-1", {"h1", 9'200'000'000'000'000'000, 1}}, {"acct-2", handA}}));
    }
}

TEST_F(PokerSettlementJournalTest, SavingAnEmptyMapRemovesTheKey) {
    EXPECT_TRUE(journal.savePendingSettlements({{"acct-1", handA}, {"acct-2", handB}}));
    EXPECT_EQ(reread(), (Settlements{{"acct-1", handA}, {"acct-2", handB}}));
    // Saving an empty map removes the key rather than storing an empty object.
    EXPECT_TRUE(journal.savePendingSettlements({}));
    EXPECT_FALSE(defaults.contains(kKey));
}

} // namespace
