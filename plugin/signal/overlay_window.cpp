#include "signal/overlay_window.h"

#include "signal/band_fill.h"
#include "signal/overlay_state.h"

namespace {

constexpr int UnsupportedBitsPerPixel = 4;

// True when every row was filled: without a DC, or at 4 bits per pixel, none is.
bool DrawOverlayRows(HWND window)
{
    HDC dc = GetDC(window);
    if (dc == nullptr)
        return false;
    const bool depthRefuses = GetDeviceCaps(dc, BITSPIXEL) == UnsupportedBitsPerPixel;
    const LONG width = GetSystemMetrics(SM_CXSCREEN);
    bool whole = !depthRefuses || overlayRows == 0;
    // overlayRows is read again after each row, as the window may be told anew.
    for (std::uint32_t row = 0; !depthRefuses && row < overlayRows; ++row) {
        whole = FillBandRect(dc, width, static_cast<LONG>(row), static_cast<LONG>(row + 1),
                             SignalRowColour(*overlayCode, row)) &&
            whole;
        UpdateWindow(window);
    }
    ReleaseDC(window, dc);
    return whole;
}

void DrawOverlayCode(HWND window)
{
    overlayDrawing = DrawOverlayRows(window) ? OverlayDrawing::Whole : OverlayDrawing::Failed;
    // The hold counts from the end of the drawing, also when nothing was drawn; so does
    // the loop's own deadline behind the timer.
    overlayDrawnAt = GetTickCount();
    SetTimer(window, OverlayTimerId, overlayHoldMs, nullptr);
}

}  // namespace

void EndOverlayHold(HWND window)
{
    HDC dc = GetDC(window);
    if (dc != nullptr) {
        FillBandRect(dc, GetSystemMetrics(SM_CXSCREEN), 0, static_cast<LONG>(overlayRows), RGB(0, 0, 0));
        ReleaseDC(window, dc);
    }
    SendMessageA(window, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK OverlayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        PostMessageA(window, ShowCodeMessage, 0, 0);
        break;
    case WM_DESTROY:
        overlayWindow = nullptr;
        break;
    case WM_PAINT: {
        // Only the erase: the code is drawn once, on ShowCodeMessage.
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_TIMER:
        EndOverlayHold(window);
        return 0;
    case ShowCodeMessage:
        DrawOverlayCode(window);
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

namespace {

// A class of the name left registered, by an earlier call that could not release it or
// by another copy of the plug-in, is released and registered anew: its window procedure
// may be gone, and this call is to show its code.
ATOM RegisterOverlayClass(HINSTANCE instance)
{
    WNDCLASSA overlayClass = {};
    overlayClass.style = CS_DBLCLKS;
    overlayClass.lpfnWndProc = OverlayWindowProc;
    overlayClass.hInstance = instance;
    overlayClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    overlayClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    overlayClass.lpszClassName = OverlayClassName;
    const ATOM atom = RegisterClassA(&overlayClass);
    if (atom != 0 || GetLastError() != ERROR_CLASS_ALREADY_EXISTS || !UnregisterClassA(OverlayClassName, instance))
        return atom;
    return RegisterClassA(&overlayClass);
}

}  // namespace

HWND CreateOverlayWindow(HINSTANCE instance, int showCommand, int height)
{
    // A class that cannot be registered leaves overlayClassAtom as it was: one of this
    // module's own may still be left to release.
    const ATOM atom = RegisterOverlayClass(instance);
    if (atom == 0)
        return nullptr;
    overlayClassAtom = atom;
    HWND window = CreateWindowExA(WS_EX_TOPMOST, OverlayClassName, OverlayWindowTitle, WS_POPUP, 0, 0,
                                  GetSystemMetrics(SM_CXSCREEN), height, nullptr, nullptr, instance, nullptr);
    if (window != nullptr) {
        ShowWindow(window, showCommand);
        UpdateWindow(window);
    }
    return window;
}
