/*
 * Creates pavhost's visible window in one of two shapes and empties its message queue. Both must
 * happen on one thread, because Windows queues a window's messages for the thread that created it.
 * Closing the window destroys it, which posts the WM_QUIT that PumpMessages reports as false.
 */
#include "host_window.h"

namespace {

constexpr const char *WindowClass = "PavHostWindow";
// Below the top 64 rows, so the window never lies under the band or the overlay.
constexpr int WindowLeft = 64;
constexpr int WindowTop = 96;

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

HWND CreateHostWindow(bool wholeScreen)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = WindowClass;
    // A class name can be registered only once per process, so a second call returns null here.
    if (RegisterClassA(&windowClass) == 0)
        return nullptr;

    const DWORD style = wholeScreen ? WS_POPUP : WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame = {0, 0, PictureWidth, PictureHeight};
    POINT origin = {WindowLeft, WindowTop};
    if (wholeScreen) {
        frame = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        origin = {0, 0};
    }
    // Grows the client area by the caption and borders, which makes left and top negative; hence
    // the size below is taken as differences.
    AdjustWindowRect(&frame, style, FALSE);
    HWND window =
        CreateWindowExA(0, WindowClass, "pavhost", style | WS_VISIBLE, origin.x, origin.y, frame.right - frame.left,
                        frame.bottom - frame.top, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window != nullptr)
        UpdateWindow(window);
    return window;
}

bool PumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The message has already been removed, so false is returned once per WM_QUIT and the
        // caller must act on it.
        if (message.message == WM_QUIT)
            return false;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return true;
}
