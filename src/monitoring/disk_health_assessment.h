#pragma once

#include <QtGlobal>

// How healthy the home folder's volume looks from its free space, read-only
// state and the disks' error and retry counters. Computed by
// `DiskCapacity::healthAssessment()`.

enum class DiskHealthLevel { good, attention, atRisk };

struct DiskHealthAssessment {
    qint64 score = 0;       // 0 to 100
    DiskHealthLevel level = DiskHealthLevel::atRisk;
    qint64 signalCount = 0; // 0 to 4 signal groups reported
    double freePercent = 0; // 0 to 100; 0 when the total is not reported

    friend bool operator==(const DiskHealthAssessment&, const DiskHealthAssessment&) = default;
};
