#pragma once

#include <QString>

// Whether a chosen folder looks like a user's home folder: it holds a
// ".cache" folder (this desktop's caches) or a "Library" folder.
bool isDiskCleanupHomeFolder(const QString& folder);
