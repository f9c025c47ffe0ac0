// One interlace hook call, timed on the calling thread and watched on the screen.
#pragma once

#include "PavLum_DD7.h"
#include "band_reading.h"

struct WatchedCall {
    bool codeSeen = false;    // ResultOk, and the code was seen whole and then seen to go
    double toCompleteMs = 0;  // the call's start to the first sample showing the code whole
    double heldMs = 0;        // the first whole sample to the first sample after it that is not
    double heldLastMs = 0;    // the first whole sample to the last
    double samplesPerMs = 0;  // the sampler's rate while the overlay window was up
    double cpuPercent = 0;    // the calling thread's processor time over the call, % of its wall time
    double wallMs = 0;
};

// Calls `hook(0, 0)` with a screen sampler running on a thread of its own.
WatchedCall WatchInterlaceCall(PavInterlaceHook hook, testsupport::ShownCode expected);

// The call's wall time with nothing sampling the screen, ms; negative if it did not return ResultOk.
double UnwatchedCallMs(PavInterlaceHook hook);
