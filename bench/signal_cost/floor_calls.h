// The platform calls a surface signal cannot do without, made directly: the
// floor a signal's cost is set against.
#pragma once

#include <cstdint>
#include <vector>
#include <ddraw.h>

// Describe, save the band, 16 row fills, Sleep(0), one band fill, put the band back.
// `band` is reused between calls so no allocation falls inside a timed call after the first.
bool RunSignalFloor(IDirectDrawSurface7 *surface, std::vector<std::uint8_t> &band);

// The same with the band saved in a fixed, zeroed global block taken and freed within
// the call, as the signal keeps nothing between calls: what that allocation adds.
bool RunSignalFloorWithSaveBlock(IDirectDrawSurface7 *surface);
