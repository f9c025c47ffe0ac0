// The topmost borderless window that shows a code across the top of the screen.
#pragma once

#include <windows.h>

// Registers the class (anew, where one of its name was left registered), then creates,
// shows and paints the window, `height` pixels tall and as wide as the primary screen.
// Null when the class cannot be registered or the window cannot be created.
HWND CreateOverlayWindow(HINSTANCE instance, int showCommand, int height);

LRESULT CALLBACK OverlayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Fills the band black and closes the window: the end of the hold.
void EndOverlayHold(HWND window);
