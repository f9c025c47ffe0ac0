/*
 * Moves the pointer away, then walks the top-level windows and prints those that cover the band.
 * The callback reports back through a bool whose address travels in the LPARAM.
 */
#include "overlay/top_of_screen.h"

#include <windows.h>

#include <cstdio>

#include "band_reading.h"

namespace {

BOOL CALLBACK ReportWindowOverBand(HWND window, LPARAM found)
{
    // The bottom edge of a RECT is exclusive, so the extra 1 takes in the row just below the band.
    const RECT watched = {0, 0, GetSystemMetrics(SM_CXSCREEN), static_cast<LONG>(testsupport::BandRows) + 1};
    RECT rect, overlap;
    if (IsWindowVisible(window) && GetWindowRect(window, &rect) && IntersectRect(&overlap, &rect, &watched)) {
        char className[64] = {}, title[64] = {};
        GetClassNameA(window, className, sizeof className);
        GetWindowTextA(window, title, sizeof title);
        std::printf("the top of the screen is covered by a window: class \"%s\", title \"%s\"\n", className, title);
        *reinterpret_cast<bool *>(found) = true;
    }
    // TRUE keeps the enumeration going, so further covering windows are printed too.
    return TRUE;
}

}  // namespace

bool ClearTopOfScreen()
{
    SetCursorPos(0, GetSystemMetrics(SM_CYSCREEN) - 1);
    bool found = false;
    EnumWindows(ReportWindowOverBand, reinterpret_cast<LPARAM>(&found));
    return !found;
}
