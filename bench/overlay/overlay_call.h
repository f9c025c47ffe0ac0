// One interlace hook call, timed on the calling thread and watched on the screen.
#pragma once

#include <vector>

#include "PavLum_DD7.h"
#include "band_reading.h"

// The goal for a call's code: complete on the screen within one 60 Hz frame of the call.
constexpr double DisplayFrameMs = 1000.0 / 60;

struct WatchedCall {
    bool codeSeen = false;            // ResultOk, and the code was seen whole and then seen to go
    double toCompleteMs = 0;          // the call's start to the first sample showing the code whole
    double toCompleteEarliestMs = 0;  // ...to the look before it, which did not show it whole: no sooner than this
    double heldMs = 0;                // the first whole sample to the code's end: the first sample after it that is not
                                      // whole, or the window's going if that came first
    double heldLastMs = 0;            // the first whole sample to the last
    double endToGoneMs = 0;           // the code's end to the first look that no longer finds the window
    double endToReturnMs = 0;         // the code's end to the call's return
    double longestGapMs = 0;          // between two of the sampler's looks while the window was up
    double samplesPerMs = 0;          // the sampler's rate while the overlay window was up
    double cpuPercent = 0;            // the calling thread's processor time over the call, % of its wall time
    double wallMs = 0;
};

// Calls `hook(0, 0)` with a screen sampler running on a thread of its own.
WatchedCall WatchInterlaceCall(PavInterlaceHook hook, testsupport::ShownCode expected);

// The call's wall time with nothing sampling the screen, ms; negative if it did not return ResultOk.
double UnwatchedCallMs(PavInterlaceHook hook);

// One field of each call, of those that showed their code only if `seenOnly`.
std::vector<double> FieldOf(const std::vector<WatchedCall> &calls, double WatchedCall::*field, bool seenOnly);
