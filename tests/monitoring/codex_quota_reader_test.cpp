/*
 * Tests CodexQuotaReader, which picks a sessions folder from an explicit root, a folder stored in
 * UserDefaults or the Codex folder's sessions, lists its .jsonl logs and reports the newest quota
 * event among them. Each test works in its own temporary folder holding the defaults file and a
 * home/.codex tree. The sequence tests keep one reader across a script of file changes and, after
 * each change, require it to agree with readCodexQuotaFully, which reads everything from scratch.
 * They run once with the real clock and once with a clock an hour ahead. The ManualClock tests
 * read lastCost to show which reads list the tree, check files or read bytes, and when a full walk
 * comes due.
 */
#include "monitoring/codex_quota_reader.h"

#include "monitoring/codex_log_folder.h"
#include "monitoring/codex_quota_full_read.h"
#include "platform/user_defaults.h"

#include "codex_test_support.h"
#include "support/eventually.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <chrono>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using codex_test::otherLine;
using codex_test::rateLimits;
using codex_test::tokenCountLine;
using codex_test::writeFile;

namespace {

QDateTime utc(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs); }

// An ASSERT in a helper returning void leaves only the helper; the test goes on with the failure
// recorded.
void appendTo(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(bytes);
}

// Rewrites `from` as `to` (of the same length) where it stands in the file.
void replaceInPlace(const QString& path, const QByteArray& from, const QByteArray& to) {
    // The file is written over from the start without truncation, which is why to must be as long
    // as from: a shorter one would leave old bytes at the end.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    bytes.replace(from, to);
    file.seek(0);
    file.write(bytes);
}

