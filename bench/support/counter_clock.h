// Readings of the performance counter, turned into microseconds.
#pragma once

#include <windows.h>

LONGLONG CounterTicks();
double TicksToMicroseconds(LONGLONG ticks);
