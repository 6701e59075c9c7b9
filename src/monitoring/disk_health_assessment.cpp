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

double DiskCapacity::usedPercent() const {
    // df's rounding: whole percents, up. 128-bit so that used × 100 never
    // wraps; byte counts give the same share as df's block counts.
    const unsigned __int128 used =
        usedBytes.value_or(totalBytes > availableBytes ? totalBytes - availableBytes : 0);
    const unsigned __int128 whole = used + availableBytes;
    if (whole == 0)
        return 0;
    const unsigned __int128 hundredfold = used * 100;
    return double(hundredfold / whole + (hundredfold % whole != 0 ? 1 : 0));
}

DiskHealthAssessment DiskCapacity::healthAssessment() const {
    DiskHealthAssessment result;
    qint64 total = 65;
    if (totalBytes > 0) {
        // The complement of the used share shown everywhere. Being whole, it
        // falls in the same band as the exact free share would.
        const double freePercent = 100.0 - usedPercent();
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

    // A drive that predicts its own failure is at risk whatever else it says.
    if (health.smartFailing.value_or(false))
        total -= 45;

    result.score = total < 0 ? 0 : total;
    result.level = total >= 85 ? DiskHealthLevel::good
                 : total >= 65 ? DiskHealthLevel::attention
                               : DiskHealthLevel::atRisk;
    return result;
}
