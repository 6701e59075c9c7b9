#pragma once

#include <QByteArray>
#include <QString>

// Whole-file saves of the application's own files (settings, histories), and
// the clearing of what a save cut short left behind.
//
// A save writes a temporary file beside the file, named
// "<name>.kd-save-XXXXXX" (six random letters or digits), syncs it and
// renames it over the file, so a reader or a crash sees the old file or the
// new one. No other program makes such names, so a leftover can be told from
// a user's own copy ("<name>.Backup" and the like are never touched). The
// writer holds an advisory lock (flock) on its temporary file until the
// rename, which tells a running save from a dead one.

// Replaces `path` (or the file a symbolic link there points to) with `data`,
// making its folder first if need be. An existing file keeps its
// permissions; a new one gets the default ones. Something other than a
// regular file there (a FIFO, a socket, a device) is never replaced.
//
// False with `error` set when the save failed, naming the cause ("No space
// left on device"): the file is then as it was, and no temporary file is
// left, whichever step failed. A failure is also told on stderr, once per
// file until a save of that file succeeds again, so callers need not tell
// it themselves.
bool saveStoredFile(const QString& path, const QByteArray& data, QString* error = nullptr);

// Removes the temporary files of saves of `path` that were cut short: those
// no process holds locked and that have not been written to for a minute
// (a save just starting has not taken its lock yet). Only regular files are
// looked at; nothing else is opened.
void removeInterruptedSaves(const QString& path);
