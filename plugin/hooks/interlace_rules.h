// The interlace hooks: codes shown in the overlay window; no slot, no surface.
#pragma once

#include <cstdint>

std::uint32_t SignalInterlaceStart(std::uint32_t interlaceOption);
std::uint32_t SignalInterlaceStop(std::uint32_t interlaceOption);
std::uint32_t RefuseReversedInterlace();
