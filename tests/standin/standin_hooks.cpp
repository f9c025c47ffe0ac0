// A stand-in for the plug-in with one deliberate fault, for pavhost's check to catch:
// Pav_DD7PrePause shows nothing and returns ResultOk. Every other hook runs the core's
// own rule, so that the check's report names this one difference and no other.
#include "PavLum_DD7.h"
#include "hooks/interlace_rules.h"
#include "hooks/slot_rules.h"

extern "C" {

uint32_t __cdecl StandinInitialize(uint32_t, uint32_t slot, uint32_t, IDirectDrawSurface7 *, IDirectDrawSurface7 *)
{
    return InitializeSlot(slot);
}

uint32_t __cdecl StandinDeinitialize(uint32_t, uint32_t slot, uint32_t, IDirectDrawSurface7 *surfaceA,
                                     IDirectDrawSurface7 *surfaceB)
{
    return DeinitializeSlot(slot, surfaceA, surfaceB);
}

uint32_t __cdecl StandinPostStart(uint32_t, uint32_t slot, uint32_t, IDirectDrawSurface7 *surfaceA,
                                  IDirectDrawSurface7 *surfaceB)
{
    return ShowStartIfActive(slot, surfaceA, surfaceB);
}

uint32_t __cdecl StandinPostDisplay(uint32_t, uint32_t slot, uint32_t, IDirectDrawSurface7 *surfaceA,
                                    IDirectDrawSurface7 *surfaceB)
{
    return ShowStartAtFirstDisplay(slot, surfaceA, surfaceB);
}

uint32_t __cdecl StandinPreQueue(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                 uint32_t *valueToClear)
{
    return ClearHostValue(valueToClear);
}

uint32_t __cdecl StandinInterlaceStart(uint32_t, uint32_t interlaceOption)
{
    return SignalInterlaceStart(interlaceOption);
}

uint32_t __cdecl StandinInterlaceStop(uint32_t, uint32_t interlaceOption)
{
    return SignalInterlaceStop(interlaceOption);
}

uint32_t __cdecl StandinInterlaceReversed(uint32_t, uint32_t, uint32_t)
{
    return RefuseReversedInterlace();
}

// Behind PrePause as well as the hooks that rightly do nothing: the fault.
uint32_t __cdecl StandinIgnored()
{
    return ResultOk;
}

}
