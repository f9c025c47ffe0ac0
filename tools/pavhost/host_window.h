// pavhost's own window: a plain 640x360 client area kept clear of the band at the
// top of the screen, or a borderless window over the whole screen, as a video host's
// in full-screen playback, that the 640x360 picture is stretched across.
#pragma once

#include <windows.h>

constexpr int PictureWidth = 640;
constexpr int PictureHeight = 360;

// Null on failure.
HWND CreateHostWindow(bool wholeScreen);

// Handles whatever is queued; false once the window was closed (WM_QUIT seen).
bool PumpMessages();
