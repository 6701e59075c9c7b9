#pragma once

#include "monitoring/system_snapshot.h"

// The machine sampler as AppState sees it. Both operations never fail and
// are safe to call from any thread, also at the same time.
class SystemMonitoring {
public:
    virtual ~SystemMonitoring() = default;
    // One sample of the whole machine; the CPU figure covers the time since
    // the previous call.
    virtual SystemSnapshot snapshot() = 0;
    // The home folder's volume with its health signals, read alone.
    virtual DiskCapacity diskCapacity() = 0;
};
