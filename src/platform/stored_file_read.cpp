/*
 * readStoredFile stats the path and refuses anything but a regular file within kStoredFileCap
 * before opening it. It then opens without blocking and checks the open descriptor the same way.
 * It reads into a buffer one byte larger than the reported size, growing it up to the cap plus
 * one. The result holds the bytes with the descriptor's device, inode and permission bits, or
 * absent for ENOENT, or unusable with a reason.
 */
#include "platform/stored_file_read.h"

#include "platform/unique_fd.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

StoredFileRead unusable(const QString& why) {
    StoredFileRead result;
    result.outcome = StoredFileRead::unusable;
    result.why = why;
    return result;
}

StoredFileRead tooLarge() {
    return unusable(QStringLiteral("it is larger than %1 MiB, far more than the application writes")
                        .arg(kStoredFileCap / (1024 * 1024)));
}

// Looked at before opening, so that a device is never opened at all, and
// again on the open file, which may have been put in place meanwhile.
std::optional<StoredFileRead> refusal(const struct stat& info) {
    if (!S_ISREG(info.st_mode))
        return unusable(notRegularFileReason(info.st_mode));
    if (info.st_size > kStoredFileCap)
        return tooLarge();
    return std::nullopt;
}

} // namespace

QString notRegularFileReason(mode_t mode) {
    const char* kind = S_ISDIR(mode)    ? "a folder"
                       : S_ISFIFO(mode) ? "a FIFO"
                       : S_ISSOCK(mode) ? "a socket"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                                        : "of an unknown kind";
    return QStringLiteral("it is %1, not a regular file").arg(QLatin1String(kind));
}

StoredFileRead readStoredFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return errno == ENOENT ? StoredFileRead() : unusable(qt_error_string(errno));
    if (auto refused = refusal(info))
        return *refused;
    // Non-blocking in case a FIFO took the file's place since the look.
    const UniqueFd fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.isValid())
        return errno == ENOENT ? StoredFileRead() : unusable(qt_error_string(errno));
    if (::fstat(fd.get(), &info) != 0)
        return unusable(qt_error_string(errno));
    if (auto refused = refusal(info))
        return *refused;

    // One byte more than the cap tells a file that grew past it meanwhile.
    QByteArray data(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype length = 0;
    for (;;) {
        // A full buffer is refused only once it holds more than the cap. Otherwise it doubles,
        // capped at the cap plus one: a file reported as 10 bytes that grew goes 11, 22, 44, and
        // so on.
        if (length == data.size()) {
            if (length > kStoredFileCap)
                return tooLarge();
            data.resize(qsizetype(std::min<qint64>(kStoredFileCap + 1, 2 * qint64(length))));
        }
        const ssize_t n = ::read(fd.get(), data.data() + length, size_t(data.size() - length));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return unusable(qt_error_string(errno));
        if (n == 0)
            break;
        length += n;
    }
    // Drops the spare byte and anything past what was actually read.
    data.truncate(length);
    StoredFileRead result;
    result.outcome = StoredFileRead::read;
    result.data = std::move(data);
    result.identity = {info.st_dev, info.st_ino};
    // 07777 keeps the setuid, setgid and sticky bits and the rwx bits, and drops the file-type
    // bits.
    result.permissions = info.st_mode & 07777;
    return result;
}
