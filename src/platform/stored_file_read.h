#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <sys/types.h>

// The one way the application reads a file of its own store (settings,
// histories) or of the user's at start or on refresh, so that whatever
// stands at the path cannot stop it: a FIFO would block an ordinary open
// for good (and with it the handling of SIGTERM), and a device such as
// /dev/zero never ends. Only a regular file is opened, without blocking, and
// it is read up to a cap.

// Far above the largest file the application writes: a 30-day history holds
// one point per 119.5 s at most, 21,691 points of at most 136 bytes each,
// about 2.9 MB; the settings file is a few kilobytes. A file beyond this is
// not one the application wrote.
inline constexpr qint64 kStoredFileCap = 32 * 1024 * 1024;

// Which file was read: a later look can tell it from one put in its place.
struct StoredFileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const StoredFileIdentity&, const StoredFileIdentity&) = default;
};

struct StoredFileRead {
    enum Outcome {
        absent,   // nothing at the path, or a link to nothing
        read,     // `data` holds the whole file
        unusable, // `why` says why it was not read; it was not opened if it is no regular file
    };
    Outcome outcome = absent;
    QByteArray data;
    StoredFileIdentity identity; // for read
    mode_t permissions = 0;      // for read: the file's permission bits
    QString why;                 // for unusable: "it is a FIFO, not a regular file", "Permission denied"
};

// Reads the regular file at `path` (a symbolic link is followed), never more
// than kStoredFileCap bytes: a longer file is unusable.
StoredFileRead readStoredFile(const QString& path);

// "it is a FIFO, not a regular file" for a file of this type.
QString notRegularFileReason(mode_t mode);
