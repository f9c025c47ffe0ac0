// What happened in one call: the timeline's line.
#pragma once

#include <cstdint>

#include "band_monitor.h"
#include "hook_call.h"

struct CallRecord {
    int number = 0;  // from 1
    HookCall call;
    Watched watched = Watched::SurfaceB;
    double atMs = 0;  // from the scenario's start to the call's
    double tookMs = 0;
    std::uint32_t result = 0;
    std::uint32_t valueBefore = 0, valueAfter = 0;  // PreQueue's value
    MonitorReport seen;
};
