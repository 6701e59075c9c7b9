#include "platform/stored_file_save.h"

#include "platform/file_writes.h"
#include "platform/stored_file_read.h"
#include "platform/unique_fd.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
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

// The file a save of `path` replaces: a symbolic link there is followed, as
// QSaveFile does, so a settings file linked from elsewhere stays a link.
QString savedFilePath(const QString& path) {
    QFileInfo info(path);
    for (int hop = 0; hop < kMostLinkHops && info.isSymLink(); ++hop)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

// Creates "<target>.kd-save-XXXXXX", never over an existing file, and names
// it in `name`. A new file gets the default permissions less the umask, as
// QSaveFile gives it. -1 with errno set when none could be made.
int openTemporary(const QByteArray& target, QByteArray& name) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < kMostNameTries; ++attempt) {
        name = target + kSaveMarker;
        for (int i = 0; i < kRandomLetters; ++i)
            name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes `data` over `target` by way of a temporary file; why it failed, or
// nothing. Whatever step fails, the temporary file goes: it is removed by the
// name it was made under, which no other save can have taken.
QString replaceWhole(const QString& target, const QByteArray& data) {
    const QByteArray targetName = QFile::encodeName(target);
    struct stat existing {};
    const bool replacing = ::stat(targetName.constData(), &existing) == 0;
    // A FIFO, socket or device in the file's place is the user's, not ours.
    if (replacing && !S_ISREG(existing.st_mode))
        return notRegularFileReason(existing.st_mode);
    // A folder that cannot be made shows in the open below, with its cause.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QByteArray temporaryName;
    const UniqueFd fd(openTemporary(targetName, temporaryName));
    if (!fd.isValid())
        return qt_error_string(errno);
    // The lock goes with the close, after the rename.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0
        && (!replacing || ::fchmod(fd.get(), existing.st_mode & 07777) == 0) && writeWhole(fd.get(), data)
        && ::fsync(fd.get()) == 0 && ::rename(temporaryName.constData(), targetName.constData()) == 0)
        return {};
    const QString why = qt_error_string(errno);
    ::unlink(temporaryName.constData());
    return why;
}

// Says on stderr that a save failed, once per file until a save of it
// succeeds, so that a disk that stays full is told without a line per
// refresh, and no caller can forget to tell it.
void reportOutcome(const QString& target, const QString& failure) {
    static QMutex mutex;
    static QSet<QString> failing;
    const QMutexLocker lock(&mutex);
    if (failure.isEmpty())
        failing.remove(target);
    else if (!failing.contains(target)) {
        failing.insert(target);
        qWarning("%s (told once until a save of the file succeeds)", qPrintable(failure));
    }
}

} // namespace

bool saveStoredFile(const QString& path, const QByteArray& data, QString* error) {
    const QString target = savedFilePath(path);
    const QString why = replaceWhole(target, data);
    const QString failure = why.isEmpty() ? QString() : QStringLiteral("Cannot save %1: %2").arg(target, why);
    reportOutcome(target, failure);
    if (!why.isEmpty() && error)
        *error = failure;
    return why.isEmpty();
}

void removeInterruptedSaves(const QString& path) {
    const QFileInfo target(savedFilePath(path));
    const QRegularExpression leftover(QStringLiteral("^%1%2[A-Za-z0-9]{%3}$")
                                          .arg(QRegularExpression::escape(target.fileName()),
                                               QRegularExpression::escape(QLatin1String(kSaveMarker)))
                                          .arg(kRandomLetters));
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-kSettledSeconds);
    // Saves make regular files only: FIFOs, sockets and devices are not
    // listed, so none is opened.
    const QFileInfoList entries = target.dir().entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !leftover.match(entry.fileName()).hasMatch()
            || entry.lastModified().toUTC() > settled)
            continue;
        const QByteArray name = QFile::encodeName(entry.filePath());
        // Non-blocking in case a FIFO took the name since the listing.
        const UniqueFd fd(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        // A lock held elsewhere: that save is still running.
        if (!fd.isValid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // Remove the very file that was locked, not one put in its place meanwhile.
        struct stat locked {}, named {};
        if (::fstat(fd.get(), &locked) == 0 && S_ISREG(locked.st_mode) && ::lstat(name.constData(), &named) == 0
            && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino)
            ::unlink(name.constData());
    }
}
