// The per-slot flags: all zero at load, written only as 0 or 1, tested for nonzero.
#pragma once

#include <cstdint>

#include "PavLum_DD7.h"

extern std::uint32_t slotActive[PavSlotCount];
extern std::uint32_t slotStartShown[PavSlotCount];

// Compared unsigned, so 0xFFFFFFFF is out of range too.
inline bool IsSlot(std::uint32_t slot)
{
    return slot < PavSlotCount;
}
