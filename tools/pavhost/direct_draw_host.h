// DirectDraw 7 on pavhost's window, held as the target asks: at the normal cooperative
// level, the primary surface with a clipper for the window; or exclusive full-screen with
// a flipping chain (full_screen_chain.h). Either way an offscreen 32-bit 640x360 picture
// surface, in memory of pavhost's own, that is presented into the window (stretched, when
// the window covers the whole screen).
#pragma once

#include <windows.h>
#include <ddraw.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display_mode.h"
#include "full_screen_chain.h"
#include "picture_reader.h"

enum class Cooperation {
    Window,       // normal, on the window: Wine then shows the primary surface only inside it
    WholeScreen,  // normal, on no window: what is drawn into the primary surface reaches the whole screen
    FullScreen,   // exclusive full-screen on the window, with a flipping chain
};

class DirectDrawHost {
public:
    DirectDrawHost() = default;
    ~DirectDrawHost();
    DirectDrawHost(const DirectDrawHost &) = delete;
    DirectDrawHost &operator=(const DirectDrawHost &) = delete;

    // On failure says which step failed, with its HRESULT, in `error`.
    bool Open(HWND window, Cooperation cooperation, std::string &error);

    // In full screen, the chain's front buffer.
    IDirectDrawSurface7 *Primary() const { return chain_ ? chain_->Primary() : primary_; }
    IDirectDrawSurface7 *Picture() const { return picture_; }
    SurfaceMemory PictureMemory() const;

    // Presents the picture stretched to fit the window: a Blt into the window's client
    // area on the primary surface, or in full screen a Blt into the back buffer and a
    // Flip. The first HRESULT that is not DD_OK.
    HRESULT Present() const;
    // How many frames presented after a change make sure it is on the screen: one, or for
    // the flipping chain two, since Wine shows a Flip a few milliseconds after it returns
    // (as hardware shows it at the next vertical blank).
    int FramesUntilShown() const { return chain_ ? 2 : 1; }

    // The display mode before DirectDraw's cooperative level was set, and now (all 0 when
    // it cannot be read).
    const DisplayMode &ModeAtOpen() const { return modeAtOpen_; }
    DisplayMode ModeNow() const;
    // Presents since Open that DirectDraw answered DDERR_SURFACELOST.
    long LostPresents() const { return lostPresents_; }

private:
    bool OpenPrimaryInWindow(HWND window, bool wholeScreen, std::string &error);
    bool OpenPicture(std::string &error);
    HRESULT PresentInWindow() const;

    HWND window_ = nullptr;
    IDirectDraw7 *directDraw_ = nullptr;
    IDirectDrawSurface7 *primary_ = nullptr;  // at the normal cooperative level
    IDirectDrawClipper *clipper_ = nullptr;
    std::unique_ptr<FullScreenChain> chain_;  // in full screen
    IDirectDrawSurface7 *picture_ = nullptr;
    std::vector<std::uint32_t> pictureMemory_;
    DisplayMode modeAtOpen_;
    mutable std::atomic<long> lostPresents_{0};
};
