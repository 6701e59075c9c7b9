#include "monitoring/disk_health_assessment.h"

#include "monitoring/system_snapshot.h"

#include <limits>
#include <optional>

namespace {

// Sum of the reported counts (an absent one counts 0), saturating at the top
// of the range; absent when neither is reported.
std::optional<quint64> reportedSum(std::optional<quint64> a, std::optional<quint64> b) {
    if (!a && !b)
        return std::nullopt;
    const quint64 x = a.value_or(0);
    const quint64 y = b.value_or(0);
    return x > std::numeric_limits<quint64>::max() - y ? std::numeric_limits<quint64>::max() : x + y;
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
