#pragma once

#include "platform/stored_file_read.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// What the stores of the application's own files (settings, histories) do
// with a file they cannot use, so that nothing a user had is ever lost in
// silence.

// Sets `path` aside beside itself as "<path>.corrupt", or "<path>.corrupt-2",
// "-3", ... when earlier copies are there: an earlier copy is never replaced.
// `moveOriginal` renames the file away; otherwise a copy is made and the
// file stays (it is read as readStoredFile reads, so a FIFO or a device is
// never copied). Gives the name used, or nothing with `error` set.
std::optional<QString> setStoredFileAside(const QString& path, bool moveOriginal, QString* error = nullptr);

// How a store is named on stderr, and what its file going wrong means to it.
struct StoredFileOwner {
    const char* name;         // "Settings"
    const char* startsAfresh; // "starting from defaults"
    const char* whileKept;    // "changes made now last until quit"
};

// What a store made of its file's contents.
struct StoredFileDecoding {
    enum Outcome {
        decoded,
        partlyDecoded, // some entries could not be decoded; the others are kept
        undecodable,
        newer,         // a newer version of the application wrote it
    };
    Outcome outcome = decoded;
    QString dropped; // for partlyDecoded: what was dropped, as "2 value(s) (a, b)"
};

// What a store is to make of its file.
struct StoredFileLoad {
    // Why the store must not write over the file; empty when it may.
    QString keptAsIs;
    // The store's contents are what the last call of `decode` made of the
    // file; otherwise the store starts afresh (or from defaults).
    bool contentsTaken = false;
};

// Reads the store's file at `path` with readStoredFile, if there is one, and
// hands its contents to `decode`. Then, each case told on stderr in one line
// naming the file:
// - undecodable: the file is moved aside (setStoredFileAside) and the store
//   starts afresh;
// - partly decoded: a copy of the original is set aside;
// - unreadable now (a folder in its place, permissions, a disk error), not a
//   regular file (a FIFO, a socket, a device, or a link to one), beyond
//   kStoredFileCap, newer, or not to be set aside: the file is left
//   untouched, never opened when it is no regular file.
// When the file read is gone or replaced by the time it is set aside (another
// instance set it aside or saved meanwhile), the path is read again and
// `decode` called again; only the last call counts.
StoredFileLoad loadStoredFile(const QString& path, const StoredFileOwner& owner,
                              const std::function<StoredFileDecoding(const QByteArray&)>& decode);
