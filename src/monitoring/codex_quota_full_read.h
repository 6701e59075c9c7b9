#pragma once

#include "monitoring/codex_quota_snapshot.h"

#include <QString>

// The plain way to read the quota: every log file below `sessionsPath` read
// whole and every line parsed, nothing remembered. The quota reader must give
// the same snapshot; tests and benchmarks compare the two.
CodexQuotaSnapshot readCodexQuotaFully(const QString& sessionsPath);
