#include "platform/stored_file_recovery.h"

#include "platform/stored_file_save.h"
#include "file_contents.h"
#include "support/qt_warning_recorder.h"
#include "support/unusual_stored_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr StoredFileOwner kOwner{"Settings", "starting from defaults", "changes made now last until quit"};

// Two instances start at once on one damaged file. By the time this one sets
// the file aside, the other has moved it aside itself, and may have saved a
// file of its own, good or bad, in its place: this one reads the path again
// and goes on working with what is there.
TEST(StoredFileRecovery, AFileSetAsideOrReplacedByAnotherInstanceMeanwhileIsReadAgain) {
    struct Case {
        const char* otherSaved; // null: nothing
        bool contentsTaken;
        const char* names;
    };
    const Case cases[] = {
        {nullptr, false, "user-defaults.json.corrupt"},
        {"good", true, "user-defaults.json user-defaults.json.corrupt"},
        {"bad", false, "user-defaults.json.corrupt user-defaults.json.corrupt-2"},
    };
    for (const auto firstOutcome : {StoredFileDecoding::undecodable, StoredFileDecoding::partlyDecoded}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(firstOutcome == StoredFileDecoding::undecodable ? "undecodable" : "partly decoded") +
                         ", then the other instance saved " + (c.otherSaved ? c.otherSaved : "nothing"));
            QTemporaryDir dir;
            const QString path = dir.filePath("user-defaults.json");
            writeFile(path, "damaged");
            QByteArrayList reads;
            QtWarningRecorder stderrLines;
            const StoredFileLoad load = loadStoredFile(path, kOwner, [&](const QByteArray& data) {
                reads.append(data);
                if (reads.size() == 1) {
                    EXPECT_TRUE(QFile::rename(path, path + ".corrupt"));
                    if (c.otherSaved)
                        writeFile(path, c.otherSaved);
                    return StoredFileDecoding{firstOutcome, QStringLiteral("1 value(s) (k)")};
                }
                return StoredFileDecoding{data == "good" ? StoredFileDecoding::decoded : StoredFileDecoding::undecodable,
                                          {}};
            });
            EXPECT_EQ(load.keptAsIs.toStdString(), "");
            EXPECT_EQ(load.contentsTaken, c.contentsTaken);
            EXPECT_EQ(reads.join(' ').toStdString(), std::string("damaged") + (c.otherSaved ? " " : "") +
                                                         (c.otherSaved ? c.otherSaved : ""));
            EXPECT_EQ(namesIn(dir.path()), c.names);
            EXPECT_EQ(readFile(path + ".corrupt"), "damaged");
            EXPECT_EQ(stderrLines.warnings().size(), c.otherSaved == QByteArray("bad") ? 1 : 0)
                << qPrintable(stderrLines.warnings().join('\n'));
            // Writes go on.
            EXPECT_TRUE(saveStoredFile(path, "written"));
            EXPECT_EQ(readFile(path), "written");
        }
    }
}

} // namespace
