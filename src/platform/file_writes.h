#pragma once

#include <QByteArray>

// Writes that either complete or say why, for files the application must not
// leave half made.

// Writes all of `data` to `fd`, again after an interrupted or short write.
// False with errno set when the write failed (EFBIG, ENOSPC, EIO, ...).
bool writeWhole(int fd, const QByteArray& data);

// Renames without replacing what is already at the new name: 0, or -1 with
// errno set (EEXIST when the name is taken). File systems without
// RENAME_NOREPLACE are looked at first, then renamed.
int renameWithoutReplacing(int oldDirectoryFd, const char* oldName, int newDirectoryFd, const char* newName);
