#include "platform/stored_file_recovery.h"

#include "platform/file_writes.h"
#include "platform/unique_fd.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// More than any one folder would ever hold; the loop only has to end.
constexpr int kMostAsideCopies = 10'000;
// Another instance may set the file aside, or save a new one, between this
// one's read and its set-aside; each round reads what is there then. Two
// instances settle in two rounds: the bound only ends a path that keeps
// changing.
constexpr int kMostReadRounds = 8;

struct Aside {
    std::optional<QString> name; // where the copy or the file now is
    bool changed = false;        // the file that was read is no longer at the path
    QString why;                 // any other failure
};

std::optional<StoredFileIdentity> identityAt(const QByteArray& name) {
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return std::nullopt;
    return StoredFileIdentity{info.st_dev, info.st_ino};
}

// Puts the file read as `original` at "<path>.corrupt", or "-2", "-3", ...
// with `place(name, aside)`, which gives 0, or -1 with errno set: EEXIST
// when the name is taken (the next one is tried), ENOENT when the file is
// gone. Both ways refuse to replace an existing file, so a copy made
// meanwhile by another instance survives too.
template <typename Place>
Aside placeAside(const QString& path, const StoredFileIdentity& original, Place&& place) {
    const QByteArray name = QFile::encodeName(path);
    const QByteArray base = name + ".corrupt";
    for (int n = 1; n <= kMostAsideCopies; ++n) {
        // Another instance set it aside or saved over it: its copy is made.
        if (identityAt(name) != original)
            return {std::nullopt, true, {}};
        const QByteArray aside = n == 1 ? base : base + '-' + QByteArray::number(n);
        if (place(name, aside) == 0)
            return {QFile::decodeName(aside), false, {}};
        if (errno == ENOENT)
            return {std::nullopt, true, {}};
        if (errno != EEXIST)
            return {std::nullopt, false, qt_error_string(errno)};
    }
    return {std::nullopt, false, QStringLiteral("Too many copies set aside beside %1").arg(path)};
}

Aside moveAside(const QString& path, const StoredFileIdentity& original) {
    return placeAside(path, original, [&](const QByteArray& name, const QByteArray& aside) {
        if (renameWithoutReplacing(AT_FDCWD, name.constData(), AT_FDCWD, aside.constData()) != 0)
            return -1;
        if (identityAt(aside) == original)
            return 0;
        // Another file took the place between the look and the rename: it
        // goes back (should its place be taken yet again, it stays under the
        // aside name, still whole), and the path is read again.
        renameWithoutReplacing(AT_FDCWD, aside.constData(), AT_FDCWD, name.constData());
        errno = ENOENT;
        return -1;
    });
}

// The copy holds the very bytes that were read, with the file's permissions.
Aside copyAside(const QString& path, const StoredFileRead& original) {
    return placeAside(path, original.identity, [&](const QByteArray&, const QByteArray& aside) {
        const UniqueFd fd(::open(aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.isValid())
            return -1;
        if (::fchmod(fd.get(), original.permissions) == 0 && writeWhole(fd.get(), original.data)
            && ::fsync(fd.get()) == 0)
            return 0;
        const int error = errno;
        ::unlink(aside.constData());
        errno = error == EEXIST || error == ENOENT ? EIO : error;
        return -1;
    });
}

std::optional<QString> asideOrError(const Aside& aside, QString* error) {
    if (!aside.name && error)
        *error = aside.changed ? QStringLiteral("it was replaced meanwhile") : aside.why;
    return aside.name;
}

} // namespace

std::optional<QString> setStoredFileAside(const QString& path, bool moveOriginal, QString* error) {
    if (moveOriginal) {
        if (const auto identity = identityAt(QFile::encodeName(path)))
            return asideOrError(moveAside(path, *identity), error);
    } else {
        const StoredFileRead original = readStoredFile(path);
        if (original.outcome == StoredFileRead::read)
            return asideOrError(copyAside(path, original), error);
        if (original.outcome == StoredFileRead::unusable) {
            if (error)
                *error = original.why;
            return std::nullopt;
        }
    }
    if (error)
        *error = qt_error_string(ENOENT);
    return std::nullopt;
}

StoredFileLoad loadStoredFile(const QString& path, const StoredFileOwner& owner,
                              const std::function<StoredFileDecoding(const QByteArray&)>& decode) {
    QString keptAsIs; // why the file must not be written over, if it must not
    for (int round = 0; round < kMostReadRounds && keptAsIs.isEmpty(); ++round) {
        const StoredFileRead file = readStoredFile(path);
        if (file.outcome == StoredFileRead::absent)
            return {};
        if (file.outcome == StoredFileRead::unusable) {
            // Perhaps only for now: keep it.
            keptAsIs = QStringLiteral("it cannot be read (%1)").arg(file.why);
            break;
        }
        const StoredFileDecoding decoding = decode(file.data);
        switch (decoding.outcome) {
        case StoredFileDecoding::decoded:
            return {{}, true};
        case StoredFileDecoding::newer:
            keptAsIs = QStringLiteral("a newer version of the application wrote it");
            break;
        case StoredFileDecoding::undecodable:
            if (const Aside aside = moveAside(path, file.identity); aside.name) {
                qWarning("%s: %s could not be decoded; moved to %s, %s", owner.name, qPrintable(path),
                         qPrintable(*aside.name), owner.startsAfresh);
                return {};
            } else if (!aside.changed) {
                keptAsIs = QStringLiteral("it cannot be decoded and could not be moved aside (%1)").arg(aside.why);
            }
            break;
        case StoredFileDecoding::partlyDecoded:
            // The good entries carry on; the original stays for inspection.
            if (const Aside aside = copyAside(path, file); aside.name) {
                qWarning("%s: dropped %s of %s that could not be decoded; the original is kept as %s", owner.name,
                         qPrintable(decoding.dropped), qPrintable(path), qPrintable(*aside.name));
                return {{}, true};
            } else if (!aside.changed) {
                keptAsIs = QStringLiteral("%1 of it could not be decoded and a copy could not be set aside (%2)")
                               .arg(decoding.dropped, aside.why);
            }
            break;
        }
    }
    if (keptAsIs.isEmpty())
        keptAsIs = QStringLiteral("it kept being replaced while it was read");
    qWarning("%s: %s is left untouched because %s; %s", owner.name, qPrintable(path), qPrintable(keptAsIs),
             owner.whileKept);
    return {keptAsIs, false};
}
