#include "app_fixture.h"

// Builds a quota from the placeholder and sets only the windows that are given a value; a window
// left absent stays as the placeholder's and shows as Not reported.
CodexQuotaSnapshot quotaOf(std::optional<double> fiveHour, std::optional<double> weekly) {
    CodexQuotaSnapshot q = CodexQuotaSnapshot::placeholder();
    if (fiveHour) q.fiveHourLimit = CodexQuotaWindow{fiveHour, std::nullopt, 300};
    if (weekly) q.weeklyLimit = CodexQuotaWindow{weekly, std::nullopt, 10080};
    return q;
}
