// What each life-cycle hook does with its slot, and which code it shows on surface B.
#pragma once

#include <cstdint>
#include <ddraw.h>

std::uint32_t InitializeSlot(std::uint32_t slot);
std::uint32_t DeinitializeSlot(std::uint32_t slot, IDirectDrawSurface7 *surfaceA, IDirectDrawSurface7 *surfaceB);
std::uint32_t ShowStartIfActive(std::uint32_t slot, IDirectDrawSurface7 *surfaceA, IDirectDrawSurface7 *surfaceB);
std::uint32_t ShowStartAtFirstDisplay(std::uint32_t slot, IDirectDrawSurface7 *surfaceA, IDirectDrawSurface7 *surfaceB);
std::uint32_t ShowStopIfActive(std::uint32_t slot, IDirectDrawSurface7 *surfaceA, IDirectDrawSurface7 *surfaceB);
std::uint32_t ClearHostValue(std::uint32_t *value);
