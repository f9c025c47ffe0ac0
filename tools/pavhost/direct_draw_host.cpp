/*
 * Opens DirectDraw 7 on a window, keeps a picture in its own memory and stretches that picture
 * onto the screen on request. Open creates the interface first, then either a FullScreenChain or a
 * primary surface with a clipper, and the picture last. From then on chain_ decides the path: when
 * it is set Present hands the picture to it, otherwise PresentInWindow blits. Both paths run under
 * the ScreenTurns lock, which the screen readers take as well.
 */
#include "direct_draw_host.h"

#include "direct_draw_step.h"
#include "host_window.h"
#include "screen_turns.h"

DirectDrawHost::~DirectDrawHost()
{
    // What directDraw_ created goes before directDraw_ itself. Release accepts null, so a host
    // whose Open stopped halfway is torn down the same way. pictureMemory_ is freed only after
    // this body, when picture_ no longer points into it.
    Release(picture_);
    chain_.reset();
    Release(clipper_);
    Release(primary_);
    Release(directDraw_);
}

bool DirectDrawHost::Open(HWND window, Cooperation cooperation, std::string &error)
{
    window_ = window;
    if (!Succeeded(DirectDrawCreateEx(nullptr, reinterpret_cast<void **>(&directDraw_), IID_IDirectDraw7, nullptr),
                   "DirectDrawCreateEx", error) ||
        !Succeeded(ReadDisplayMode(directDraw_, modeAtOpen_), "GetDisplayMode", error))
        return false;
    if (cooperation == Cooperation::FullScreen) {
        chain_ = std::make_unique<FullScreenChain>();
        if (!chain_->Open(directDraw_, window, error))
            return false;
    } else if (!OpenPrimaryInWindow(window, cooperation == Cooperation::WholeScreen, error)) {
        return false;
    }
    return OpenPicture(error);
}

bool DirectDrawHost::OpenPrimaryInWindow(HWND window, bool wholeScreen, std::string &error)
{
    // Given a window, Wine shows the primary surface only inside it; without one, on
    // the whole screen, as Windows always does.
    if (!Succeeded(directDraw_->SetCooperativeLevel(wholeScreen ? nullptr : window, DDSCL_NORMAL),
                   "SetCooperativeLevel", error))
        return false;
    DDSURFACEDESC2 primary = {};
    primary.dwSize = sizeof primary;
    primary.dwFlags = DDSD_CAPS;
    primary.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    // The && chain stops at the first failure, so `error` names that step; what was already
    // created stays in the members for the destructor.
    return Succeeded(directDraw_->CreateSurface(&primary, &primary_, nullptr), "creating the primary surface", error) &&
        Succeeded(directDraw_->CreateClipper(0, &clipper_, nullptr), "CreateClipper", error) &&
        Succeeded(clipper_->SetHWnd(0, window), "IDirectDrawClipper::SetHWnd", error);
}

bool DirectDrawHost::OpenPicture(std::string &error)
{
    // Memory of our own, so that the monitor thread can read it without a lock.
    pictureMemory_.assign(static_cast<std::size_t>(PictureWidth) * PictureHeight, 0);
    // DDSD_LPSURFACE makes DirectDraw draw straight into pictureMemory_, so the vector must not be
    // resized while picture_ lives. The pitch is in bytes: 640 * 4 = 2560.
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
    // Held for the whole present, so that no screen reader captures halfway through it.
    std::lock_guard<std::mutex> turn(ScreenTurns());
    const HRESULT result = chain_ ? chain_->Present(picture_) : PresentInWindow();
    if (result == DDERR_SURFACELOST)
        ++lostPresents_;
    return result;
}

HRESULT DirectDrawHost::PresentInWindow() const
{
    RECT client;
    GetClientRect(window_, &client);
    POINT origin = {0, 0};
    ClientToScreen(window_, &origin);
    // The client rectangle starts at (0, 0), but the primary surface is addressed in screen
    // coordinates. A 640x360 client area at (100, 200) becomes (100, 200)-(740, 560).
    OffsetRect(&client, origin.x, origin.y);
    // Attached only for this blit: Wine clips a hook's drawing on the primary surface
    // to it too, which would hide the band at the top of the screen.
    primary_->SetClipper(clipper_);
    const HRESULT result = primary_->Blt(&client, picture_, nullptr, DDBLT_WAIT, nullptr);
    primary_->SetClipper(nullptr);
    return result;
}

DisplayMode DirectDrawHost::ModeNow() const
{
    // Starts as all zeros, which is what the caller gets when the read fails.
    DisplayMode mode;
    ReadDisplayMode(directDraw_, mode);
    return mode;
}
