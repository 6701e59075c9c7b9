/*
 * Adds up the bytes of the selected categories' reports; an empty selection gives 0.
 */
#include "cleanup/disk_cleanup_records.h"

quint64 DiskCleanupScan::selectedBytes(const QSet<DiskCleanupCategoryID>& selected) const {
    quint64 total = 0;
    for (const DiskCleanupCategoryReport& report : categories) {
        if (selected.contains(report.id)) total += report.bytes;
    }
    return total;
}
