// Counts GetDC and ReleaseDC on one surface by giving that surface object a copy
// of its method table with those two entries counting. Other surfaces are not touched.
#pragma once

#include <ddraw.h>

struct DcCallCounts {
    unsigned long taken;      // GetDC calls that succeeded
    unsigned long givenBack;  // ReleaseDC calls that succeeded
};

// One surface at a time; it must not be released before counting stops.
void StartCountingSurfaceDCs(IDirectDrawSurface7 *surface);
// Gives the surface its own method table back and returns what was counted.
DcCallCounts StopCountingSurfaceDCs(IDirectDrawSurface7 *surface);
