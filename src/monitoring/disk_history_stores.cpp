/*
 * Binds each disk history to a HistoryPointsFile under its own pair of count keys. DiskGrowthStore
 * maps a snapshot's available and total bytes onto a point's first and second counts, and
 * DiskIOHistoryStore maps read and write bytes the same way, so spacing, retention and recovery
 * all come from the file class.
 */
#include "monitoring/disk_history_stores.h"

#include "platform/app_paths.h"

namespace {

// Both default files share the Veltrane folder under the application-data directory.
QString defaultPath(const char* fileName) {
    return AppPaths::applicationDataDirectory() + QStringLiteral("/Veltrane/") + QLatin1String(fileName);
}

} // namespace

// The keys keep the order the encoder relies on: "availableBytes" < "timestamp" < "totalBytes",
// byte for byte.
DiskGrowthStore::DiskGrowthStore(QString storagePath, double retentionSeconds)
    : m_file(std::move(storagePath), retentionSeconds,
             {QStringLiteral("availableBytes"), QStringLiteral("totalBytes")}) {}

QString DiskGrowthStore::defaultStoragePath() {
    return defaultPath("disk-snapshots.json");
}

bool DiskGrowthStore::record(const DiskSnapshot& snapshot, QString* error) {
    return m_file.record({snapshot.timestamp, snapshot.availableBytes, snapshot.totalBytes}, error);
}

// Likewise "readBytes" < "timestamp" < "writeBytes".
DiskIOHistoryStore::DiskIOHistoryStore(QString storagePath, double retentionSeconds)
    : m_file(std::move(storagePath), retentionSeconds,
             {QStringLiteral("readBytes"), QStringLiteral("writeBytes")}) {}

QString DiskIOHistoryStore::defaultStoragePath() {
    return defaultPath("disk-io-history.json");
}

bool DiskIOHistoryStore::record(const DiskIOTotalSnapshot& snapshot, QString* error) {
    return m_file.record({snapshot.timestamp, snapshot.readBytes, snapshot.writeBytes}, error);
}
