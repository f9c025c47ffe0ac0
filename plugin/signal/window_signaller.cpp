#include "signal/window_signaller.h"

#include <windows.h>

#include "PavLum_DD7.h"
#include "signal/overlay_state.h"
#include "signal/overlay_window.h"

namespace {

// When the hold began: the end of the drawing; until then the window's showing.
DWORD HoldStartedAt(DWORD shownAt)
{
    return overlayDrawing != OverlayDrawing::Pending ? overlayDrawnAt : shownAt;
}

// Takes and dispatches the overlay window's messages until it is gone. Waits for new
// input instead of polling, and ends the hold itself once `holdAndGraceMs` have passed
// since the hold began, in case the timer or the drawing message never comes. False
// when the hold was cut short: the host's quit, or a window that went wrong.
bool RunOverlayLoop(DWORD shownAt, DWORD holdAndGraceMs)
{
    MSG message;
    while (overlayWindow != nullptr) {
        // Looked at before every message, so that a stream of them cannot put it off.
        const DWORD waited = GetTickCount() - HoldStartedAt(shownAt);
        if (waited >= holdAndGraceMs) {
            EndOverlayHold(overlayWindow);
            break;
        }
        if (!PeekMessageA(&message, overlayWindow, 0, 0, PM_NOREMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, holdAndGraceMs - waited, QS_ALLINPUT);
            continue;
        }
        const BOOL taken = GetMessageA(&message, overlayWindow, 0, 0);
        if (taken == 0) {
            // The host's quit: close the window and give the quit back to the host's loop.
            DestroyWindow(overlayWindow);
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        if (taken == -1)
            break;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (overlayWindow == nullptr)
        return true;
    DestroyWindow(overlayWindow);
    return false;
}

// Runs with the overlay to itself. Success only for a code drawn whole and held.
std::uint32_t ShowCodeInWindowAlone(const SignalCode &code, std::uint32_t rows, std::uint32_t holdMs)
{
    overlayRows = rows;
    overlayCode = &code;
    overlayHoldMs = holdMs;
    overlayDrawing = OverlayDrawing::Pending;

    const HINSTANCE instance = GetModuleHandleA(nullptr);
    // Shown without activation: a full-screen host that loses activation loses its
    // surfaces, or flips over the window, and the host's window keeps its focus.
    overlayWindow = CreateOverlayWindow(instance, SW_SHOWNA, static_cast<int>(rows));
    // The fallback deadline counts from the window's showing, however long that took,
    // so that a window slow to show still has its code drawn and held.
    const bool held = overlayWindow != nullptr && RunOverlayLoop(GetTickCount(), holdMs + OverlayGraceMs);
    overlayWindow = nullptr;

    // A class that cannot be released yet stays known, so the next call releases it.
    if (overlayClassAtom != 0 && UnregisterClassA(OverlayClassName, instance))
        overlayClassAtom = 0;
    return held && overlayDrawing == OverlayDrawing::Whole ? ResultOk : ResultFailed;
}

}  // namespace

std::uint32_t ShowCodeInWindow(std::uint32_t interlaceOption, const SignalCode &code, std::uint32_t rows,
                               std::uint32_t holdMs)
{
    if (interlaceOption != 0)
        return ResultFailed;
    // A call made while another is in progress, from another thread or from a message
    // handled inside its loop, would take over that call's window.
    if (InterlockedCompareExchange(&overlayBusy, 1, 0) != 0)
        return ResultFailed;
    const std::uint32_t result = ShowCodeInWindowAlone(code, rows, holdMs);
    InterlockedExchange(&overlayBusy, 0);
    return result;
}
