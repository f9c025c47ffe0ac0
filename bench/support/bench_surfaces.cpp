/*
 * Provides DirectDraw objects that need no window and off-screen surfaces in system memory for the
 * benches to draw on. Failure leaves the caller with an empty pointer, and surface creation also
 * returns the HRESULT.
 */
#include "support/bench_surfaces.h"

namespace {

DDPIXELFORMAT RgbFormat(DWORD bitCount, DWORD redMask, DWORD greenMask, DWORD blueMask)
{
    DDPIXELFORMAT format = {};
    format.dwSize = sizeof format;
    format.dwFlags = DDPF_RGB;
    format.dwRGBBitCount = bitCount;
    format.dwRBitMask = redMask;
    format.dwGBitMask = greenMask;
    format.dwBBitMask = blueMask;
    return format;
}

} // namespace

const DDPIXELFORMAT R5G6B5Format = RgbFormat(16, 0xF800, 0x07E0, 0x001F);
// The masks cover 24 of the 32 bits; the top byte belongs to no colour.
const DDPIXELFORMAT X8R8G8B8Format = RgbFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF);

DirectDrawPtr CreateWindowlessDirectDraw()
{
    void *created = nullptr;
    if (FAILED(DirectDrawCreateEx(nullptr, &created, IID_IDirectDraw7, nullptr)))
        return nullptr;
    // Takes ownership before the next call, so the early return releases the object.
    DirectDrawPtr directDraw(static_cast<IDirectDraw7 *>(created));
    // DirectDraw refuses to create surfaces until a cooperative level is set; the normal level
    // accepts a null window.
    if (FAILED(directDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL)))
        return nullptr;
    return directDraw;
}

HRESULT CreateSystemSurface(IDirectDraw7 *directDraw, const DDPIXELFORMAT &format, DWORD width, DWORD height,
                            SurfacePtr &surface)
{
    DDSURFACEDESC2 description = {};
    description.dwSize = sizeof description;
    description.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    description.dwWidth = width;
    description.dwHeight = height;
    description.ddpfPixelFormat = format;
    description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface7 *created = nullptr;
    const HRESULT result = directDraw->CreateSurface(&description, &created, nullptr);
    // Also drops whatever surface the caller's pointer held before, even when creation failed.
    surface.reset(SUCCEEDED(result) ? created : nullptr);
    return result;
}
