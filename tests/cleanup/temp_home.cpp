/*
 * Builds a throw-away home folder and a sibling outside folder under one temporary directory, plus
 * gtest-checked helpers that make files, folders, symbolic links and hard links at absolute paths.
 * Both folders exist once the constructor returns, and path and outside resolve the temporary
 * root's real path on every call.
 */
#include "temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

TempHome::TempHome() {
    EXPECT_TRUE(m_dir.isValid());
    QDir().mkpath(path());
    QDir().mkpath(outside());
}

// Paths are resolved, so that real paths and given paths are the same text.
QString TempHome::path(const QString& relative) const {
    const QString home = QFileInfo(m_dir.path()).canonicalFilePath() + "/home";
    return relative.isEmpty() ? home : home + '/' + relative;
}

QString TempHome::outside(const QString& relative) const {
    const QString folder = QFileInfo(m_dir.path()).canonicalFilePath() + "/outside";
    return relative.isEmpty() ? folder : folder + '/' + relative;
}

// A failing ASSERT here returns only from this helper, not from the calling test, though the
// failure is still recorded.
void TempHome::file(const QString& absolutePath, qint64 bytes) const {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(absolutePath).path()));
    QFile f(absolutePath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(QByteArray(bytes, 'x')), bytes);
}

void TempHome::folder(const QString& absolutePath) const {
    ASSERT_TRUE(QDir().mkpath(absolutePath));
}

void TempHome::link(const QString& absolutePath, const QString& target) const {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(absolutePath).path()));
    // symlink takes the target first and the new link second; the target is stored as given, so a
    // relative target resolves against the link's own folder.
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(absolutePath).constData()), 0);
}

void TempHome::hardLink(const QString& existing, const QString& absolutePath) const {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(absolutePath).path()));
    ASSERT_EQ(::link(QFile::encodeName(existing).constData(), QFile::encodeName(absolutePath).constData()), 0);
}

bool TempHome::exists(const QString& absolutePath) {
    struct stat st {};
    // lstat looks at the link itself, so a link whose target is gone still counts as existing.
    return ::lstat(QFile::encodeName(absolutePath).constData(), &st) == 0;
}
