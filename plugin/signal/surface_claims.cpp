#include "signal/surface_claims.h"

#include <windows.h>

namespace {

// One entry per call showing a code at the same time. A full table refuses further
// calls, as a busy surface does: no host with a thread per slot comes near it.
// Both zero at load: an empty table, unlocked.
const IDirectDrawSurface7 *claimedSurfaces[SurfaceClaimCapacity];
volatile LONG claimsLocked;

// A lock of the plainest kind, held for a scan of the table only: it needs no set-up at
// load and nothing newer from kernel32 than Windows XP has.
void LockClaims()
{
    while (InterlockedCompareExchange(&claimsLocked, 1, 0) != 0)
        Sleep(0);
}

void UnlockClaims()
{
    InterlockedExchange(&claimsLocked, 0);
}

}  // namespace

bool ClaimSurface(const IDirectDrawSurface7 *surface)
{
    LockClaims();
    int freeEntry = -1;
    bool held = false;
    for (int i = 0; i < SurfaceClaimCapacity && !held; ++i) {
        held = claimedSurfaces[i] == surface;
        if (claimedSurfaces[i] == nullptr && freeEntry < 0)
            freeEntry = i;
    }
    const bool granted = !held && freeEntry >= 0;
    if (granted)
        claimedSurfaces[freeEntry] = surface;
    UnlockClaims();
    return granted;
}

void ReleaseSurface(const IDirectDrawSurface7 *surface)
{
    LockClaims();
    for (const IDirectDrawSurface7 *&entry : claimedSurfaces) {
        if (entry == surface) {
            entry = nullptr;
            break;
        }
    }
    UnlockClaims();
}
