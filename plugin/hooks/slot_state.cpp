/*
 * Defines the flags that the slot rules share across hook calls.
 */
#include "hooks/slot_state.h"

std::uint32_t slotActive[PavSlotCount];
std::uint32_t slotStartShown[PavSlotCount];
