/*
 * Wraps the performance counter, whose frequency is fixed while the system runs, so it is queried
 * once and kept.
 */
#include "support/counter_clock.h"

LONGLONG CounterTicks()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double TicksToMicroseconds(LONGLONG ticks)
{
    static const double ticksPerSecond = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart);
    }();
    // At 10,000,000 ticks per second, 25 ticks give 2.5.
    return static_cast<double>(ticks) * 1e6 / ticksPerSecond;
}
