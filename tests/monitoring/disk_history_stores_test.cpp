/*
 * Tests for the two on-disk histories: free-space snapshots and disk I/O figures, each kept as a
 * JSON array in a file. Each test builds a DiskGrowthStore or DiskIOHistoryStore on a path in a
 * temporary folder and calls record(), then checks the file's exact text, its side files and the
 * warnings. Both stores take a 30-day window. The tests check that a store prunes by that window,
 * records at most one point per 120 s and rereads a file that another writer changed. They also
 * check that a store moves undecodable contents aside, drops only the bad points and never reads,
 * waits on or overwrites something that is not a regular history file.
 */
#include "monitoring/disk_history_stores.h"

#include "support/qt_warning_recorder.h"
#include "support/unusual_stored_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

const QDateTime kT0 = QDateTime::fromSecsSinceEpoch(1738312200, Qt::UTC); // 2025-01-31T08:30:00Z
// The pruning window in seconds: 30 × 86,400 = 2,592,000, which is the 30 days the pruning test
// counts back.
constexpr double kMonth = 2'592'000;

// Yields "<missing>" when the file cannot be opened, so a comparison with the expected text fails
// with a readable value.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeAll(const QString& path, const QByteArray& data) {
    // Creates the parent folder first, so a test can plant a file before any store has made the
    // folder.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// total defaults to 1000 so tests that only care about free space can pass one figure.
DiskSnapshot disk(const QDateTime& t, quint64 available, quint64 total = 1000) { return {t, available, total}; }

class DiskHistoryStoresTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString diskPath() const { return dir.filePath("Veltrane/disk-snapshots.json"); }
    QString ioPath() const { return dir.filePath("Veltrane/disk-io-history.json"); }
};

TEST_F(DiskHistoryStoresTest, FilesAreWrittenByteForByte) {
    DiskGrowthStore disks(diskPath(), kMonth);
    ASSERT_TRUE(disks.record(disk(kT0.addMSecs(250), 500, 1000))); // the fraction is dropped
    // The largest quint64 and 2^53 + 1, which a double cannot hold exactly; the exact text below
    // shows both are written as integers without losing a digit.
    ASSERT_TRUE(disks.record(disk(kT0.addSecs(120), 18446744073709551615ull, 9007199254740993ull)));
    EXPECT_EQ(readAll(diskPath()), QByteArray(R"([
  {
    "availableBytes" : 500,
    "timestamp" : "2025-01-31T08:30:00Z",
    "totalBytes" : 1000
  },
  {
    "availableBytes" : 18446744073709551615,
    "timestamp" : "2025-01-31T08:32:00Z",
    "totalBytes" : 9007199254740993
  }
])"));

    // Read back by a new store, the figures stay as they were.
    const QByteArray written = readAll(diskPath());
    // A fresh store must parse the file above and write it back unchanged before appending its own
    // point.
    DiskGrowthStore reread(diskPath(), kMonth);
    ASSERT_TRUE(reread.record(disk(kT0.addSecs(240), 1, 1)));
    // chopped(2) removes the closing "\n]", so the new file must begin with the two earlier
    // entries exactly as written.
    EXPECT_TRUE(readAll(diskPath()).startsWith(written.chopped(2)));
    // The file decoded cleanly, so nothing was moved aside.
    EXPECT_FALSE(QFile::exists(diskPath() + ".corrupt"));

    DiskIOHistoryStore io(ioPath(), kMonth);
    // The time is given in UTC+1 and 999 ms past the second. It is still written as 08:30:00Z,
    // converted to UTC with the milliseconds dropped.
    ASSERT_TRUE(io.record({kT0.toTimeZone(QTimeZone(3600)).addMSecs(999), 7, 9}));
    EXPECT_EQ(readAll(ioPath()), QByteArray(R"([
  {
    "readBytes" : 7,
    "timestamp" : "2025-01-31T08:30:00Z",
    "writeBytes" : 9
  }
])"));
}

