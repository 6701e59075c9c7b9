#pragma once

#include <QString>

// A cache name that no program goes by. The page's own scan reads the
// programs that run on the machine and rightly leaves the cache of a running
// one alone, so a test of that scan that is not about this check names its
// caches so, and passes whatever runs beside it.
inline const QString kCacheOfNoProgram = QStringLiteral("cache-of-no-running-program");
