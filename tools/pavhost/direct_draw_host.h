// DirectDraw 7 at the normal cooperative level on pavhost's window: the primary
// surface with a clipper for the window, and an offscreen 32-bit 640x360 picture
// surface, in memory of pavhost's own, that is blitted into the window (stretched, when
// the window covers the whole screen).
#pragma once

#include <windows.h>
#include <ddraw.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picture_reader.h"

class DirectDrawHost {
public:
    DirectDrawHost() = default;
    ~DirectDrawHost();
    DirectDrawHost(const DirectDrawHost &) = delete;
    DirectDrawHost &operator=(const DirectDrawHost &) = delete;

    // primaryOnWholeScreen: what is drawn into the primary surface outside the window
    // must reach the screen too. On failure says which step failed, with its HRESULT,
    // in `error`.
    bool Open(HWND window, bool primaryOnWholeScreen, std::string &error);

    IDirectDrawSurface7 *Primary() const { return primary_; }
    IDirectDrawSurface7 *Picture() const { return picture_; }
    SurfaceMemory PictureMemory() const;

    // Blits the picture into the window's client area on the primary surface, stretched
    // to fit it; the Blt's HRESULT.
    HRESULT Present() const;

private:
    HWND window_ = nullptr;
    IDirectDraw7 *directDraw_ = nullptr;
    IDirectDrawSurface7 *primary_ = nullptr;
    IDirectDrawClipper *clipper_ = nullptr;
    IDirectDrawSurface7 *picture_ = nullptr;
    std::vector<std::uint32_t> pictureMemory_;
};
