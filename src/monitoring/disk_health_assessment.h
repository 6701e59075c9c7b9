#pragma once

#include <QtGlobal>

// How healthy the home folder's volume looks from its free space, read-only
// state, the disks' error and retry counters and their SMART verdict.
// Computed by `DiskCapacity::healthAssessment()`.

enum class DiskHealthLevel { good, attention, atRisk };

struct DiskHealthAssessment {
    qint64 score = 0;       // 0 to 100
    DiskHealthLevel level = DiskHealthLevel::atRisk;
    qint64 signalCount = 0; // 0 to 4 signal groups reported
    double freePercent = 0; // 100 less the used percent; 0 when the sizes are not reported

    friend bool operator==(const DiskHealthAssessment&, const DiskHealthAssessment&) = default;
};
