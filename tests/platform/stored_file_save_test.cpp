#include "platform/stored_file_save.h"

#include "platform/user_defaults.h"
#include "file_contents.h"
#include "support/qt_warning_recorder.h"
#include "support/unusual_stored_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// While it lives, no file of this process may grow past `bytes`, as on a
// full disk but without root (the limit binds root too). SIGXFSZ is ignored
// meanwhile, so a write past the limit fails with EFBIG instead of ending
// the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &m_before), 0);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_before;
        lowered.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_before{};
    void (*m_handler)(int) = SIG_DFL;
};

bool saveOnAFullDisk(const QString& path, qsizetype size, QString* error = nullptr) {
    const FileSizeLimit limit(4096);
    return saveStoredFile(path, QByteArray(size, 'x'), error);
}

// Below 16 KiB a buffered writer fails only at its flush, above it at the
// write; either way the save's temporary file must go.
TEST(StoredFileSave, AFailedSaveLeavesNothingBesideTheFileAndIsToldOnceUntilASaveSucceeds) {
    for (const qsizetype size : {qsizetype(8 * 1024), qsizetype(64 * 1024)}) {
        SCOPED_TRACE(size);
        QTemporaryDir dir;
        const QString path = dir.filePath("stored.json");
        ASSERT_TRUE(saveStoredFile(path, "original"));
        QtWarningRecorder stderrLines;

        QString error;
        EXPECT_FALSE(saveOnAFullDisk(path, size, &error));
        EXPECT_EQ(error.toStdString(), ("Cannot save " + path + ": File too large").toStdString());
        EXPECT_EQ(namesIn(dir.path()), "stored.json");
        EXPECT_EQ(readFile(path), "original");
        ASSERT_EQ(stderrLines.warnings().size(), 1);
        EXPECT_TRUE(stderrLines.warnings().first().startsWith(error)) << qPrintable(stderrLines.warnings().first());

        EXPECT_FALSE(saveOnAFullDisk(path, size)); // the same fault again: nothing new to tell
        EXPECT_EQ(stderrLines.warnings().size(), 1);
        EXPECT_EQ(namesIn(dir.path()), "stored.json");

        ASSERT_TRUE(saveStoredFile(path, "saved"));
        EXPECT_FALSE(saveOnAFullDisk(path, size)); // failing anew after a success
        EXPECT_EQ(stderrLines.warnings().size(), 2);
        EXPECT_EQ(namesIn(dir.path()), "stored.json");
        EXPECT_EQ(readFile(path), "saved");
    }
}

// The refresh, the title-bar switch and the poker journal write without
// asking for the error: the failure is told all the same.
TEST(StoredFileSave, AFailedSaveIsToldThoughTheCallerDropsTheError) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("user-defaults.json"));
    QtWarningRecorder stderrLines;
    {
        const FileSizeLimit limit(16);
        defaults.setValue("dashboardSportThemeEnabled", true);
    }
    ASSERT_EQ(stderrLines.warnings().size(), 1);
    EXPECT_TRUE(stderrLines.warnings().first().contains(dir.filePath("user-defaults.json") + ": File too large"))
        << qPrintable(stderrLines.warnings().first());
    EXPECT_EQ(namesIn(dir.path()), "");
}

TEST(StoredFileSave, WhatIsNoRegularFileIsNeverReplaced) {
    // No device here: a save that followed a link to one would replace it.
    const UnusualStoredFile cases[] = {
        {"FIFO", fifoAt},
        {"socket", listeningSocketAt},
        {"link to a FIFO",
         [](const QString& path) {
             fifoAt(path + ".fifo");
             return linkTo("stored.json.fifo", path);
         }},
    };
    for (const UnusualStoredFile& unusual : cases) {
        SCOPED_TRACE(unusual.kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("stored.json");
        const UniqueFd holder = unusual.make(path);
        const FileLook before = lookAt(path);
        const std::string names = namesIn(dir.path());
        QString error;
        EXPECT_FALSE(saveStoredFile(path, "data", &error));
        EXPECT_TRUE(error.endsWith(", not a regular file")) << qPrintable(error);
        EXPECT_TRUE(lookAt(path) == before);
        EXPECT_EQ(namesIn(dir.path()), names);
    }
}

} // namespace
