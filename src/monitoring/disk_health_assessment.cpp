#include "monitoring/disk_health_assessment.h"

#include "monitoring/saturating_arithmetic.h"
#include "monitoring/system_snapshot.h"

#include <optional>

namespace {

// Sum of the reported counts (an absent one counts 0), saturating at the top
// of the range; absent when neither is reported.
std::optional<quint64> reportedSum(std::optional<quint64> a, std::optional<quint64> b) {
    if (!a && !b)
        return std::nullopt;
    return saturatingSum({a.value_or(0), b.value_or(0)});
}

} // namespace

DiskHealthAssessment DiskCapacity::healthAssessment() const {
    DiskHealthAssessment result;
    qint64 total = 65;
    if (totalBytes > 0) {
        double freePercent = double(availableBytes) / double(totalBytes) * 100.0;
        if (freePercent > 100.0)
            freePercent = 100.0;
        result.freePercent = freePercent;
        total = freePercent < 5 ? 60 : freePercent < 10 ? 72 : freePercent < 15 ? 82 : freePercent < 20 ? 92 : 100;
        ++result.signalCount;
    }

    if (!health.isVolumeReadOnly) {
        total -= 8;
    } else {
        if (*health.isVolumeReadOnly)
            total -= 30;
        ++result.signalCount;
    }

    if (const auto errors = reportedSum(health.readErrors, health.writeErrors)) {
        total -= *errors == 0 ? 0 : *errors < 10 ? 30 : 45;
        ++result.signalCount;
    } else {
        total -= 10;
    }

    if (const auto retries = reportedSum(health.readRetries, health.writeRetries)) {
        total -= *retries == 0 ? 0 : *retries < 100 ? 8 : 20;
        ++result.signalCount;
    } else {
        total -= 5;
    }

    result.score = total < 0 ? 0 : total;
    result.level = total >= 85 ? DiskHealthLevel::good
                 : total >= 65 ? DiskHealthLevel::attention
                               : DiskHealthLevel::atRisk;
    return result;
}
