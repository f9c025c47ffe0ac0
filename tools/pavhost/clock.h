// Times from the performance counter, in milliseconds.
#pragma once

#include <windows.h>

LONGLONG ClockNow();
double MsBetween(LONGLONG earlier, LONGLONG later);
