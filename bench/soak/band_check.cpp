/*
 * Checks one held start signal from outside: it fills the surface with a known pattern, runs the
 * signal on another thread and reads the band back while the hold lasts. Once the signal has
 * returned, it compares the surface's bytes with the pattern. The two results are separate, so a
 * band that was wrongly shown can still be reported as restored.
 */
#include "soak/band_check.h"

#include <chrono>
#include <cstdint>
#include <future>
#include <vector>

#include "PavLum_DD7.h"
#include "signal/surface_signaller.h"
#include "start_code_colours.h"
#include "surface_bytes.h"

namespace {

// The read begins halfway through the hold, which leaves about 100 ms on either side for a slow
// start and for the read itself.
constexpr std::uint32_t HoldMs = 200;
constexpr DWORD ReadAfterMs = 100;

struct Picture {
    DWORD width;
    LONG pitch;
    std::vector<std::uint8_t> bytes;

    // Pixels are taken as 32 bits wide, and rows are stepped by pitch, which may exceed width * 4.
    DWORD Pixel(DWORD x, DWORD y) const
    {
        return *reinterpret_cast<const DWORD *>(&bytes[y * pitch + x * sizeof(DWORD)]);
    }
};

// Channels stay clear of 0 and 255, so no pattern pixel looks like a code colour.
DWORD PatternPixel(DWORD x, DWORD y)
{
    // Red and blue span 0x40 to 0x7F, green 0x80 to 0xBF; x = 1, y = 2 gives 0x418243.
    return (0x40 + x % 64) << 16 | (0x80 + y % 64) << 8 | (0x40 + (x + y) % 64);
}

// A COLORREF keeps red in the low byte, so the pixel 0x418243 becomes 0x438241.
COLORREF AsColorRef(DWORD pixel)
{
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// Builds the pattern in memory only. The surface must be taller than the band, because the check
// also reads the row below it.
bool PatternPicture(IDirectDrawSurface7 *surface, Picture &picture)
{
    DDSURFACEDESC2 description = {};
    description.dwSize = sizeof description;
    if (FAILED(surface->GetSurfaceDesc(&description)) || description.dwHeight <= SignalRows)
        return false;
    picture = {description.dwWidth, description.lPitch,
               std::vector<std::uint8_t>(static_cast<std::size_t>(description.lPitch) * description.dwHeight)};
    for (DWORD y = 0; y < description.dwHeight; ++y)
        for (DWORD x = 0; x < description.dwWidth; ++x)
            *reinterpret_cast<DWORD *>(&picture.bytes[y * picture.pitch + x * sizeof(DWORD)]) = PatternPixel(x, y);
    return true;
}

// The band rows in their code colours and the first scan line below them as it was.
bool BandShowsStartCode(IDirectDrawSurface7 *surface, const Picture &picture)
{
    HDC dc = nullptr;
    if (FAILED(surface->GetDC(&dc)))
        return false;
    bool right = true;
    // The bound is inclusive: the last row read lies just under the band and must still show the
    // pattern. The first wrong pixel ends both loops, yet the DC is still released.
    for (DWORD row = 0; row <= SignalRows && right; ++row)
        for (DWORD x = 0; x < picture.width && right; ++x) {
            const COLORREF expected = row < SignalRows ? StartCodeColours[row] : AsColorRef(picture.Pixel(x, row));
            right = GetPixel(dc, static_cast<int>(x), static_cast<int>(row)) == expected;
        }
    return SUCCEEDED(surface->ReleaseDC(dc)) && right;
}

}  // namespace

BandCheck CheckHeldSignal(IDirectDrawSurface7 *surface)
{
    Picture picture;
    if (!PatternPicture(surface, picture) || !WriteSurfaceBytes(surface, picture.bytes.data(), picture.bytes.size()))
        return {false, false};

    // The async policy forces a separate thread; a deferred call would not start before get and
    // the band would be read too early.
    auto signal = std::async(std::launch::async,
                             [surface] { return ShowCodeOnSurface(surface, surface, StartCode, SignalRows, HoldMs); });
    Sleep(ReadAfterMs);
    const bool shown = BandShowsStartCode(surface, picture);
    // A read that outlasted the hold may have seen the closing fill or the restore.
    const bool readWhileHeld = signal.wait_for(std::chrono::seconds(0)) == std::future_status::timeout;
    // get waits for the signal to end, so the bytes below are read after its restore.
    const bool signalled = signal.get() == ResultOk;

    std::vector<std::uint8_t> after(picture.bytes.size());
    // The comparison covers the whole surface, row padding included, not just the band.
    const bool restored = ReadSurfaceBytes(surface, after.data(), after.size()) && after == picture.bytes;
    return {shown && readWhileHeld && signalled, restored};
}
