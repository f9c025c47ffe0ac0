#include "signal/surface_signaller.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "PavLum_DD7.h"
#include "signal/band_fill.h"

namespace {

constexpr DWORD UnsupportedBitCount = 4;

struct Band {
    LONG width;      // right edge of every fill
    DWORD rows;      // scan lines covered: the rows asked for, as far as the description
                     // and the first lock have them
    DWORD bitCount;  // surface A's depth
};

// The band's scan lines as the first Lock laid them out.
struct SavedBand {
    HGLOBAL bytes;  // pitch x rows; null when no block could be had
    LONG pitch;
    DWORD rows;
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
    band.rows = std::min<DWORD>(rows, description.dwHeight);
    band.bitCount = format.dwRGBBitCount;
    return true;
}

// Locks the whole surface; false with the surface left unlocked when the lock hands
// out no memory or no pitch. Only what the lock reports is ever read or written: the
// description may say otherwise.
bool LockWholeSurface(IDirectDrawSurface7 *surface, DDSURFACEDESC2 &locked)
{
    locked = {};
    locked.dwSize = sizeof locked;
    if (surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr) != DD_OK)
        return false;
    if (locked.lpSurface == nullptr || locked.lPitch <= 0) {
        surface->Unlock(nullptr);
        return false;
    }
    return true;
}

SIZE_T LineOffset(DWORD line, LONG pitch)
{
    return static_cast<SIZE_T>(line) * static_cast<SIZE_T>(pitch);
}

// Takes a copy of the band's scan lines, and cuts the band to the lines the lock has.
// saved.bytes stays null when no block could be had. Returns false when the surface
// could not be locked or unlocked.
bool SaveBand(IDirectDrawSurface7 *surface, Band &band, SavedBand &saved)
{
    saved = {};
    DDSURFACEDESC2 locked;
    if (!LockWholeSurface(surface, locked))
        return false;
    band.rows = std::min(band.rows, locked.dwHeight);
    saved.pitch = locked.lPitch;
    saved.rows = band.rows;
    const unsigned long long bytes = static_cast<unsigned long long>(saved.pitch) * saved.rows;
    if (bytes <= std::numeric_limits<SIZE_T>::max())
        saved.bytes = GlobalAlloc(GPTR, static_cast<SIZE_T>(bytes));
    if (saved.bytes != nullptr)
        std::memcpy(saved.bytes, locked.lpSurface, static_cast<SIZE_T>(bytes));
    if (surface->Unlock(nullptr) != DD_OK) {
        if (saved.bytes != nullptr)
            GlobalFree(saved.bytes);
        saved.bytes = nullptr;
        return false;
    }
    return true;
}

// Writes the saved scan lines back, as many and as long as this lock has room for;
// a surface that cannot be locked keeps what it shows.
void RestoreBand(IDirectDrawSurface7 *surface, const SavedBand &saved)
{
    DDSURFACEDESC2 locked;
    if (!LockWholeSurface(surface, locked))
        return;
    const DWORD rows = std::min(saved.rows, locked.dwHeight);
    const SIZE_T lineBytes = static_cast<SIZE_T>(std::min(saved.pitch, locked.lPitch));
    auto *target = static_cast<std::uint8_t *>(locked.lpSurface);
    const auto *source = static_cast<const std::uint8_t *>(saved.bytes);
    for (DWORD line = 0; line < rows; ++line)
        std::memcpy(target + LineOffset(line, locked.lPitch), source + LineOffset(line, saved.pitch), lineBytes);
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

}  // namespace

std::uint32_t ShowCodeOnSurface(IDirectDrawSurface7 *surfaceA, IDirectDrawSurface7 *surfaceB, const SignalCode &code,
                                std::uint32_t rows, std::uint32_t holdMs)
{
    Band band = {};
    if (surfaceA == nullptr || surfaceB == nullptr || !QueryBand(surfaceA, surfaceB, rows, band))
        return ResultFailed;

    SavedBand saved;
    if (!SaveBand(surfaceB, band, saved))
        return ResultFailed;

    const bool depth4 = band.bitCount == UnsupportedBitCount;
    // With no rows to draw the row loop never meets the depth test.
    const std::uint32_t drawn = DrawThroughDC(surfaceB, band, depth4 && band.rows > 0, DrawCodeRows, code);

    Sleep(holdMs);

    // Without a copy there is nothing to put back: the code stays on the surface.
    if (saved.bytes == nullptr)
        return drawn;

    const std::uint32_t closed = DrawThroughDC(surfaceB, band, depth4, DrawClosingFill, code);
    RestoreBand(surfaceB, saved);
    GlobalFree(saved.bytes);
    return drawn != ResultOk ? drawn : closed;
}
