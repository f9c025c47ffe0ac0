/*
 * Runs one interlace hook on the calling thread and joins two views of it: the thread's own clocks
 * and what a screen watch saw meanwhile. The watch starts before the hook and is finished after
 * it, so that its sightings cover the whole call.
 */
#include "overlay/overlay_call.h"

#include <vector>

#include "overlay/thread_cpu.h"
#include "counter_clock.h"
#include "screen_watch.h"

using namespace testsupport;

WatchedCall WatchInterlaceCall(PavInterlaceHook hook, ShownCode expected)
{
    ScreenWatch watch(Black);  // what lies beneath the band is not measured here
    const double cpuBefore = ThreadCpuMs();
    const LONGLONG start = Timestamp();
    const uint32_t result = hook(0, 0);
    const LONGLONG end = Timestamp();
    const double cpuAfter = ThreadCpuMs();
    const std::vector<OverlaySighting> sightings = watch.Finish();
    const int samples = watch.Samples();

    WatchedCall call;
    call.wallMs = MillisecondsBetween(start, end);
    call.cpuPercent = (cpuAfter - cpuBefore) / call.wallMs * 100.0;
    // A failed call, or one without exactly one sighting, keeps its wall time and processor share
    // and leaves the rest at the defaults.
    if (result != ResultOk || sightings.size() != 1)
        return call;
    const OverlaySighting &seen = sightings.front();
    call.samplesPerMs = samples / (seen.goneMs - seen.foundMs);
    if (seen.code != expected || seen.codeEndMs < 0)
        return call;
    // Sighting times count from the watch's start: a code first seen at 130 ms in a call begun at
    // 112 ms took 18 ms.
    const double callStartMs = MillisecondsBetween(watch.Start(), start);
    call.codeSeen = true;
    call.toCompleteMs = seen.codeFirstMs - callStartMs;
    call.heldMs = seen.codeEndMs - seen.codeFirstMs;
    call.heldLastMs = seen.codeLastMs - seen.codeFirstMs;
    return call;
}

double UnwatchedCallMs(PavInterlaceHook hook)
{
    const LONGLONG start = Timestamp();
    const uint32_t result = hook(0, 0);
    const double elapsed = MillisecondsBetween(start, Timestamp());
    return result == ResultOk ? elapsed : -1;
}
