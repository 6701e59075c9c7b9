#pragma once

#include <QByteArray>

#include <ftw.h>
#include <stdio.h>

// Removes a test's own temporary tree by raw path bytes; QDir cannot name
// entries whose names are not valid UTF-8.
inline void removeRawTree(const QByteArray& path) {
    ::nftw(
        path.constData(), [](const char* entry, const struct stat*, int, struct FTW*) { return ::remove(entry), 0; },
        16, FTW_DEPTH | FTW_PHYS);
}