// Covers a second before the epoch, leap days in 2000 and 2024, the day after a leap day and a
// date past 2099. Each must be written in this exact ISO form and decode to the same instant.
TEST(HistoryPointsCodingTest, TimestampsRoundTripAcrossTheCalendar) {
    const HistoryKeys keys{"readBytes", "writeBytes"};
    for (const char* text : {"1969-12-31T23:59:59Z", "1970-01-01T00:00:00Z", "2000-02-29T12:00:00Z",
                             "2024-02-29T23:59:59Z", "2024-03-01T00:00:00Z", "2100-03-01T00:00:01Z"}) {
        const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
        const QByteArray encoded = encodeHistoryPoints({{time, 1, 2}}, keys);
        EXPECT_TRUE(encoded.contains(QByteArray("\"timestamp\" : \"") + text + "\"")) << encoded.constData();
        const auto decoded = decodeHistoryPoints(encoded, keys);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->points.first().timestamp, time) << text;
    }
}

TEST_F(DiskHistoryStoresTest, ReadsAnyLayoutAndDropsUnknownKeys) {
    // Compact layout, keys in any order and an unknown "extra" key. The store accepts the point
    // and writes it back with only its three keys, sorted and indented.
    writeAll(ioPath(), R"( [ {"writeBytes":2,"extra":[1],"timestamp":"2025-01-31T08:00:00Z","readBytes":1} ] )");
    DiskIOHistoryStore io(ioPath(), kMonth);
    ASSERT_TRUE(io.record({kT0, 3, 4}));
    EXPECT_EQ(readAll(ioPath()), QByteArray(R"([
  {
    "readBytes" : 1,
    "timestamp" : "2025-01-31T08:00:00Z",
    "writeBytes" : 2
  },
  {
    "readBytes" : 3,
    "timestamp" : "2025-01-31T08:30:00Z",
    "writeBytes" : 4
  }
])"));
    EXPECT_FALSE(QFile::exists(ioPath() + ".corrupt"));
}

// The first point lies one second outside the window and the second lies exactly on its edge. The
// third is dated after the point being recorded.
TEST_F(DiskHistoryStoresTest, PruningBoundaryAndClockSetBack) {
    const QByteArray old = R"([
  {"availableBytes": 1, "timestamp": "2025-03-12T08:29:59Z", "totalBytes": 1},
  {"availableBytes": 2, "timestamp": "2025-03-12T08:30:00Z", "totalBytes": 1},
  {"availableBytes": 3, "timestamp": "2025-04-12T09:00:00Z", "totalBytes": 1}
])";
    writeAll(diskPath(), old);
    DiskGrowthStore disks(diskPath(), kMonth);
    // 30 days before 2025-04-11T08:30:00Z is 2025-03-12T08:30:00Z: kept; a
    // second older is dropped; the point from the future sorts after the new one.
    ASSERT_TRUE(disks.record(disk(QDateTime::fromString("2025-04-11T08:30:00Z", Qt::ISODate), 4, 1)));
    const QByteArray text = readAll(diskPath());
    EXPECT_FALSE(text.contains("08:29:59Z"));
    // Points are kept in time order, so the new point lands between the old edge point and the
    // future one.
    EXPECT_LT(text.indexOf("\"availableBytes\" : 2"), text.indexOf("\"availableBytes\" : 4"));
    EXPECT_LT(text.indexOf("\"availableBytes\" : 4"), text.indexOf("\"availableBytes\" : 3"));
}

TEST_F(DiskHistoryStoresTest, PointsAMonthApartLeaveOnlyTheSecond) {
    DiskGrowthStore disks(diskPath(), kMonth);
    ASSERT_TRUE(disks.record(disk(kT0, 1)));
    // 31 days after the first point, so the first lies outside the 30-day window and is pruned.
    ASSERT_TRUE(disks.record(disk(kT0.addSecs(31 * 86400), 2)));
    EXPECT_EQ(readAll(diskPath()).count("timestamp"), 1);
    EXPECT_TRUE(readAll(diskPath()).contains("\"availableBytes\" : 2"));
}

