/*
 * Takes the screen exclusively and shows each picture by way of a back buffer. Present uses both
 * surfaces, so Open must have succeeded first.
 */
#include "full_screen_chain.h"

#include "direct_draw_step.h"
#include "display_mode.h"

FullScreenChain::~FullScreenChain()
{
    // GetAttachedSurface added a reference of its own to the back buffer, so it is released
    // separately from the primary surface.
    Release(backBuffer_);
    Release(primary_);
}

bool FullScreenChain::Open(IDirectDraw7 *directDraw, HWND window, std::string &error)
{
    DisplayMode desktop;
    // The exclusive level comes first, because a flipping primary surface can be created only
    // under it.
    if (!Succeeded(directDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), "SetCooperativeLevel",
                   error) ||
        !Succeeded(ReadDisplayMode(directDraw, desktop), "GetDisplayMode", error) ||
        !Succeeded(
            directDraw->SetDisplayMode(desktop.width, desktop.height, desktop.bitsPerPixel, desktop.refreshHz, 0),
            "SetDisplayMode", error))
        return false;

    DDSURFACEDESC2 chain = {};
    chain.dwSize = sizeof chain;
    chain.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    chain.dwBackBufferCount = 1;
    chain.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    DDSCAPS2 backBuffer = {};
    backBuffer.dwCaps = DDSCAPS_BACKBUFFER;
    // One CreateSurface call makes both buffers; the back buffer is then looked up, not created.
    return Succeeded(directDraw->CreateSurface(&chain, &primary_, nullptr), "creating the flipping chain", error) &&
        Succeeded(primary_->GetAttachedSurface(&backBuffer, &backBuffer_), "finding the back buffer", error);
}

HRESULT FullScreenChain::Present(IDirectDrawSurface7 *picture) const
{
    const HRESULT blitted = backBuffer_->Blt(nullptr, picture, nullptr, DDBLT_WAIT, nullptr);
    return blitted != DD_OK ? blitted : primary_->Flip(nullptr, DDFLIP_WAIT);
}
