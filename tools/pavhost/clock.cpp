/*
 * Reads raw performance-counter ticks and turns the difference of two readings into milliseconds;
 * the counter's frequency is fixed at boot, so it is queried once and kept.
 */
#include "clock.h"

LONGLONG ClockNow()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double MsBetween(LONGLONG earlier, LONGLONG later)
{
    static const double ticksPerMs = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1000.0;
    }();
    return static_cast<double>(later - earlier) / ticksPerMs;
}
