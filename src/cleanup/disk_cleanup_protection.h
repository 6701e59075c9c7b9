#pragma once

#include <QSet>
#include <QString>

// Whether the cache entry `name` belongs to a running application, by the
// identifiers of the running applications (see RunningApplications): the
// name is an identifier, or an identifier followed by "." and more (exact,
// letter case included), or a name that a known application uses for its
// cache under another name than its own (Firefox's "mozilla", the tracker
// indexer's "tracker3", Evolution's services, the JetBrains IDEs, …).
bool isDiskCleanupCacheOfRunningApplication(const QString& name, const QSet<QString>& identifiers);
