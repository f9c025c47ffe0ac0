// One signal on a fresh picture, looked at while it is held and after it returns.
#pragma once

#include <ddraw.h>

struct BandCheck {
    bool drawnRight;  // every band pixel in its start-code colour, the scan line below untouched
    bool restored;    // the whole picture equal, byte for byte, to what it was before the signal
};

// `surface` must be X8R8G8B8. The signal runs on a second thread; this one reads
// the band through the surface's DC halfway through the hold.
BandCheck CheckHeldSignal(IDirectDrawSurface7 *surface);
