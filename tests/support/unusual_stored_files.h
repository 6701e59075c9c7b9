#pragma once

// Things that can stand where a stored file should be and that no store may
// block on, grow without bound on, or write over; and a way to run a load
// that fails a test, rather than hanging it or exhausting the machine's
// memory, when the load does any of that.

#include "platform/stored_file_read.h"
#include "platform/unique_fd.h"
#include "support/eventually.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

struct UnusualStoredFile {
    const char* kind;
    // Puts it at `path`; what it gives (a listening socket) must stay open.
    std::function<UniqueFd(const QString& path)> make;
};

inline UniqueFd listeningSocketAt(const QString& path) {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    EXPECT_LT(size_t(name.size()), sizeof address.sun_path) << name.constData();
    std::memcpy(address.sun_path, name.constData(), std::min(size_t(name.size()), sizeof address.sun_path - 1));
    EXPECT_EQ(::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd.get(), 1), 0);
    return fd;
}

inline UniqueFd fifoAt(const QString& path) {
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return {};
}

inline UniqueFd linkTo(const char* target, const QString& path) {
    EXPECT_EQ(::symlink(target, QFile::encodeName(path).constData()), 0);
    return {};
}

inline const std::vector<UnusualStoredFile>& unusualStoredFiles() {
    static const std::vector<UnusualStoredFile> files{
        {"FIFO", fifoAt},
        {"socket", listeningSocketAt},
        {"link to /dev/zero", [](const QString& path) { return linkTo("/dev/zero", path); }},
        {"link to /dev/null", [](const QString& path) { return linkTo("/dev/null", path); }},
        {"file beyond the cap",
         [](const QString& path) {
             // Sparse: no disk is spent on it.
             QFile file(path);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(kStoredFileCap + 1));
             return UniqueFd();
         }},
    };
    return files;
}

// All that shows whether a file was left as it was: what the directory entry
// is, where a link points, and a regular file's contents.
struct FileLook {
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    QString linkTarget;
    QByteArray contentsHash;
    friend bool operator==(const FileLook&, const FileLook&) = default;
};

inline FileLook lookAt(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    FileLook look{info.st_dev, info.st_ino, info.st_mode, QFile::symLinkTarget(path), {}};
    QFile file(path);
    if (S_ISREG(info.st_mode) && file.open(QIODevice::ReadOnly)) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(&file);
        look.contentsHash = hash.result();
    }
    return look;
}

// Every name in `folder`, FIFOs and sockets included, to see that nothing
// was set aside or left beside a file.
inline std::string namesIn(const QString& folder) {
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
        .join(' ')
        .toStdString();
}

// Runs `load` on a thread of its own and tells whether it ended within the
// test deadline. Meanwhile the process may map only a few GiB more, so a load
// reading a device that never ends dies of it at once instead of taking the
// machine's memory. A load still blocked on a FIFO at `path` at the deadline
// is released by a writer that closes at once, so the test then fails
// instead of hanging.
inline bool endsInTime(const std::function<void()>& load, const QString& path) {
    constexpr rlim_t kHeadroom = rlim_t(4) << 30;
    rlimit before{};
    EXPECT_EQ(::getrlimit(RLIMIT_AS, &before), 0);
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        EXPECT_EQ(std::fscanf(statm, "%ld", &pages), 1);
        std::fclose(statm);
    }
    const rlim_t mapped = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE));
    rlimit capped = before;
    if (before.rlim_cur == RLIM_INFINITY || before.rlim_cur > mapped + kHeadroom)
        capped.rlim_cur = mapped + kHeadroom;
    EXPECT_EQ(::setrlimit(RLIMIT_AS, &capped), 0);
    std::future<void> done = std::async(std::launch::async, load);
    const bool inTime = done.wait_for(std::chrono::milliseconds(kTestDeadlineMs)) == std::future_status::ready;
    if (!inTime) {
        const UniqueFd writer(::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    }
    done.wait();
    ::setrlimit(RLIMIT_AS, &before);
    return inTime;
}
