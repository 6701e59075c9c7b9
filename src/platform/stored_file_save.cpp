#include "platform/stored_file_save.h"

#include "platform/unique_fd.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr auto kSaveMarker = ".kd-save-";
constexpr int kRandomLetters = 6;
// Random names collide almost never; the loop only has to end.
constexpr int kMostNameTries = 100;
// As many links as the kernel follows in one path.
constexpr int kMostLinkHops = 40;
// A save takes its lock right after creating its file; one older than this
// and unlocked is not being written.
constexpr qint64 kSettledSeconds = 60;

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The file a save of `path` replaces: a symbolic link there is followed, as
// QSaveFile does, so a settings file linked from elsewhere stays a link.
QString savedFilePath(const QString& path) {
    QFileInfo info(path);
    for (int hop = 0; hop < kMostLinkHops && info.isSymLink(); ++hop)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

// Creates "<target>.kd-save-XXXXXX", never over an existing file. A new file
// gets the default permissions less the umask, as QSaveFile gives it.
bool openTemporary(const QString& target, QFile& file) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr QFile::Permissions kDefault = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                            QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    for (int attempt = 0; attempt < kMostNameTries; ++attempt) {
        QString name = target + QLatin1String(kSaveMarker);
        for (int i = 0; i < kRandomLetters; ++i)
            name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
        file.setFileName(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kDefault))
            return true;
        if (!QFileInfo(name).isSymLink() && !QFileInfo::exists(name))
            return false;
    }
    return false;
}

} // namespace

bool saveStoredFile(const QString& path, const QByteArray& data, QString* error) {
    const QString target = savedFilePath(path);
    struct stat existing {};
    const bool replacing = ::stat(QFile::encodeName(target).constData(), &existing) == 0;
    QFile temporary;
    QString why;
    if (!openTemporary(target, temporary)) {
        why = temporary.errorString();
    } else {
        const int fd = temporary.handle();
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || (replacing && ::fchmod(fd, existing.st_mode & 07777) != 0))
            why = systemError();
        else if (temporary.write(data) != data.size() || !temporary.flush())
            why = temporary.errorString();
        else if (::fsync(fd) != 0
                 || ::rename(QFile::encodeName(temporary.fileName()).constData(),
                             QFile::encodeName(target).constData()) != 0)
            why = systemError();
        // Either way the lock goes with the close; a failed save leaves nothing.
        if (why.isEmpty())
            temporary.close();
        else
            temporary.remove();
    }
    if (!why.isEmpty() && error)
        *error = QStringLiteral("Cannot save %1: %2").arg(target, why);
    return why.isEmpty();
}

void removeInterruptedSaves(const QString& path) {
    const QFileInfo target(savedFilePath(path));
    const QRegularExpression leftover(QStringLiteral("^%1%2[A-Za-z0-9]{%3}$")
                                          .arg(QRegularExpression::escape(target.fileName()),
                                               QRegularExpression::escape(QLatin1String(kSaveMarker)))
                                          .arg(kRandomLetters));
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-kSettledSeconds);
    const QFileInfoList entries = target.dir().entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !leftover.match(entry.fileName()).hasMatch()
            || entry.lastModified().toUTC() > settled)
            continue;
        const QByteArray name = QFile::encodeName(entry.filePath());
        const UniqueFd fd(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        // A lock held elsewhere: that save is still running.
        if (!fd.isValid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // Remove the very file that was locked, not one put in its place meanwhile.
        struct stat locked {}, named {};
        if (::fstat(fd.get(), &locked) == 0 && ::lstat(name.constData(), &named) == 0
            && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino)
            ::unlink(name.constData());
    }
}
