#include "platform/stored_file_recovery.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// More than any one folder would ever hold; the loop only has to end.
constexpr int kMostAsideCopies = 10'000;

} // namespace

std::optional<QString> setStoredFileAside(const QString& path, bool moveOriginal, QString* error) {
    const QString base = path + QStringLiteral(".corrupt");
    for (int n = 1; n <= kMostAsideCopies; ++n) {
        const QString aside = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink())
            continue;
        // Both refuse to replace an existing file, so a copy made meanwhile
        // by another instance survives too.
        QFile file(path);
        if (moveOriginal ? file.rename(aside) : file.copy(aside))
            return aside;
        if (QFileInfo::exists(aside))
            continue;
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    if (error)
        *error = QStringLiteral("Too many copies set aside beside %1").arg(path);
    return std::nullopt;
}

void removeInterruptedSaveCopies(const QString& path) {
    const QFileInfo info(path);
    const QRegularExpression leftover(QStringLiteral("^%1\\.[A-Za-z]{6}$")
                                          .arg(QRegularExpression::escape(info.fileName())));
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QFileInfoList candidates =
        info.dir().entryInfoList({info.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& candidate : candidates) {
        if (candidate.isSymLink() || !candidate.isFile() || !leftover.match(candidate.fileName()).hasMatch())
            continue;
        // Random names mix cases; a word such as "backup" is a user's copy.
        const QString suffix = candidate.suffix();
        if (suffix == suffix.toLower() || suffix == suffix.toUpper())
            continue;
        if (candidate.lastModified().toUTC() > settled)
            continue;
        QFile::remove(candidate.filePath());
    }
}