void setModified(const QString& path, const QDateTime& when) {
    const qint64 ms = when.toMSecsSinceEpoch();
    // Access and modification time both become when, split into seconds and nanoseconds: 1500 ms
    // gives 1 s and 500000000 ns.
    const timespec times[2] = {{ms / 1000, (ms % 1000) * 1000000}, {ms / 1000, (ms % 1000) * 1000000}};
    // Flag 0 follows a symbolic link and sets the times of its target.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

class CodexQuotaReaderTest : public ::testing::Test {
protected:
    // dir is declared first because the defaults file and every path below are built from it.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    QString home = dir.filePath("home");
    QString codexHome = home + "/.codex";
    QString sessions = codexHome + "/sessions";

    // A new reader each time, so nothing carries over from one read to the next.
    CodexQuotaSnapshot readDefault() { return CodexQuotaReader(defaults, codexHome).read(); }
    void storeFolder(const QString& path) {
        // Stored as UTF-8 bytes under the key the reader looks up.
        defaults.setValue(CodexLogFolder::kSessionsFolderKey, path.toUtf8());
    }
    // A log below `folder` whose one event carries `plan` as its plan type.
    void logWithPlan(const QString& folder, const QByteArray& plan) {
        writeFile(folder, "2026/03/02/rollout-a.jsonl",
                  "{\"timestamp\":\"2026-03-02T09:15:41.877Z\",\"rate_limits\":{\"plan_type\":\"" + plan + "\"}}\n");
    }
};

TEST_F(CodexQuotaReaderTest, DefaultFolderIsTheCodexFoldersSessions) {
    // With no logs yet, the snapshot names the folder that was searched, codexHome's sessions.
    const CodexQuotaSnapshot none = readDefault();
    EXPECT_EQ(none.sourceDescription, "No Codex JSONL files found");
    EXPECT_EQ(none.individualLimitDescription, sessions);
    logWithPlan(sessions, "home");
    EXPECT_EQ(readDefault().planType, QString("home"));
    // A Codex folder elsewhere (CODEX_HOME) is read in its own "sessions".
    logWithPlan(dir.filePath("elsewhere/sessions"), "elsewhere");
    // A trailing slash on the given Codex folder still leads to its sessions folder.
    EXPECT_EQ(CodexQuotaReader(defaults, dir.filePath("elsewhere/")).read().planType, QString("elsewhere"));
}

TEST_F(CodexQuotaReaderTest, StoredFolderIsScannedInItsSessionsFolder) {
    logWithPlan(sessions, "home");
    const QString other = dir.filePath("other");
    logWithPlan(other + "/a/.codex/sessions", "dot-codex");
    logWithPlan(other + "/b/.codex/sessions", "holder");
    logWithPlan(other + "/c/sessions", "sessions");
    logWithPlan(other + "/d/sessions", "holder-of-sessions");
    logWithPlan(other + "/e", "plain");
    // A stored folder may be a .codex folder, a folder holding .codex/sessions, a sessions folder
    // itself, a folder holding sessions, or a folder with logs directly in it, with or without a
    // trailing slash. Each is resolved to the folder with the log, and the setting stays stored
    // after the read.
    const struct {
        QString stored;
        const char* plan;
    } cases[] = {
        {other + "/a/.codex", "dot-codex"},
        {other + "/b", "holder"},
        {other + "/c/sessions", "sessions"},
        {other + "/d", "holder-of-sessions"},
        {other + "/e", "plain"},
        {other + "/e/", "plain"},
    };
    for (const auto& c : cases) {
        storeFolder(c.stored);
        EXPECT_EQ(readDefault().planType, QString(c.plan)) << c.stored.toStdString();
        EXPECT_TRUE(defaults.contains(CodexLogFolder::kSessionsFolderKey));
    }
    // The root given to the reader comes first and is taken as it is.
    storeFolder(other + "/a/.codex");
    // A root given to the constructor beats the stored folder. other/b is searched as it is rather
    // than resolved below, so no log is found and the snapshot names other/b.
    EXPECT_EQ(CodexQuotaReader(defaults, codexHome, other + "/c/sessions").read().planType, QString("sessions"));
    const CodexQuotaSnapshot asItIs = CodexQuotaReader(defaults, codexHome, other + "/b").read();
    EXPECT_EQ(asItIs.sourceDescription, "No Codex JSONL files found");
    EXPECT_EQ(asItIs.individualLimitDescription, other + "/b");
}

TEST_F(CodexQuotaReaderTest, StoredFolderWithoutLogsIsRemovedAndOneThatDoesNotResolveIsKept) {
    logWithPlan(sessions, "home");
    // The stored folder has a sessions folder with no .jsonl file, so the reader falls back to the
    // default and forgets the setting.
    const QString empty = dir.filePath("empty/.codex");
    writeFile(empty, "sessions/notes.txt", "x");
    storeFolder(empty);
    EXPECT_EQ(readDefault().planType, QString("home"));
    EXPECT_FALSE(defaults.contains(CodexLogFolder::kSessionsFolderKey));

    // A missing folder, a relative path and an empty one are all kept stored while the default
    // folder is read.
    for (const QString& unresolved : {dir.filePath("gone"), QString("relative/.codex"), QString()}) {
        storeFolder(unresolved);
        EXPECT_EQ(readDefault().planType, QString("home"));
        EXPECT_TRUE(defaults.contains(CodexLogFolder::kSessionsFolderKey)) << unresolved.toStdString();
    }
}

TEST_F(CodexQuotaReaderTest, WhichFilesAreListedAndRead) {
    const QByteArray event = "{\"timestamp\":\"2026-03-02T09:00:00.000Z\",\"rate_limits\":{\"plan_type\":\"";
    writeFile(sessions, "a.JSONL", event + "capitals\"}}\n");
    writeFile(sessions, ".hidden.jsonl", event + "hidden-file\"}}\n");
    writeFile(sessions, ".hidden/b.jsonl", event + "hidden-folder\"}}\n");
    writeFile(sessions, "c.jsonl.bak", event + "other-extension\"}}\n");
    writeFile(sessions, "d.jsonl", "no events here\n");
    // The no-event count of one is d.jsonl alone. The upper-case extension, the hidden file, the
    // hidden folder and the .bak file are all left out.
    EXPECT_EQ(readDefault().individualLimitDescription, "1 JSONL files scanned");

    // A folder, a FIFO, a link to a device that never ends and a dangling
    // link with the extension are listed but not read; a link to a regular
    // file is read.
    QDir().mkpath(sessions + "/folder.jsonl");
    ASSERT_EQ(::mkfifo(QFile::encodeName(sessions + "/pipe.jsonl").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", sessions + "/zero.jsonl"));
    ASSERT_TRUE(QFile::link(sessions + "/missing", sessions + "/dangling.jsonl"));
    // The four new entries bring the count to five, and still no event is found.
    EXPECT_EQ(readDefault().individualLimitDescription, "5 JSONL files scanned");
    const QString target = writeFile(dir.path(), "elsewhere/log.txt", event + "linked\"}}\n");
    ASSERT_TRUE(QFile::link(target, sessions + "/link.jsonl"));
    // A link named .jsonl that points to a regular file is followed, whatever the target's own
    // extension.
    EXPECT_EQ(readDefault().planType, QString("linked"));
    // Files that are not UTF-8 are skipped but counted.
    QFile::remove(sessions + "/link.jsonl");
    writeFile(sessions, "e.jsonl", event + "latin1 \xE9\"}}\n");
    // e.jsonl holds an event but also a byte that is not UTF-8, so it raises the count to six and
    // yields no event.
    EXPECT_EQ(readDefault().individualLimitDescription, "6 JSONL files scanned");
}

TEST_F(CodexQuotaReaderTest, AFifoNamedLikeALogDoesNotBlockTheRead) {
    logWithPlan(sessions, "home");
    const QString fifo = sessions + "/2026/03/02/rollout-b.jsonl";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    CodexQuotaReader reader(defaults, codexHome);
    // The read runs on another thread so that a blocked open cannot hang the test body.
    auto result = std::async(std::launch::async, [&] { return reader.read(); });
    if (result.wait_for(std::chrono::milliseconds(kTestDeadlineMs)) != std::future_status::ready) {
        ADD_FAILURE() << "the read blocked on a FIFO";
        // Opening the FIFO for writing without blocking releases a read stuck opening it; without
        // this, result.get() and the future's destructor would wait forever.
        const int unblock = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        result.wait();
        ::close(unblock);
    }
    EXPECT_EQ(result.get().planType, QString("home"));
}

TEST_F(CodexQuotaReaderTest, NewestEventAndTies) {
    const QByteArray t = "2026-03-02T09:15:41.877Z";
    auto event = [](const QByteArray& timestamp, const QByteArray& plan) {
        // An empty timestamp leaves the member out.
        const QByteArray stamp = timestamp.isEmpty() ? "" : "\"timestamp\":\"" + timestamp + "\",";
        return "{" + stamp + "\"rate_limits\":{\"plan_type\":\"" + plan + "\"}}\n";
    };
    // Equal moments: the later line wins, then the later file in walk order.
    writeFile(sessions, "2026/03/02/a.jsonl", event(t, "a1") + event(t, "a2") + event("2026-03-01T00:00:00.000Z", "old"));
    EXPECT_EQ(readDefault().planType, QString("a2"));
    writeFile(sessions, "2026/03/02/b.jsonl", event(t, "b1"));
    EXPECT_EQ(readDefault().planType, QString("b1"));
    writeFile(sessions, "2026/03/03/a.jsonl", event(t, "later-folder"));
    EXPECT_EQ(readDefault().planType, QString("later-folder"));

    // An event without a timestamp takes its file's date.
    const QString untimed = writeFile(sessions, "2026/03/04/u.jsonl", event("", "untimed"));
    // At 09:00 the untimed event is older than the rest and loses. At 09:15:41.877 it ties and
    // wins as the later folder in walk order. Later still it wins outright, and its freshness is
    // the file time.
    setModified(untimed, utc("2026-03-02T09:00:00.000Z"));
    EXPECT_EQ(readDefault().planType, QString("later-folder"));
    setModified(untimed, utc("2026-03-02T09:15:41.877Z"));
    EXPECT_EQ(readDefault().planType, QString("untimed"));
    const CodexQuotaSnapshot newer = [&] {
        setModified(untimed, utc("2026-03-05T00:00:00.000Z"));
        return readDefault();
    }();
    EXPECT_EQ(newer.planType, QString("untimed"));
    EXPECT_EQ(newer.freshness, utc("2026-03-05T00:00:00.000Z"));
}

// The incremental reader against a full read, across changes of every kind.
// With the real clock every change lands within the coarse steps of file
// times; when time passes, each change gets a file time of its own and the
// reader trusts unchanged files, so every path of the reader is taken.
enum class Time { real, passes };

class CodexQuotaReaderSequenceTest : public CodexQuotaReaderTest,
                                     public ::testing::WithParamInterface<Time> {
protected:
    // One reader for the whole test, so each read builds on the state the previous one left.
    CodexQuotaReader reader{defaults, codexHome, std::nullopt, clock()};
    int step = 0;
    // Steps forward 1 ms per change, so under Time::passes every change gets a file time of its
    // own.
    QDateTime fileTime = utc("2026-03-02T08:59:59.000Z");

    CodexQuotaReader::Clock clock() const {
        if (GetParam() == Time::real)
            return {};
        // Nanoseconds since the epoch, an hour ahead of real time.
        return [] { return (QDateTime::currentMSecsSinceEpoch() + 3600000) * 1000000; };
    }
    // To be called after each change of a file, its removal included. The
    // file and the folders above it get a time of their own.
    void changed(const QString& path) {
        // With the real clock nothing is touched, so changes keep the coarse file times the system
        // gives them.
        if (GetParam() == Time::real)
            return;
        fileTime = fileTime.addMSecs(1);
        if (QFileInfo::exists(path))
            setModified(path, fileTime);
        // Walks up from the file's folder through sessions itself and stops at sessions' parent,
        // where the prefix no longer matches.
        for (QString folder = QFileInfo(path).path(); folder.startsWith(sessions); folder = QFileInfo(folder).path())
            setModified(folder, fileTime);
    }
    void append(const QString& path, const QByteArray& bytes) {
        appendTo(path, bytes);
        changed(path);
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = writeFile(sessions, name, bytes);
        changed(path);
        return path;
    }
    void resize(const QString& path, qint64 size) {
        ASSERT_TRUE(QFile::resize(path, size));
        changed(path);
    }
    void expectSameAsFullRead(const char* what) {
        // Numbers each check, so the failure message can name the change that broke agreement.
        ++step;
        const CodexQuotaSnapshot fast = reader.read();
        const CodexQuotaSnapshot full = readCodexQuotaFully(sessions);
        EXPECT_EQ(fast, full) << "step " << step << ": " << what << "\n fast: "
                              << fast.sourceDescription.toStdString() << " "
                              << fast.planType.value_or("-").toStdString() << " "
                              << (fast.freshness ? fast.freshness->toString(Qt::ISODateWithMs).toStdString() : "-")
                              << "\n full: " << full.sourceDescription.toStdString() << " "
                              << full.planType.value_or("-").toStdString() << " "
                              << (full.freshness ? full.freshness->toString(Qt::ISODateWithMs).toStdString() : "-");
    }
};

INSTANTIATE_TEST_SUITE_P(Clocks, CodexQuotaReaderSequenceTest, ::testing::Values(Time::real, Time::passes),
                         [](const auto& info) { return info.param == Time::real ? "RealClock" : "TimePasses"; });

QByteArray planEvent(const QByteArray& timestamp, const QByteArray& plan) {
    // An event line whose plan names it, with 5 percent used in the primary window.
    return tokenCountLine(timestamp, "{\"plan_type\":\"" + plan + "\",\"primary\":{\"used_percent\":5}}");
}

TEST_P(CodexQuotaReaderSequenceTest, ScriptedChanges) {
    const QString a = sessions + "/2026/03/02/rollout-a.jsonl";
    const QString b = sessions + "/2026/03/02/rollout-b.jsonl";
    // Nothing has been written yet, so the sessions folder does not exist.
    expectSameAsFullRead("no folder");
    write("2026/03/02/rollout-a.jsonl",
              otherLine("2026-03-02T09:00:00.000Z") + "\n" +
                  tokenCountLine("2026-03-02T09:00:01.000Z", "null") + "\n");
    expectSameAsFullRead("file without event");
    append(a, planEvent("2026-03-02T09:00:02.000Z", "first") + "\n");
    expectSameAsFullRead("appended event");
    // The first 60 bytes of an event line with no line feed, then the rest, so the reader meets a
    // line cut off at the end of the file.
    append(a, planEvent("2026-03-02T09:00:03.000Z", "partial").left(60));
    expectSameAsFullRead("half a line appended");
    append(a, planEvent("2026-03-02T09:00:03.000Z", "partial").mid(60));
    expectSameAsFullRead("line completed without a line feed");
    append(a, "\n" + planEvent("2026-03-02T09:00:01.000Z", "older") + "\n");
    expectSameAsFullRead("older event appended");
    write("2026/03/02/rollout-b.jsonl", planEvent("2026-03-02T09:00:03.000Z", "tie-in-b") + "\n");
    expectSameAsFullRead("new file with a tie");
    // Same length, so only the contents change; under the real clock even the file time may stay
    // the same.
    replaceInPlace(a, "\"partial\"", "\"rewrote\"");
    changed(a);
    expectSameAsFullRead("rewrite with the same size");
    ASSERT_TRUE(QFile::remove(b));
    changed(b);
    expectSameAsFullRead("file deleted");
    // Cutting 30 bytes off the end lands inside the last line written.
    resize(a, QFileInfo(a).size() - 30);
    expectSameAsFullRead("truncated into the last line");
    append(a, "\n{\"rate_limits\":{\"plan_type\":\"untimed\"}}\n");
    expectSameAsFullRead("event without timestamp");
    // Only the file time moves, without changed(). The untimed event takes the file's date, so the
    // newest event can change with no byte written.
    setModified(a, utc("2027-01-01T00:00:00.000Z"));
    expectSameAsFullRead("touched: the untimed event gets newer");
    setModified(a, utc("2020-01-01T00:00:00.000Z"));
    expectSameAsFullRead("touched back");
    append(a, "\xC3");
    expectSameAsFullRead("half a UTF-8 character");
    append(a, "\xA9\n");
    expectSameAsFullRead("character completed");
    // The invalid byte spoils the file, so the later-stamped event after it is not to win.
    append(a, "\xFF\n" + planEvent("2030-01-01T00:00:00.000Z", "in-bad-file") + "\n");
    expectSameAsFullRead("invalid UTF-8 appended");
    {
        const QString replacement = sessions + "/2026/03/02/replacement.tmp";
        writeFile(sessions, "2026/03/02/replacement.tmp", planEvent("2026-03-02T09:00:04.000Z", "replaced") + "\n");
        // The name now points to a new file whose size and contents differ from what the reader
        // saw.
        ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(a).constData()), 0);
        changed(a);
    }
    expectSameAsFullRead("replaced by rename");
    resize(a, 0);
    expectSameAsFullRead("emptied");
    // An event at the end of the file with no line feed, then text that turns that line into
    // something other than JSON.
    append(a, planEvent("2026-03-02T09:00:05.000Z", "no-line-feed"));
    expectSameAsFullRead("event without a line feed");
    append(a, " and more\n");
    expectSameAsFullRead("that line spoilt");
    // Lines whose leading timestamp is not the one a JSON reader keeps.
    append(a, "{\"timestamp\":\"2026-03-02T08:00:00.000Z\",\"rate_limits\":{\"plan_type\":\"dup\"},"
              "\"timestamp\":\"2026-03-02T11:00:00.000Z\"}\n" +
                  planEvent("2026-03-02T10:00:00.000Z", "after-dup") + "\n");
    expectSameAsFullRead("repeated timestamp member");
    append(a, "{\"timestamp\":\"2026-03-02T08:00:00.000Z\",\"rate_limits\":{\"plan_type\":\"escaped\"},"
              "\"time\\u0073tamp\":\"2026-03-02T13:00:00.000Z\"}\n" +
                  planEvent("2026-03-02T12:00:00.000Z", "after-escaped") + "\n");
    expectSameAsFullRead("escaped timestamp member");
    ASSERT_TRUE(QFile::remove(a));
    changed(a);
    expectSameAsFullRead("last file deleted");
}

// Lines of every shape the reader treats specially.
QByteArray randomLine(QRandomGenerator& random) {
    // The stamps differ by milliseconds, and 10:00 at +01:00 equals 09:00Z, so ties between
    // moments written differently come up.
    static const QByteArray stamps[] = {"2026-03-02T09:00:00.000Z", "2026-03-02T09:00:00.500Z",
                                        "2026-03-02T10:00:00.000+01:00", "2026-03-02T09:00:01.000Z",
                                        "2026-03-02T08:59:59.999Z"};
    const QByteArray stamp = stamps[random.bounded(5)];
    const QByteArray plan = "p" + QByteArray::number(random.bounded(1000));
    // Shapes: an other line of random length, a null payload, a payload with no timestamp, a
    // timestamp that is not the first member, a repeated timestamp, an escaped key, a timestamp
    // without a fraction, the marker inside a string, a carriage return, an empty line, spaces
    // around the colon with an escape elsewhere, non-JSON text holding the marker, an unclosed
    // object, and, for case 13, a plain event.
    switch (random.bounded(14)) {
    case 0: return otherLine(stamp, random.bounded(2000));
    case 1: return tokenCountLine(stamp, "null");
    case 2: return "{\"type\":\"event_msg\",\"payload\":{\"rate_limits\":{\"plan_type\":\"" + plan + "\"}}}";
    case 3: return "{\"type\":\"x\",\"timestamp\":\"" + stamp + "\",\"rate_limits\":{\"plan_type\":\"" + plan + "\"}}";
    case 4: return "{\"timestamp\":\"" + stamp + "\",\"rate_limits\":{\"plan_type\":\"" + plan +
                   "\"},\"timestamp\":\"2026-03-02T09:00:00.250Z\"}";
    case 5: return "{\"timestamp\":\"" + stamp + "\",\"payload\":{\"rate\\u005flimits\":{\"plan_type\":\"" + plan + "\"}}}";
    case 6: return "{\"timestamp\":\"2026-03-02T09:00:00Z\",\"rate_limits\":{\"plan_type\":\"" + plan + "\"}}";
    case 7: return "{\"timestamp\":\"" + stamp + "\",\"text\":\"the \\\"rate_limits\\\": {} member\"}";
    case 8: return planEvent(stamp, plan) + "\r";
    case 9: return "";
    case 10: return "{\"timestamp\":\"" + stamp + "\",\"rate_limits\" : {\"plan_type\":\"" + plan + "\"},\"x\":\"\\u001b[0m\"}";
    case 11: return "not json \"rate_limits\":{";
    case 12: return "{\"timestamp\":\"" + stamp + "\",\"rate_limits\":{\"plan_type\":\"" + plan + "\"}";
    default: return planEvent(stamp, plan);
    }
}

QByteArray randomLines(QRandomGenerator& random, int count) {
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += randomLine(random) + "\n";
    return text;
}

TEST_P(CodexQuotaReaderSequenceTest, RandomChanges) {
    QRandomGenerator random(20260302);
    QStringList files;
    for (int round = 0; round < 300; ++round) {
        // Nothing can be changed while no file exists, so then the action is always a write.
        const int action = files.isEmpty() ? 0 : random.bounded(9);
        const QString path = files.isEmpty() ? QString() : files[random.bounded(files.size())];
        switch (action) {
        case 0: {
            // Day folders 1 to 3, with a name unique to the round.
            const QString name = QString("2026/03/%1/rollout-%2.jsonl").arg(random.bounded(1, 4)).arg(round);
            files << write(name, randomLines(random, random.bounded(6)));
            break;
        }
        case 1:
        case 2:
            append(path, randomLines(random, random.bounded(1, 4)));
            break;
        case 3: {
            const QByteArray line = randomLine(random);
            // A random prefix of a line, anywhere from nothing to the whole line, without a line
            // feed.
            append(path, line.left(random.bounded(line.size() + 1)));
            break;
        }
        case 4:
            // Truncates to any size from 0 to the current size.
            resize(path, random.bounded(QFileInfo(path).size() + 1));
            break;
        case 5: {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            if (!bytes.isEmpty())
                bytes[random.bounded(bytes.size())] = "0123456789p\"\n{}"[random.bounded(15)];
            file.seek(0);
            file.write(bytes);
            file.close();
            changed(path);
            break;
        }
        case 6:
            // Only the file time moves, to an offset of -2000 to 1999 ms around a fixed moment,
            // and changed() is not called.
            setModified(path, QDateTime::fromMSecsSinceEpoch(1772442000000 + random.bounded(4000) - 2000, Qt::UTC));
            break;
        case 7:
            if (random.bounded(3) == 0) {
                QFile::remove(path);
                changed(path);
                files.removeOne(path);
            } else {
                append(path, "\xE6\x97");
            }
            break;
        default:
            // Rewrites an existing file under its own name, taken relative to sessions.
            write(path.mid(sessions.size() + 1), randomLines(random, random.bounded(5)));
            break;
        }
        expectSameAsFullRead(QString("round %1 action %2").arg(round).arg(action).toUtf8().constData());
        // Stops at the first disagreement so that one fault is not reported over hundreds of
        // rounds.
        if (HasFailure())
            return;
    }
}

TEST_P(CodexQuotaReaderSequenceTest, LongLinesAndLargeFilesAgree) {
    const QString big = write("big.jsonl", QByteArray());
    // Forty appends, each of a 100000-byte line and an event, make a file of about 4 MB, read in
    // several chunks. The event seconds 10 + i % 50 run from 10 to 49, so big39 is the newest.
    for (int i = 0; i < 40; ++i)
        append(big, otherLine("2026-03-02T09:00:00.000Z", 100000) + "\n" +
                          planEvent("2026-03-02T09:00:" + QByteArray::number(10 + i % 50) + ".000Z",
                                    "big" + QByteArray::number(i)) + "\n");
    expectSameAsFullRead("several chunks");
    // An event line longer than any real one is never parsed, whole or in parts.
    append(big, "{\"timestamp\":\"2030-01-01T00:00:00.000Z\",\"rate_limits\":{\"plan_type\":\"huge\"},\"x\":\"" +
                      QByteArray(5 * 1024 * 1024, 'y'));
    // The 5 MiB tail has no line feed yet; once the line is ended, it is still not taken.
    expectSameAsFullRead("huge unterminated line");
    append(big, "\"}\n");
    expectSameAsFullRead("huge line ended");
    EXPECT_NE(reader.read().planType, QString("huge"));
    // With the real clock the file times may be too recent to trust, so the cost counters are
    // checked only when time passes.
    if (GetParam() == Time::real)
        return;
    // Once time has passed, an appended file is read only from where the
    // last read stopped, and unchanged files not at all.
    EXPECT_LT(reader.lastCost().bytesRead, 1000);
    append(big, planEvent("2026-03-02T09:59:00.000Z", "appended") + "\n");
    EXPECT_EQ(reader.read().planType, QString("appended"));
    // Only the appended bytes are read.
    EXPECT_LT(reader.lastCost().bytesRead, 1000);
}

// A clock the test moves; it starts an hour ahead of the file times, so that
// no file time is recent enough to be in doubt.
struct ManualClock {
    // Nanoseconds since the epoch.
    qint64 nowNs = (QDateTime::currentMSecsSinceEpoch() + 3600000) * 1000000;
    CodexQuotaReader::Clock clock() {
        // The clock refers to this object, so the object must outlive the reader; each test
        // declares it before the reader.
        return [this] { return nowNs; };
    }
};

TEST_F(CodexQuotaReaderTest, AQuietTreeIsNotListedAgainAndChangesAreStillSeen) {
    for (int i = 0; i < 30; ++i)
        writeFile(sessions, QString("2026/03/%1/r%2.jsonl").arg(1 + i % 3).arg(i),
                  planEvent("2026-03-02T09:00:" + QByteArray::number(10 + i) + ".000Z", "t" + QByteArray::number(i)) + "\n");
    ManualClock time;
    CodexQuotaReader reader(defaults, codexHome, std::nullopt, time.clock());
    // t29's 39 seconds are the latest, and the first read lists all 30 files.
    EXPECT_EQ(reader.read().planType, QString("t29"));
    EXPECT_EQ(reader.lastCost().filesListed, 30);

    // One second later, with nothing changed, no file is listed or checked.
    time.nowNs += 1'000'000'000;
    EXPECT_EQ(reader.read().planType, QString("t29"));
    EXPECT_EQ(reader.lastCost().filesListed, 0);
    EXPECT_EQ(reader.lastCost().filesChecked, 0);

    // A write to a log is read without listing the tree; a new log in a new
    // folder has the tree walked again.
    const QString first = sessions + "/2026/03/1/r0.jsonl";
    appendTo(first, planEvent("2026-03-02T10:00:00.000Z", "appended") + "\n");
    EXPECT_EQ(reader.read().planType, QString("appended"));
    // The clock has not moved, yet the changed file is checked on its own, without a listing.
    EXPECT_EQ(reader.lastCost().filesListed, 0);
    EXPECT_EQ(reader.lastCost().filesChecked, 1);
    writeFile(sessions, "2026/04/01/new.jsonl", planEvent("2026-03-02T11:00:00.000Z", "new-folder") + "\n");
    EXPECT_EQ(reader.read().planType, QString("new-folder"));
    // A log in a new folder gets all 31 files listed.
    EXPECT_EQ(reader.lastCost().filesListed, 31);
    appendTo(sessions + "/2026/04/01/new.jsonl", planEvent("2026-03-02T12:00:00.000Z", "watched-too") + "\n");
    EXPECT_EQ(reader.read().planType, QString("watched-too"));
    EXPECT_EQ(reader.lastCost().filesListed, 0);
    ASSERT_TRUE(QFile::remove(sessions + "/2026/04/01/new.jsonl"));
    // With the new log gone, the newest event is the appended one again.
    EXPECT_EQ(reader.read().planType, QString("appended"));

    // Once a minute the tree is walked whatever the watch says.
    time.nowNs += CodexQuotaReader::kFullWalkIntervalNs;
    reader.read();
    // After the interval, the walk lists the 30 files that remain.
    EXPECT_EQ(reader.lastCost().filesListed, 30);
}

// A log whose event, plan "before", lies in its middle, away from both ends.
QString writeLogWithEventInTheMiddle(const QString& sessions) {
    // The spaces form event-free lines on each side of the event.
    return writeFile(sessions, "2026/03/02/rollout.jsonl",
                     QByteArray(20000, ' ') + "\n" + planEvent("2026-03-02T09:00:00.000Z", "before") + "\n" +
                         QByteArray(20000, ' ') + "\n");
}

// Changes the plan of that event to "edited" without changing the file's
// length, then appends a line without an event: the file looks appended to.
void editTheMiddleAndAppend(const QString& log) {
    replaceInPlace(log, "\"before\"", "\"edited\"");
    appendTo(log, otherLine("2026-03-02T09:00:01.000Z") + "\n");
}

TEST_F(CodexQuotaReaderTest, AnEditInsideWhatWasReadIsFoundEvenWhenTheFileAlsoGrew) {
    const QString log = writeLogWithEventInTheMiddle(sessions);
    ManualClock time;
    CodexQuotaReader reader(defaults, codexHome, std::nullopt, time.clock());
    EXPECT_EQ(reader.read().planType, QString("before"));

    editTheMiddleAndAppend(log);
    time.nowNs += 1'000'000'000;
    reader.read(); // may still give the old event: the file looks appended to

    time.nowNs += CodexQuotaReader::kFullWalkIntervalNs;
    // One interval later, the full pass rereads the log and finds the edit, and from then on the
    // reader agrees with a full read.
    EXPECT_EQ(reader.read().planType, QString("edited"));
    EXPECT_EQ(reader.read(), readCodexQuotaFully(sessions));
}

TEST_F(CodexQuotaReaderTest, NewSessionsDoNotPutOffTheFullPass) {
    const QString log = writeLogWithEventInTheMiddle(sessions);
    ManualClock time;
    CodexQuotaReader reader(defaults, codexHome, std::nullopt, time.clock());
    EXPECT_EQ(reader.read().planType, QString("before"));
    editTheMiddleAndAppend(log);

    // A new session every half interval has the tree walked each time; the
    // full pass still comes due one interval after the last one.
    for (int i = 0; i < 3; ++i) {
        time.nowNs += CodexQuotaReader::kFullWalkIntervalNs / 2;
        // The new sessions carry older events, so the edit can only show up through the full pass,
        // not through the new files.
        writeFile(sessions, QString("2026/03/02/new%1.jsonl").arg(i),
                  planEvent("2026-03-01T09:00:00.000Z", "older") + "\n");
        reader.read();
    }
    // By now one and a half intervals have passed since the first read.
    EXPECT_EQ(reader.read().planType, QString("edited"));
}

TEST_F(CodexQuotaReaderTest, ReadsFromSeveralThreadsOneAtATime) {
    for (int i = 0; i < 20; ++i)
        writeFile(sessions, QString("2026/03/02/r%1.jsonl").arg(i),
                  planEvent("2026-03-02T09:00:" + QByteArray::number(10 + i) + ".000Z", "t" + QByteArray::number(i)) + "\n");
    CodexQuotaReader reader(defaults, codexHome);
    // Four threads each read ten times through the one reader, and every final read must still see
    // t19, the newest.
    std::vector<std::future<CodexQuotaSnapshot>> reads;
    for (int i = 0; i < 4; ++i)
        reads.push_back(std::async(std::launch::async, [&] {
            CodexQuotaSnapshot last;
            for (int j = 0; j < 10; ++j)
                last = reader.read();
            return last;
        }));
    for (auto& read : reads)
        EXPECT_EQ(read.get().planType, QString("t19"));
}

} // namespace
