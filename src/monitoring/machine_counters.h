#pragma once

#include <QtGlobal>

// Raw counters as the machine readers return them, before the sampler turns
// them into a snapshot.

// Cumulative CPU time of all cores, in clock ticks.
struct CPUTicks {
    quint64 user = 0;
    quint64 system = 0;
    quint64 idle = 0;
    quint64 nice = 0;

    friend bool operator==(const CPUTicks&, const CPUTicks&) = default;
};

struct MemorySample {
    quint64 usedBytes = 0;
    quint64 totalBytes = 0;
};
