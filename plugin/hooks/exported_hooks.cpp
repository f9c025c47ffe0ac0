// The exported hooks: each hands its arguments to the routine that carries its rule.
// Names and ordinals are fixed by the module-definition file.
#include "PavLum_DD7.h"
#include "hooks/ignored_hook.h"
#include "hooks/interlace_rules.h"
#include "hooks/slot_rules.h"

extern "C" {

// Also exported as Pav_DD7PostInitializeEx.
uint32_t __cdecl Pav_DD7PostInitialize(uint32_t, uint32_t slot, uint32_t, IDirectDrawSurface7 *, IDirectDrawSurface7 *)
{
    return InitializeSlot(slot);
}

uint32_t __cdecl Pav_DD7PreDeinitialize(uint32_t, uint32_t slot, uint32_t, IDirectDrawSurface7 *surfaceA,
                                        IDirectDrawSurface7 *surfaceB)
{
    return DeinitializeSlot(slot, surfaceA, surfaceB);
}

uint32_t __cdecl Pav_DD7PostStart(uint32_t, uint32_t slot, uint32_t, IDirectDrawSurface7 *surfaceA,
                                  IDirectDrawSurface7 *surfaceB)
{
    return ShowStartIfActive(slot, surfaceA, surfaceB);
}

uint32_t __cdecl Pav_DD7PostDisplay(uint32_t, uint32_t slot, uint32_t, IDirectDrawSurface7 *surfaceA,
                                    IDirectDrawSurface7 *surfaceB)
{
    return ShowStartAtFirstDisplay(slot, surfaceA, surfaceB);
}

uint32_t __cdecl Pav_DD7PrePause(uint32_t, uint32_t slot, uint32_t, IDirectDrawSurface7 *surfaceA,
                                 IDirectDrawSurface7 *surfaceB)
{
    return ShowStopIfActive(slot, surfaceA, surfaceB);
}

uint32_t __cdecl Pav_DD7PreQueue(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                 uint32_t *valueToClear)
{
    return ClearHostValue(valueToClear);
}

uint32_t __cdecl Pav_DD7InterlaceStart(uint32_t, uint32_t interlaceOption)
{
    return SignalInterlaceStart(interlaceOption);
}

uint32_t __cdecl Pav_DD7InterlaceStop(uint32_t, uint32_t interlaceOption)
{
    return SignalInterlaceStop(interlaceOption);
}

uint32_t __cdecl Pav_DD7InterlaceReversed(uint32_t, uint32_t, uint32_t)
{
    return RefuseReversedInterlace();
}

// Exported as Pav_DD7PreStart, Pav_DD7PostQueue, Pav_DD7PreDisplay, Pav_DD7PostPause,
// Pav_DD7Configure and Pav_DD7PreDisplayRect. The caller removes the arguments, so
// reading none serves every argument list.
uint32_t __cdecl IgnoredHook()
{
    return ResultOk;
}
}
