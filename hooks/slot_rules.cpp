#include "hooks/slot_rules.h"

#include "hooks/slot_state.h"
#include "signal/surface_signaller.h"

// Every slot hook refuses a slot past the four it has, before touching anything.

std::uint32_t InitializeSlot(std::uint32_t slot)
{
    if (!IsSlot(slot))
        return ResultBadSlot;
    slotStartShown[slot] = 0;
    slotActive[slot] = 1;
    return ResultOk;
}

// The stop code is shown whatever the slot's flags; the slot is freed whatever the result.
std::uint32_t DeinitializeSlot(std::uint32_t slot, IDirectDrawSurface7 *surfaceA, IDirectDrawSurface7 *surfaceB)
{
    if (!IsSlot(slot))
        return ResultBadSlot;
    const std::uint32_t result = ShowCodeOnSurface(surfaceA, surfaceB, StopCode, SignalRows, HoldShortMs);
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
    return ShowCodeOnSurface(surfaceA, surfaceB, StartCode, SignalRows, HoldLongMs);
}

// Only startShown counts here; a failed start is not tried again at the next display.
std::uint32_t ShowStartAtFirstDisplay(std::uint32_t slot, IDirectDrawSurface7 *surfaceA,
                                      IDirectDrawSurface7 *surfaceB)
{
    if (!IsSlot(slot))
        return ResultBadSlot;
    if (slotStartShown[slot] != 0)
        return ResultOk;
    const std::uint32_t result = ShowCodeOnSurface(surfaceA, surfaceB, StartCode, SignalRows, HoldLongMs);
    slotStartShown[slot] = 1;
    return result;
}

std::uint32_t ShowStopIfActive(std::uint32_t slot, IDirectDrawSurface7 *surfaceA, IDirectDrawSurface7 *surfaceB)
{
    if (!IsSlot(slot))
        return ResultBadSlot;
    if (slotActive[slot] == 0)
        return ResultOk;
    return ShowCodeOnSurface(surfaceA, surfaceB, StopCode, SignalRows, HoldShortMs);
}

std::uint32_t ClearHostValue(std::uint32_t *value)
{
    if (value != nullptr)
        *value = 0;
    return ResultOk;
}
