#pragma once

#include <QString>

#include <optional>

// What the stores of the application's own files (settings, histories) do
// with a file they cannot use, so that nothing a user had is ever lost in
// silence.

// Sets `path` aside beside itself as "<path>.corrupt", or "<path>.corrupt-2",
// "-3", ... when earlier copies are there: an earlier copy is never replaced.
// `moveOriginal` renames the file away; otherwise a copy is made and the
// file stays. Gives the name used, or nothing with `error` set.
std::optional<QString> setStoredFileAside(const QString& path, bool moveOriginal, QString* error = nullptr);

// Removes what an interrupted atomic save of `path` left beside it: regular
// files named "<name>.XXXXXX" (six random letters of both cases, as the
// save's temporary file is named) that have not been written to for a
// minute, so a save in progress in another instance is left alone.
void removeInterruptedSaveCopies(const QString& path);
