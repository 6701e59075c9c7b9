/*
 * Runs one refresh off the main thread. Each source call is wrapped in guardedStep, so an
 * exception from that source only empties its own part of the result. The order matters: the raw
 * cumulative totals go to the history stores first. Only then is the sample's disk I/O part
 * rebuilt against the previous and launch samples.
 */
#include "monitoring/refresh_job.h"

#include "monitoring/refresh_derivations.h"

RefreshResult computeRefreshResult(const SystemSnapshot& previous, const SystemSnapshot& launch,
                                   SystemMonitoring& monitor, DiskGrowthStoring& diskStore,
                                   DiskIOHistoryStoring& diskIOStore, CodexQuotaReading& codexReader) {
    RefreshResult result;
    result.system = guardedStep([&] { return monitor.snapshot(); });
    if (result.system) {
        SystemSnapshot& sample = *result.system;
        // The store's return value is discarded; a throw is swallowed by guardedStep.
        guardedStep([&] { return diskStore.record(diskSnapshotOf(sample)); });
        // An I/O history point is written only when both cumulative totals were read.
        if (sample.diskIO.totalReadBytes && sample.diskIO.totalWriteBytes) {
            const DiskIOTotalSnapshot totals{sample.timestamp, *sample.diskIO.totalReadBytes,
                                             *sample.diskIO.totalWriteBytes};
            guardedStep([&] { return diskIOStore.record(totals); });
        }
        // sinceLaunchDiskIO copies the totals back, so the sample keeps them alongside the new
        // rates.
        sample.diskIO = sinceLaunchDiskIO(sample, previous, launch);
        result.diskGrowth = sinceLaunchGrowth(launch, sample);
    }
    // The Codex quota is read even when the machine sample failed.
    result.codexQuota = guardedStep([&] { return codexReader.read(); });
    return result;
}
