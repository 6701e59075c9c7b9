#pragma once

#include "monitoring/disk_history_records.h"
#include "monitoring/history_points_file.h"

#include <QString>

// The two disk histories that each refresh appends to. Errors are described
// in `error` for tests and diagnostics; the refresh drops them, as each is
// told on stderr already (once per file until a write of it succeeds).

class DiskGrowthStoring {
public:
    virtual ~DiskGrowthStoring() = default;
    virtual bool record(const DiskSnapshot& snapshot, QString* error = nullptr) = 0;
};

class DiskIOHistoryStoring {
public:
    virtual ~DiskIOHistoryStoring() = default;
    virtual bool record(const DiskIOTotalSnapshot& snapshot, QString* error = nullptr) = 0;
};

// How far back both histories reach: 30 days.
inline constexpr double kDiskHistoryRetentionSeconds = 2'592'000;

// Free space of the home folder's volume, in "Veltrane/disk-snapshots.json".
class DiskGrowthStore final : public DiskGrowthStoring {
public:
    DiskGrowthStore(QString storagePath, double retentionSeconds);
    // Under the application-data folder.
    static QString defaultStoragePath();

    bool record(const DiskSnapshot& snapshot, QString* error = nullptr) override;

private:
    HistoryPointsFile m_file;
};

// Cumulative disk counters, in "Veltrane/disk-io-history.json".
class DiskIOHistoryStore final : public DiskIOHistoryStoring {
public:
    DiskIOHistoryStore(QString storagePath, double retentionSeconds);
    static QString defaultStoragePath();

    bool record(const DiskIOTotalSnapshot& snapshot, QString* error = nullptr) override;

private:
    HistoryPointsFile m_file;
};
