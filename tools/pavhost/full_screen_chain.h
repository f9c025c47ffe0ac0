// DirectDraw's exclusive full-screen mode on pavhost's window, as a full-screen video host
// takes it: the display mode set to the one the desktop already has, so that the screen
// stays as the other targets see it, and a flipping chain, the primary surface with one
// back buffer. Each frame stretches the picture across the back buffer and flips it to
// the front.
#pragma once

#include <windows.h>
#include <ddraw.h>

#include <string>

class FullScreenChain {
public:
    FullScreenChain() = default;
    ~FullScreenChain();
    FullScreenChain(const FullScreenChain &) = delete;
    FullScreenChain &operator=(const FullScreenChain &) = delete;

    // On failure says which step failed, with its HRESULT, in `error`.
    bool Open(IDirectDraw7 *directDraw, HWND window, std::string &error);

    // The front buffer.
    IDirectDrawSurface7 *Primary() const { return primary_; }

    // Blits `picture` across the whole back buffer, then flips; the first HRESULT that is
    // not DD_OK, so a frame whose Blt is refused is not flipped.
    HRESULT Present(IDirectDrawSurface7 *picture) const;

private:
    IDirectDrawSurface7 *primary_ = nullptr;
    IDirectDrawSurface7 *backBuffer_ = nullptr;
};
