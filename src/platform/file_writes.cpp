/*
 * writeWhole calls write until every byte is taken, retrying on EINTR and turning a zero-byte
 * write into EIO. renameWithoutReplacing asks renameat2 for RENAME_NOREPLACE. If the file system
 * rejects that flag with EINVAL, it checks the target name with fstatat, then does a plain
 * renameat.
 */
#include "platform/file_writes.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

bool writeWhole(int fd, const QByteArray& data) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO; // a regular file takes at least one byte or says why
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

int renameWithoutReplacing(int oldDirectoryFd, const char* oldName, int newDirectoryFd, const char* newName) {
    const int result = ::renameat2(oldDirectoryFd, oldName, newDirectoryFd, newName, RENAME_NOREPLACE);
    if (result == 0 || errno != EINVAL)
        return result;
    struct stat st {};
    // Any entry at the new name counts as taken, a dangling link included, since the link itself
    // is looked at.
    if (::fstatat(newDirectoryFd, newName, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(oldDirectoryFd, oldName, newDirectoryFd, newName);
}
