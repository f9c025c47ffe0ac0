/*
 * Copies bytes between a buffer and a DirectDraw surface, starting at the surface's first byte.
 * Both directions get their pointer from one locking helper and report success only if the closing
 * Unlock succeeds too. The caller must keep the byte count within the locked memory.
 */
#include "surface_bytes.h"

#include <cstring>

namespace {

// Null when the lock failed or handed out no memory; then the surface is left unlocked.
void *LockSurfaceMemory(IDirectDrawSurface7 *surface)
{
    DDSURFACEDESC2 locked = {};
    // DirectDraw rejects a descriptor whose dwSize is not filled in.
    locked.dwSize = sizeof locked;
    if (FAILED(surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr)))
        return nullptr;
    if (locked.lpSurface == nullptr)
        surface->Unlock(nullptr);
    return locked.lpSurface;
}

}  // namespace

bool ReadSurfaceBytes(IDirectDrawSurface7 *surface, void *into, std::size_t bytes)
{
    const void *memory = LockSurfaceMemory(surface);
    if (memory == nullptr)
        return false;
    std::memcpy(into, memory, bytes);
    return SUCCEEDED(surface->Unlock(nullptr));
}

bool WriteSurfaceBytes(IDirectDrawSurface7 *surface, const void *from, std::size_t bytes)
{
    void *memory = LockSurfaceMemory(surface);
    if (memory == nullptr)
        return false;
    std::memcpy(memory, from, bytes);
    return SUCCEEDED(surface->Unlock(nullptr));
}
