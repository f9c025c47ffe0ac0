/*
 * Reads the performance counter and turns the difference of two readings into milliseconds or
 * microseconds.
 */
#include "counter_clock.h"

namespace {

double TicksPerSecond()
{
    // Asked for once, on the first call: the frequency is fixed while the system runs.
    static const double ticksPerSecond = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart);
    }();
    return ticksPerSecond;
}

}  // namespace

LONGLONG Timestamp()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double MillisecondsBetween(LONGLONG start, LONGLONG end)
{
    // Subtracted as integers first, so large readings lose no precision.
    return static_cast<double>(end - start) * 1e3 / TicksPerSecond();
}

double MicrosecondsBetween(LONGLONG start, LONGLONG end)
{
    return static_cast<double>(end - start) * 1e6 / TicksPerSecond();
}
