/*
 * Spins on PeekMessageA until the time is up, then divides processor time by the time really
 * elapsed, which can slightly exceed the one asked for.
 */
#include "overlay/polling_loop.h"

#include <windows.h>

#include "overlay/thread_cpu.h"
#include "counter_clock.h"

double PollingLoopCpuPercent(double durationMs)
{
    const double cpuBefore = ThreadCpuMs();
    const LONGLONG start = Timestamp();
    double elapsed = 0;
    MSG message;
    while (elapsed < durationMs) {
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
        elapsed = MillisecondsBetween(start, Timestamp());
    }
    return (ThreadCpuMs() - cpuBefore) / elapsed * 100.0;
}
