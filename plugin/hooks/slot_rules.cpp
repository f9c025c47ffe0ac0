#include "hooks/slot_rules.h"

#include "hooks/slot_state.h"
#include "signal/surface_claims.h"
#include "signal/surface_signaller.h"

namespace {

// Shows the code on surface B unless another call is showing one there: then false at
// once, with result ResultFailed and the surfaces untouched, and the rule writes no flag.
// A null surface B is not claimed: the signaller refuses it as it always has.
bool ShowUnlessSurfaceBusy(IDirectDrawSurface7 *surfaceA, IDirectDrawSurface7 *surfaceB, const SignalCode &code,
                           std::uint32_t holdMs, std::uint32_t &result)
{
    result = ResultFailed;
    if (surfaceB != nullptr && !ClaimSurface(surfaceB))
        return false;
    result = ShowCodeOnSurface(surfaceA, surfaceB, code, SignalRows, holdMs);
    if (surfaceB != nullptr)
        ReleaseSurface(surfaceB);
    return true;
}

}  // namespace

// Every slot hook refuses a slot past the four it has, before touching anything.

std::uint32_t InitializeSlot(std::uint32_t slot)
{
    if (!IsSlot(slot))
        return ResultBadSlot;
    slotStartShown[slot] = 0;
    slotActive[slot] = 1;
    return ResultOk;
}

// The stop code is shown whatever the slot's flags; the slot is freed whatever the
// result, unless another call held surface B.
std::uint32_t DeinitializeSlot(std::uint32_t slot, IDirectDrawSurface7 *surfaceA, IDirectDrawSurface7 *surfaceB)
{
    if (!IsSlot(slot))
        return ResultBadSlot;
    std::uint32_t result;
    if (!ShowUnlessSurfaceBusy(surfaceA, surfaceB, StopCode, HoldShortMs, result))
        return result;
    slotStartShown[slot] = 0;
    slotActive[slot] = 0;
    return result;
}

std::uint32_t ShowStartIfActive(std::uint32_t slot, IDirectDrawSurface7 *surfaceA, IDirectDrawSurface7 *surfaceB)
{
    if (!IsSlot(slot))
        return ResultBadSlot;
    if (slotActive[slot] == 0)
        return ResultOk;
    std::uint32_t result;
    ShowUnlessSurfaceBusy(surfaceA, surfaceB, StartCode, HoldLongMs, result);
    return result;
}

// Only startShown counts here; a failed start is not tried again at the next display,
// while one refused for a busy surface B is.
std::uint32_t ShowStartAtFirstDisplay(std::uint32_t slot, IDirectDrawSurface7 *surfaceA, IDirectDrawSurface7 *surfaceB)
{
    if (!IsSlot(slot))
        return ResultBadSlot;
    if (slotStartShown[slot] != 0)
        return ResultOk;
    std::uint32_t result;
    if (!ShowUnlessSurfaceBusy(surfaceA, surfaceB, StartCode, HoldLongMs, result))
        return result;
    slotStartShown[slot] = 1;
    return result;
}

std::uint32_t ShowStopIfActive(std::uint32_t slot, IDirectDrawSurface7 *surfaceA, IDirectDrawSurface7 *surfaceB)
{
    if (!IsSlot(slot))
        return ResultBadSlot;
    if (slotActive[slot] == 0)
        return ResultOk;
    std::uint32_t result;
    ShowUnlessSurfaceBusy(surfaceA, surfaceB, StopCode, HoldShortMs, result);
    return result;
}

std::uint32_t ClearHostValue(std::uint32_t *value)
{
    if (value != nullptr)
        *value = 0;
    return ResultOk;
}
