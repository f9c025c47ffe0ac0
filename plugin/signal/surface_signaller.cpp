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

// Locks the whole surface and returns the Lock's result. A lock that hands out no memory
// or no pitch is given back and fails: only what the lock reports is ever read or
// written, whatever the description says.
HRESULT LockWholeSurface(IDirectDrawSurface7 *surface, DDSURFACEDESC2 &locked)
{
    locked = {};
    locked.dwSize = sizeof locked;
    const HRESULT result = surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr);
    if (result != DD_OK)
        return result;
    if (locked.lpSurface == nullptr || locked.lPitch <= 0) {
        surface->Unlock(nullptr);
        return DDERR_INVALIDPARAMS;
    }
    return DD_OK;
}

// A host may lock surface B from another thread for a moment as the hold ends, to write
// or present a frame; DDLOCK_WAIT waits out only the blitter, not another lock. The
// restore waits that long: a frame's present at 20 frames a second, a tenth of the
// shortest hold.
constexpr DWORD RestoreLockPatienceMs = 50;

bool SurfaceBusy(HRESULT result)
{
    return result == DDERR_SURFACEBUSY || result == DDERR_WASSTILLDRAWING;
}

HRESULT LockForRestore(IDirectDrawSurface7 *surface, DDSURFACEDESC2 &locked)
{
    const DWORD start = GetTickCount();
    for (;;) {
        const HRESULT result = LockWholeSurface(surface, locked);
        if (!SurfaceBusy(result) || GetTickCount() - start >= RestoreLockPatienceMs)
            return result;
        Sleep(1);
    }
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
    if (LockWholeSurface(surface, locked) != DD_OK)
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

// Writes the saved scan lines back, as many and as long as this lock has room for.
// False when the surface could not be locked: it keeps what it shows.
bool RestoreBand(IDirectDrawSurface7 *surface, const SavedBand &saved)
{
    DDSURFACEDESC2 locked;
    if (LockForRestore(surface, locked) != DD_OK)
        return false;
    const DWORD rows = std::min(saved.rows, locked.dwHeight);
    const SIZE_T lineBytes = static_cast<SIZE_T>(std::min(saved.pitch, locked.lPitch));
    auto *target = static_cast<std::uint8_t *>(locked.lpSurface);
    const auto *source = static_cast<const std::uint8_t *>(saved.bytes);
    for (DWORD line = 0; line < rows; ++line)
        std::memcpy(target + LineOffset(line, locked.lPitch), source + LineOffset(line, saved.pitch), lineBytes);
    surface->Unlock(nullptr);
    return true;
}

// Draws through the surface's DC. ResultUnsupportedDepth when surface A's depth refuses
// drawing, whether or not a DC was had; ResultFailed when the drawing could not be made
// whole: no DC, or a fill refused.
std::uint32_t DrawThroughDC(IDirectDrawSurface7 *surface, const Band &band, bool depthRefuses,
                            bool (*draw)(HDC, const Band &, const SignalCode &), const SignalCode &code)
{
    HDC dc = nullptr;
    if (surface->GetDC(&dc) != DD_OK)
        dc = nullptr;
    const bool whole = dc != nullptr && !depthRefuses && draw(dc, band, code);
    if (dc != nullptr)
        surface->ReleaseDC(dc);
    if (depthRefuses)
        return ResultUnsupportedDepth;
    return whole ? ResultOk : ResultFailed;
}

bool DrawCodeRows(HDC dc, const Band &band, const SignalCode &code)
{
    bool whole = true;
    for (DWORD row = 0; row < band.rows; ++row)
        whole = FillBandRect(dc, band.width, static_cast<LONG>(row), static_cast<LONG>(row + 1),
                             SignalRowColour(code, row)) &&
            whole;
    return whole;
}

bool DrawClosingFill(HDC dc, const Band &band, const SignalCode &code)
{
    return FillBandRect(dc, band.width, 0, static_cast<LONG>(band.rows), SignalRowColour(code, 0));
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
    const bool drawsRows = band.rows > 0 && !depth4;
    const std::uint32_t drawn = DrawThroughDC(surfaceB, band, depth4 && band.rows > 0, DrawCodeRows, code);

    Sleep(holdMs);

    // Without a copy there is nothing to put back: the code stays on the surface, which
    // the host must hear of.
    if (saved.bytes == nullptr)
        return drawsRows ? static_cast<std::uint32_t>(ResultFailed) : drawn;

    // A closing fill that could not be made leaves the restore to decide what is left.
    DrawThroughDC(surfaceB, band, depth4, DrawClosingFill, code);
    const bool restored = RestoreBand(surfaceB, saved);
    GlobalFree(saved.bytes);
    if (!restored && drawsRows)
        return ResultFailed;
    // With no rows, surface A's depth still refuses the closing fill.
    return depth4 ? static_cast<std::uint32_t>(ResultUnsupportedDepth) : drawn;
}