TEST_F(DiskHistoryStoresTest, UndecodableFilesGoAsideNeverOverAnEarlierCopyAndSaySo) {
    const QByteArray cases[] = {"", "{}", "[1,", "\"text\"",
                                "[\n  {\n    \"availableBytes\" : 500,\n    \"timest"}; // cut off mid-write
    // An older quarantine copy already sits at ".corrupt". A new bad file must get a numbered name
    // instead of replacing it.
    writeAll(diskPath() + ".corrupt", "older quarantined copy");
    // Each bad file gets the next free suffix. The first goes to ".corrupt-2", and since the
    // earlier ones stay, each later case takes the next number.
    int n = 1;
    for (const QByteArray& contents : cases) {
        writeAll(diskPath(), contents);
        DiskGrowthStore disks(diskPath(), kMonth);
        QtWarningRecorder stderrLines;
        // The bad contents count as an empty history, so recording still succeeds.
        ASSERT_TRUE(disks.record(disk(kT0, 9))) << contents.constData();
        const QString aside = diskPath() + ".corrupt-" + QString::number(++n);
        EXPECT_EQ(readAll(aside), contents);
        EXPECT_EQ(readAll(diskPath()).count("timestamp"), 1) << contents.constData();
        // Exactly one warning per bad file, naming both the file and where it went.
        ASSERT_EQ(stderrLines.warnings().size(), 1) << contents.constData();
        const QString& line = stderrLines.warnings().first();
        EXPECT_TRUE(line.contains(diskPath() + " could not be decoded") && line.contains(aside)) << qPrintable(line);
    }
    EXPECT_EQ(readAll(diskPath() + ".corrupt"), "older quarantined copy");
}

TEST_F(DiskHistoryStoresTest, UnreadablePointsAreDroppedAndTheOthersKept) {
    // Each element is rejected for a different reason: a key missing, fractional seconds, a
    // time-zone offset, a negative count, a string, a non-integer and a non-object.
    const QByteArray bad[] = {
        R"({"availableBytes": 1, "timestamp": "2025-01-31T08:00:00Z"})", // key missing
        R"({"availableBytes": 1, "timestamp": "2025-01-31T08:00:00.5Z", "totalBytes": 1})",
        R"({"availableBytes": 1, "timestamp": "2025-01-31T08:00:00+01:00", "totalBytes": 1})",
        R"({"availableBytes": -1, "timestamp": "2025-01-31T08:00:00Z", "totalBytes": 1})",
        R"({"availableBytes": "1", "timestamp": "2025-01-31T08:00:00Z", "totalBytes": 1})",
        R"({"availableBytes": 1.5, "timestamp": "2025-01-31T08:00:00Z", "totalBytes": 1})",
        "7",
    };
    for (const QByteArray& element : bad) {
        const QByteArray contents = "[" + element +
            R"(, {"availableBytes": 42, "timestamp": "2025-01-31T08:10:00Z", "totalBytes": 1}])";
        // The earlier case's copy is removed, so each case's original lands at the plain
        // ".corrupt" name.
        QFile::remove(diskPath() + ".corrupt");
        writeAll(diskPath(), contents);
        DiskGrowthStore disks(diskPath(), kMonth);
        QtWarningRecorder stderrLines;
        ASSERT_TRUE(disks.record(disk(kT0, 9))) << element.constData();
        EXPECT_EQ(readAll(diskPath() + ".corrupt"), contents);
        EXPECT_EQ(stderrLines.warnings(),
                  QStringList("History: dropped 1 point(s) of " + diskPath() +
                              " that could not be decoded; the original is kept as " + diskPath() + ".corrupt"));
        const QByteArray text = readAll(diskPath());
        // The good point at 08:10 plus the new one. Only the bad element was dropped.
        EXPECT_EQ(text.count("timestamp"), 2) << element.constData();
        EXPECT_TRUE(text.contains("\"availableBytes\" : 42,")) << element.constData();
    }
}

