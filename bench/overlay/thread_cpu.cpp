/*
 * Reads the calling thread's processor time and finds how finely that reading moves, by spinning
 * and keeping the smallest increase seen.
 */
#include "overlay/thread_cpu.h"

#include <windows.h>

#include "counter_clock.h"

namespace {

// FILETIME counts units of 100 ns, 10000 to the millisecond: a count of 156250 is 15.625 ms.
double FileTimeMs(const FILETIME &time)
{
    const ULONGLONG hundredNs = (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<double>(hundredNs) / 10000.0;
}

}  // namespace

double ThreadCpuMs()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    return FileTimeMs(kernel) + FileTimeMs(user);
}

double ThreadCpuStepMs(double spinMs)
{
    const LONGLONG start = Timestamp();
    double last = ThreadCpuMs();
    double smallest = 0;
    while (MillisecondsBetween(start, Timestamp()) < spinMs) {
        const double now = ThreadCpuMs();
        // Unchanged readings are skipped, so 0 can stand for no step yet.
        if (now > last && (smallest == 0 || now - last < smallest))
            smallest = now - last;
        last = now;
    }
    return smallest;
}
