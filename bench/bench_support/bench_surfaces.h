// DirectDraw 7 objects for the bench programs: a windowless DirectDraw and
// system-memory offscreen surfaces in the depths measured.
#pragma once

#include <memory>
#include <ddraw.h>

struct ReleaseCom {
    void operator()(IUnknown *object) const { object->Release(); }
};
using DirectDrawPtr = std::unique_ptr<IDirectDraw7, ReleaseCom>;
using SurfacePtr = std::unique_ptr<IDirectDrawSurface7, ReleaseCom>;

const DDPIXELFORMAT &R5G6B5Format();
const DDPIXELFORMAT &X8R8G8B8Format();

// DirectDraw on the default device at normal cooperation; null when refused.
DirectDrawPtr CreateWindowlessDirectDraw();

// An offscreen plain surface in system memory with exactly `format`.
HRESULT CreateSystemSurface(IDirectDraw7 *directDraw, const DDPIXELFORMAT &format, DWORD width, DWORD height,
                            SurfacePtr &surface);
