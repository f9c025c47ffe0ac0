#include "signal/surface_signaller.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "PavLum_DD7.h"
#include "signal/band_fill.h"

namespace {

constexpr DWORD UnsupportedBitCount = 4;

struct Band {
    LONG width;       // right edge of every fill
    LONG pitch;       // bytes per scan line
    DWORD rows;       // scan lines covered: the rows asked for, as far as the surface has them
    SIZE_T bytes;     // pitch x rows
    bool bytesFit;    // pitch x rows fits in a block of memory at all
    DWORD bitCount;   // surface A's depth
};

// Reads the band's geometry from surface B and the depth from surface A. Zeroed
// records and checked results: a band is never drawn from an unknown width or depth.
// Here and below only DD_OK is success: a host's wrapper may hand back a positive
// HRESULT for a call it did not carry out.
bool QueryBand(IDirectDrawSurface7 *surfaceA, IDirectDrawSurface7 *surfaceB, std::uint32_t rows, Band &band)
{
    DDSURFACEDESC2 description = {};
    description.dwSize = sizeof description;
    if (surfaceB->GetSurfaceDesc(&description) != DD_OK || description.lPitch <= 0)
        return false;

    DDPIXELFORMAT format = {};
    format.dwSize = sizeof format;
    if (surfaceA->GetPixelFormat(&format) != DD_OK)
        return false;

    band.width = static_cast<LONG>(std::min<DWORD>(description.dwWidth, std::numeric_limits<LONG>::max()));
    band.pitch = description.lPitch;
    band.rows = std::min<DWORD>(rows, description.dwHeight);
    const unsigned long long bytes = static_cast<unsigned long long>(band.pitch) * band.rows;
    band.bytesFit = bytes <= std::numeric_limits<SIZE_T>::max();
    band.bytes = band.bytesFit ? static_cast<SIZE_T>(bytes) : 0;
    band.bitCount = format.dwRGBBitCount;
    return true;
}

// Locks the whole surface and returns its memory, or null with the surface left
// unlocked. A lock that hands out no memory counts as failed.
void *LockWholeSurface(IDirectDrawSurface7 *surface)
{
    DDSURFACEDESC2 locked = {};
    locked.dwSize = sizeof locked;
    if (surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr) != DD_OK)
        return nullptr;
    if (locked.lpSurface == nullptr) {
        surface->Unlock(nullptr);
        return nullptr;
    }
    return locked.lpSurface;
}

// Takes a copy of the band's scan lines; null when no block could be had.
// Returns false when the surface could not be locked or unlocked.
bool SaveBand(IDirectDrawSurface7 *surface, const Band &band, HGLOBAL &saved)
{
    saved = nullptr;
    void *memory = LockWholeSurface(surface);
    if (memory == nullptr)
        return false;
    if (band.bytesFit)
        saved = GlobalAlloc(GPTR, band.bytes);
    if (saved != nullptr)
        std::memcpy(saved, memory, band.bytes);
    if (surface->Unlock(nullptr) != DD_OK) {
        if (saved != nullptr)
            GlobalFree(saved);
        saved = nullptr;
        return false;
    }
    return true;
}

// Writes the saved scan lines back; a surface that cannot be locked keeps what it shows.
void RestoreBand(IDirectDrawSurface7 *surface, const Band &band, HGLOBAL saved)
{
    void *memory = LockWholeSurface(surface);
    if (memory == nullptr)
        return;
    std::memcpy(memory, saved, band.bytes);
    surface->Unlock(nullptr);
}

// Draws through the surface's DC. Returns ResultUnsupportedDepth when surface A's
// depth refuses drawing, whether or not a DC was had.
std::uint32_t DrawThroughDC(IDirectDrawSurface7 *surface, const Band &band, bool depthRefuses,
                            void (*draw)(HDC, const Band &, const SignalCode &), const SignalCode &code)
{
    HDC dc = nullptr;
    if (surface->GetDC(&dc) != DD_OK)
        dc = nullptr;
    if (dc != nullptr && !depthRefuses)
        draw(dc, band, code);
    if (dc != nullptr)
        surface->ReleaseDC(dc);
    return depthRefuses ? ResultUnsupportedDepth : ResultOk;
}

void DrawCodeRows(HDC dc, const Band &band, const SignalCode &code)
{
    for (DWORD row = 0; row < band.rows; ++row)
        FillBandRect(dc, band.width, static_cast<LONG>(row), static_cast<LONG>(row + 1), SignalRowColour(code, row));
}

void DrawClosingFill(HDC dc, const Band &band, const SignalCode &code)
{
    FillBandRect(dc, band.width, 0, static_cast<LONG>(band.rows), SignalRowColour(code, 0));
}

} // namespace

std::uint32_t ShowCodeOnSurface(IDirectDrawSurface7 *surfaceA, IDirectDrawSurface7 *surfaceB,
                                const SignalCode &code, std::uint32_t rows, std::uint32_t holdMs)
{
    Band band = {};
    if (surfaceA == nullptr || surfaceB == nullptr || !QueryBand(surfaceA, surfaceB, rows, band))
        return ResultFailed;

    HGLOBAL saved = nullptr;
    if (!SaveBand(surfaceB, band, saved))
        return ResultFailed;

    const bool depth4 = band.bitCount == UnsupportedBitCount;
    // With no rows to draw the row loop never meets the depth test.
    const std::uint32_t drawn = DrawThroughDC(surfaceB, band, depth4 && band.rows > 0, DrawCodeRows, code);

    Sleep(holdMs);

    // Without a copy there is nothing to put back: the code stays on the surface.
    if (saved == nullptr)
        return drawn;

    const std::uint32_t closed = DrawThroughDC(surfaceB, band, depth4, DrawClosingFill, code);
    RestoreBand(surfaceB, band, saved);
    GlobalFree(saved);
    return drawn != ResultOk ? drawn : closed;
}
