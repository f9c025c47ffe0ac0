/*
 * Performs the bare sequence of surface calls that a signal is compared with. One shared routine
 * does the work, and its two callers differ in where the saved band lives: in a vector kept
 * between calls, or in a global block taken and freed each time.
 */
#include "signal_cost/floor_calls.h"

#include "start_code_colours.h"
#include "surface_bytes.h"

namespace {

void FillSolid(HDC dc, const RECT &rect, COLORREF colour)
{
    const LOGBRUSH solid = {BS_SOLID, colour, 0};
    HBRUSH brush = CreateBrushIndirect(&solid);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// Draws between GetDC and ReleaseDC; a failed release counts as a failure even though the drawing
// was done.
template <typename Draw>
bool DrawThroughDC(IDirectDrawSurface7 *surface, Draw draw)
{
    HDC dc = nullptr;
    if (FAILED(surface->GetDC(&dc)))
        return false;
    draw(dc);
    return SUCCEEDED(surface->ReleaseDC(dc));
}

}  // namespace

namespace {

// blockFor supplies memory for the saved band, or null to give up before anything is drawn;
// context is handed to it untouched.
bool RunFloorWith(IDirectDrawSurface7 *surface, std::uint8_t *(*blockFor)(std::size_t, void *), void *context)
{
    DDSURFACEDESC2 description = {};
    description.dwSize = sizeof description;
    DDPIXELFORMAT format = {};
    format.dwSize = sizeof format;
    if (FAILED(surface->GetSurfaceDesc(&description)) || FAILED(surface->GetPixelFormat(&format)))
        return false;

    const auto width = static_cast<LONG>(description.dwWidth);
    const auto rows = static_cast<LONG>(StartCodeColours.size());
    // Whole scan lines are saved, padding included: a pitch of 1280 over 16 rows is 20480 bytes.
    const std::size_t bytes = static_cast<std::size_t>(description.lPitch) * rows;
    std::uint8_t *band = blockFor(bytes, context);
    if (band == nullptr || !ReadSurfaceBytes(surface, band, bytes))
        return false;

    const bool rowsDrawn = DrawThroughDC(surface, [&](HDC dc) {
        for (LONG row = 0; row < rows; ++row)
            FillSolid(dc, {0, row, width, row + 1}, StartCodeColours[row]);
    });
    Sleep(0);
    const bool bandClosed = DrawThroughDC(surface, [&](HDC dc) {
        FillSolid(dc, {0, 0, width, rows}, StartCodeColours[0]);
    });

    // The write comes first in the chain, so the saved band is put back even when a fill failed.
    return WriteSurfaceBytes(surface, band, bytes) && rowsDrawn && bandClosed;
}

}  // namespace

bool RunSignalFloor(IDirectDrawSurface7 *surface, std::vector<std::uint8_t> &band)
{
    return RunFloorWith(
        surface,
        [](std::size_t bytes, void *reused) {
            auto &buffer = *static_cast<std::vector<std::uint8_t> *>(reused);
            // Allocates on first use; later calls with the same size keep the storage.
            buffer.resize(bytes);
            return buffer.data();
        },
        &band);
}

bool RunSignalFloorWithSaveBlock(IDirectDrawSurface7 *surface)
{
    HGLOBAL block = nullptr;
    const bool ran = RunFloorWith(
        surface,
        [](std::size_t bytes, void *taken) {
            auto &handle = *static_cast<HGLOBAL *>(taken);
            // GPTR memory is fixed, so the handle is itself the pointer.
            handle = GlobalAlloc(GPTR, bytes);
            return static_cast<std::uint8_t *>(handle);
        },
        &block);
    // The block stays null if the surface could not be described; otherwise it is freed whether or
    // not the run succeeded.
    if (block != nullptr)
        GlobalFree(block);
    return ran;
}
