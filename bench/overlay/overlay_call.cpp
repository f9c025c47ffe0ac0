/*
 * Runs a hook on the calling thread while a ScreenWatch samples the screen, then joins the two
 * records into one WatchedCall. The sampler's times count from watch.Start() and the call's from
 * its own timestamps, so each comparison first shifts one onto the other's origin. `codeSeen` is
 * set once the sighting holds up, and FieldOf uses it to drop calls whose screen times were never
 * filled in.
 */
#include "overlay/overlay_call.h"

#include "overlay/thread_cpu.h"
#include "counter_clock.h"
#include "screen_watch.h"

using namespace testsupport;

WatchedCall WatchInterlaceCall(PavInterlaceHook hook, ShownCode expected)
{
    // Built before the first timestamp, so that sampling covers the call from its start.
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
    // Without exactly one sighting the times cannot be tied to this call, so just the wall time
    // and CPU share are kept.
    if (result != ResultOk || sightings.size() != 1)
        return call;
    const OverlaySighting &seen = sightings.front();
    call.samplesPerMs = samples / (seen.goneMs - seen.foundMs);
    // A window that goes between two samples takes its code with it.
    const double codeEndMs = seen.codeEndMs >= 0 ? seen.codeEndMs : seen.goneMs;
    // A negative time marks something that was not seen.
    if (seen.code != expected || codeEndMs < 0)
        return call;
    call.codeSeen = true;
    // Code first seen at 30 ms on the watch, with the call begun at 12 ms, gives 18 ms.
    call.toCompleteMs = seen.codeFirstMs - MillisecondsBetween(watch.Start(), start);
    call.toCompleteEarliestMs = call.toCompleteMs - seen.codeFirstGapMs;
    call.heldMs = codeEndMs - seen.codeFirstMs;
    call.heldLastMs = seen.codeLastMs - seen.codeFirstMs;
    call.endToGoneMs = seen.goneMs - codeEndMs;
    // Negative when the hook returned before the sampler saw the code end.
    call.endToReturnMs = MillisecondsBetween(watch.Start(), end) - codeEndMs;
    call.longestGapMs = seen.longestGapMs;
    return call;
}

double UnwatchedCallMs(PavInterlaceHook hook)
{
    const LONGLONG start = Timestamp();
    const uint32_t result = hook(0, 0);
    const double elapsed = MillisecondsBetween(start, Timestamp());
    return result == ResultOk ? elapsed : -1;
}

// May come back empty when `seenOnly` is set, which RangeOf does not accept, so callers check
// first.
std::vector<double> FieldOf(const std::vector<WatchedCall> &calls, double WatchedCall::*field, bool seenOnly)
{
    std::vector<double> values;
    for (const WatchedCall &call : calls)
        if (call.codeSeen || !seenOnly)
            values.push_back(call.*field);
    return values;
}
