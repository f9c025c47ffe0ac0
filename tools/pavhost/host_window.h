// pavhost's own window: a plain 640x360 client area kept clear of the band at the
// top of the screen.
#pragma once

#include <windows.h>

constexpr int PictureWidth = 640;
constexpr int PictureHeight = 360;

// Null on failure.
HWND CreateHostWindow();

// Handles whatever is queued; false once the window was closed (WM_QUIT seen).
bool PumpMessages();
