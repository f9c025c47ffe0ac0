/*
 * Draws one frame of the moving bars, with its number on top, into a DirectDraw surface through
 * GDI. Everything is worked out from the frame number and the surface's size, so no state is kept
 * between calls.
 */
#include "test_picture.h"

#include <cstdio>

namespace {

// Vertical bars: every scan line holds all of them, so no frame can spell a code.
constexpr COLORREF BarColours[] = {RGB(235, 235, 235), RGB(235, 235, 16), RGB(16, 235, 235), RGB(16, 235, 16),
                                   RGB(235, 16, 235),  RGB(235, 16, 16),  RGB(16, 16, 235),  RGB(16, 16, 16)};
constexpr int BarCount = sizeof BarColours / sizeof BarColours[0];
constexpr int PixelsPerFrame = 4;

void FillColour(HDC dc, const RECT &rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

}  // namespace

void DrawTestPicture(IDirectDrawSurface7 *surface, int frame)
{
    DDSURFACEDESC2 description = {};
    description.dwSize = sizeof description;
    HDC dc = nullptr;
    // The DC is asked for last, so a failed description leaves none to release.
    if (FAILED(surface->GetSurfaceDesc(&description)) || FAILED(surface->GetDC(&dc)))
        return;
    const int width = static_cast<int>(description.dwWidth);
    const int height = static_cast<int>(description.dwHeight);
    // Rounded up so that the bars span the width: 642 pixels give 81, and 8 * 81 = 648.
    const int barWidth = (width + BarCount - 1) / BarCount;
    const int travelled = frame * PixelsPerFrame;
    const int shift = travelled % barWidth;
    const int barsPassed = travelled / barWidth;
    // Bar -1 fills the gap that the shift opens at the left edge.
    for (int bar = -1; bar < BarCount; ++bar) {
        const RECT rect = {bar * barWidth + shift, 0, (bar + 1) * barWidth + shift, height};
        // The second modulo lifts negatives, since % keeps the sign: bar 0 with one bar passed
        // gives -1, then 7.
        FillColour(dc, rect, BarColours[((bar - barsPassed) % BarCount + BarCount) % BarCount]);
    }
    char label[32];
    const int length = std::snprintf(label, sizeof label, " frame %d ", frame);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, OPAQUE);
    TextOutA(dc, 24, height - 48, label, length);
    surface->ReleaseDC(dc);
}
