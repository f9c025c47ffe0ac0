#include "direct_draw_host.h"

#include <cstdio>

#include "host_window.h"
#include "screen_turns.h"

namespace {

bool Succeeded(HRESULT result, const char *step, std::string &error)
{
    if (SUCCEEDED(result))
        return true;
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (0x%08lX)", step, static_cast<unsigned long>(result));
    error = text;
    return false;
}

template <typename Interface>
void Release(Interface *&object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}

}  // namespace

DirectDrawHost::~DirectDrawHost()
{
    Release(picture_);
    Release(clipper_);
    Release(primary_);
    Release(directDraw_);
}

bool DirectDrawHost::Open(HWND window, bool primaryOnWholeScreen, std::string &error)
{
    window_ = window;
    // Given a window, Wine shows the primary surface only inside it; without one, on
    // the whole screen, as Windows always does.
    HWND cooperativeWindow = primaryOnWholeScreen ? nullptr : window;
    if (!Succeeded(DirectDrawCreateEx(nullptr, reinterpret_cast<void **>(&directDraw_), IID_IDirectDraw7, nullptr),
                   "DirectDrawCreateEx", error) ||
        !Succeeded(directDraw_->SetCooperativeLevel(cooperativeWindow, DDSCL_NORMAL), "SetCooperativeLevel", error))
        return false;

    DDSURFACEDESC2 primary = {};
    primary.dwSize = sizeof primary;
    primary.dwFlags = DDSD_CAPS;
    primary.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (!Succeeded(directDraw_->CreateSurface(&primary, &primary_, nullptr), "creating the primary surface", error) ||
        !Succeeded(directDraw_->CreateClipper(0, &clipper_, nullptr), "CreateClipper", error) ||
        !Succeeded(clipper_->SetHWnd(0, window), "IDirectDrawClipper::SetHWnd", error))
        return false;

    // Memory of our own, so that the monitor thread can read it without a lock.
    pictureMemory_.assign(static_cast<std::size_t>(PictureWidth) * PictureHeight, 0);
    DDSURFACEDESC2 picture = {};
    picture.dwSize = sizeof picture;
    picture.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_PITCH | DDSD_LPSURFACE;
    picture.dwWidth = PictureWidth;
    picture.dwHeight = PictureHeight;
    picture.lPitch = PictureWidth * 4;
    picture.lpSurface = pictureMemory_.data();
    picture.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    picture.ddpfPixelFormat.dwSize = sizeof picture.ddpfPixelFormat;
    picture.ddpfPixelFormat.dwFlags = DDPF_RGB;
    picture.ddpfPixelFormat.dwRGBBitCount = 32;
    picture.ddpfPixelFormat.dwRBitMask = 0x00FF0000;
    picture.ddpfPixelFormat.dwGBitMask = 0x0000FF00;
    picture.ddpfPixelFormat.dwBBitMask = 0x000000FF;
    return Succeeded(directDraw_->CreateSurface(&picture, &picture_, nullptr), "creating the offscreen surface", error);
}

SurfaceMemory DirectDrawHost::PictureMemory() const
{
    return {reinterpret_cast<const std::uint8_t *>(pictureMemory_.data()), PictureWidth * 4, PictureWidth,
            PictureHeight};
}

HRESULT DirectDrawHost::Present() const
{
    RECT client;
    GetClientRect(window_, &client);
    POINT origin = {0, 0};
    ClientToScreen(window_, &origin);
    OffsetRect(&client, origin.x, origin.y);
    // Attached only for this blit: Wine clips a hook's drawing on the primary surface
    // to it too, which would hide the band at the top of the screen.
    std::lock_guard<std::mutex> turn(ScreenTurns());
    primary_->SetClipper(clipper_);
    const HRESULT result = primary_->Blt(&client, picture_, nullptr, DDBLT_WAIT, nullptr);
    primary_->SetClipper(nullptr);
    return result;
}
