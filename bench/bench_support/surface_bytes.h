// Copies between the start of a surface's memory and a buffer, each under its own Lock.
#pragma once

#include <cstddef>
#include <ddraw.h>

bool ReadSurfaceBytes(IDirectDrawSurface7 *surface, void *into, std::size_t bytes);
bool WriteSurfaceBytes(IDirectDrawSurface7 *surface, const void *from, std::size_t bytes);
