// Times from the performance counter: one clock for the host, the tests and the benchmarks.
#pragma once

#include <windows.h>

// The counter now, in its own ticks.
LONGLONG Timestamp();
double MillisecondsBetween(LONGLONG start, LONGLONG end);
double MicrosecondsBetween(LONGLONG start, LONGLONG end);