TEST_F(DiskHistoryStoresTest, StartUpRemovesOnlyWhatASaveCutShortLeft) {
    // Only names that start with ".kd-save-" after the history file's name count as a leftover of
    // a save. The user's files differ in that prefix or only in letter case.
    const QString cutShort = diskPath() + ".kd-save-Qw3rTy";
    const QString usersOwn[] = {diskPath() + ".OldCfg", diskPath() + ".QwErTy"};
    for (const QString& file : {cutShort, usersOwn[0], usersOwn[1]}) {
        writeAll(file, "[\n  {");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The modification time is set an hour back on all three, so only their names tell them
        // apart.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    DiskGrowthStore disks(diskPath(), kMonth);
    ASSERT_TRUE(disks.record(disk(kT0, 9)));
    EXPECT_FALSE(QFile::exists(cutShort));
    for (const QString& file : usersOwn)
        EXPECT_EQ(readAll(file), "[\n  {") << qPrintable(file);
    // The save itself leaves nothing beside the file.
    EXPECT_EQ(QDir(QFileInfo(diskPath()).path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(DiskHistoryStoresTest, EmptyArrayIsAnEmptyHistory) {
    writeAll(diskPath(), "[]");
    DiskGrowthStore disks(diskPath(), kMonth);
    ASSERT_TRUE(disks.record(disk(kT0, 9)));
    EXPECT_EQ(readAll(diskPath()).count("timestamp"), 1);
    EXPECT_FALSE(QFile::exists(diskPath() + ".corrupt"));
}

TEST_F(DiskHistoryStoresTest, UnreadableFileIsLeftUntouchedAndSaidOnce) {
    // A folder sits where the I/O history should be, so the file cannot be read.
    QDir().mkpath(ioPath()); // a folder where the file should be cannot be read
    DiskGrowthStore disks(diskPath(), kMonth);
    DiskIOHistoryStore io(ioPath(), kMonth);
    QtWarningRecorder stderrLines;
    for (int refresh = 0; refresh < 3; ++refresh) {
        QString error;
        // Each call fails and reports the path through the error string.
        EXPECT_FALSE(io.record({kT0.addSecs(120 * refresh), 1, 2}, &error));
        EXPECT_TRUE(error.contains(ioPath())) << qPrintable(error);
        // Points 120 s apart, so each disk snapshot is recorded.
        EXPECT_TRUE(disks.record(disk(kT0.addSecs(120 * refresh), 9))); // the other history goes on
    }
    // Three failed refreshes produce only one warning.
    ASSERT_EQ(stderrLines.warnings().size(), 1) << qPrintable(stderrLines.warnings().join('\n'));
    EXPECT_TRUE(stderrLines.warnings().first().startsWith("History: " + ioPath() + " is left untouched because it cannot be read"))
        << qPrintable(stderrLines.warnings().first());
    // The folder is neither removed, filled, nor moved aside.
    EXPECT_TRUE(QFileInfo(ioPath()).isDir());
    EXPECT_TRUE(QDir(ioPath()).isEmpty());
    EXPECT_FALSE(QFile::exists(ioPath() + ".corrupt"));
    EXPECT_EQ(readAll(diskPath()).count("timestamp"), 3);
}

// A FIFO would block the refresh for good, /dev/zero would fill the memory,
// and none of these is a history to replace.
TEST_F(DiskHistoryStoresTest, WhatIsNoHistoryFileIsNeitherWaitedOnNorReadNorWrittenOver) {
    // Each kind of unusual file is tried under both history names, each time in a folder of its
    // own.
    for (const UnusualStoredFile& unusual : unusualStoredFiles()) {
        for (const char* name : {"disk-snapshots.json", "disk-io-history.json"}) {
            SCOPED_TRACE(std::string(unusual.kind) + " as " + name);
            QTemporaryDir caseDir;
            const QString file = caseDir.filePath(name);
            // holder keeps whatever descriptor the maker opened alive until the case ends.
            const UniqueFd holder = unusual.make(file);
            const FileLook before = lookAt(file);
            DiskGrowthStore disks(file, kMonth);
            DiskIOHistoryStore io(file, kMonth);
            // Calls the store that matches the file name. Both stores are built on the same path,
            // but only one is used per case.
            const auto record = [&](int refresh, QString* error = nullptr) {
                const QDateTime t = kT0.addSecs(120 * refresh);
                return std::strcmp(name, "disk-snapshots.json") == 0 ? disks.record(disk(t, 9), error)
                                                                       : io.record({t, 1, 2}, error);
            };
            QtWarningRecorder stderrLines;
            bool recorded = true;
            QString error;
            // The call must return before the deadline rather than block on the file.
            ASSERT_TRUE(endsInTime([&] { recorded = record(0, &error); }, file));
            EXPECT_FALSE(recorded);
            // The first call explains the failure through the error text.
            EXPECT_TRUE(error.contains(file + " is left untouched")) << qPrintable(error);
            // A second refresh also fails without a second warning.
            EXPECT_FALSE(record(1));
            EXPECT_TRUE(lookAt(file) == before);
            // The folder still holds only the original file, with no temporary or quarantine copy.
            EXPECT_EQ(namesIn(caseDir.path()), name);
            ASSERT_EQ(stderrLines.warnings().size(), 1) << qPrintable(stderrLines.warnings().join('\n'));
            EXPECT_TRUE(stderrLines.warnings().first().startsWith("History: " + file + " is left untouched because "))
                << qPrintable(stderrLines.warnings().first());
        }
    }
}

TEST_F(DiskHistoryStoresTest, FolderThatCannotBeMadeFails) {
    // A plain file takes the folder's name, so the folder cannot be created and record() reports
    // failure.
    writeAll(dir.filePath("Veltrane"), "a file in the folder's place");
    DiskGrowthStore disks(diskPath(), kMonth);
    EXPECT_FALSE(disks.record(disk(kT0, 9)));
}

TEST_F(DiskHistoryStoresTest, OnePointPer120Seconds) {
    DiskGrowthStore disks(diskPath(), kMonth);
    // A refresh every second records only every 120 s.
    for (int s = 0; s <= 240; ++s)
        ASSERT_TRUE(disks.record(disk(kT0.addSecs(s), quint64(s))));
    const QByteArray text = readAll(diskPath());
    // Of 241 calls one second apart, only those at 0, 120 and 240 s are kept.
    EXPECT_EQ(text.count("timestamp"), 3);
    EXPECT_TRUE(text.contains("\"availableBytes\" : 120,"));
    EXPECT_TRUE(text.contains("\"availableBytes\" : 240,"));
    // The normal interval records every tick even when it comes a little early.
    ASSERT_TRUE(disks.record(disk(kT0.addSecs(360).addMSecs(-400), 359)));
    EXPECT_EQ(readAll(diskPath()).count("timestamp"), 4);
    // A clock set back records at once.
    ASSERT_TRUE(disks.record(disk(kT0.addSecs(60), 60)));
    EXPECT_EQ(readAll(diskPath()).count("timestamp"), 5);
}

TEST_F(DiskHistoryStoresTest, RereadsTheFileOnlyWhenItChanged) {
    DiskGrowthStore disks(diskPath(), kMonth);
    ASSERT_TRUE(disks.record(disk(kT0, 1)));
    // Another writer replaces the file: its contents are taken up again.
    writeAll(diskPath(), R"([{"availableBytes": 5, "timestamp": "2025-01-31T08:31:00Z", "totalBytes": 1}])");
    // 200 s after this store's own last point, so the interval allows a new point. The store reads
    // the replaced contents rather than keeping its own copy.
    ASSERT_TRUE(disks.record(disk(kT0.addSecs(200), 2)));
    QByteArray text = readAll(diskPath());
    EXPECT_FALSE(text.contains("\"availableBytes\" : 1,"));
    EXPECT_TRUE(text.contains("\"availableBytes\" : 5,"));
    // The file removed: a new history.
    QFile::remove(diskPath());
    // With the file gone, the store starts from nothing rather than rewriting its earlier points.
    ASSERT_TRUE(disks.record(disk(kT0.addSecs(400), 3)));
    EXPECT_EQ(readAll(diskPath()).count("timestamp"), 1);
}

} // namespace
