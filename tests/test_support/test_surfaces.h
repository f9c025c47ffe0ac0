// Real DirectDraw 7 surfaces under Wine, and reading back what was drawn into them.
#ifndef TESTS_SUPPORT_TEST_SURFACES_H
#define TESTS_SUPPORT_TEST_SURFACES_H

#include <windows.h>
#include <ddraw.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

struct TestFormat {
    const char *name;  // for test output, e.g. "x8r8g8b8"
    DDPIXELFORMAT pixelFormat;
    int tolerance;  // largest difference per channel, 0..255, after a GDI fill
};

// X8R8G8B8, R8G8B8, R5G6B5, X1R5G5B5 and 8-bit palettized, in that order.
const std::array<TestFormat, 5> &TestFormats();

enum class MemoryKind { System, Video };

const char *MemoryKindName(MemoryKind kind);  // "system" or "video"

// DDSCAPS_OFFSCREENPLAIN with DDSCAPS_SYSTEMMEMORY or DDSCAPS_VIDEOMEMORY.
DWORD SurfaceCaps(MemoryKind kind);

// DirectDrawCreateEx for IDirectDraw7 at the normal cooperative level; null on failure.
IDirectDraw7 *CreateTestDirectDraw();

// An offscreen surface of the given format. An 8-bit one gets TestPalette() attached:
// GDI then maps fills to its exact entries (without it Wine uses the 20 system colours,
// Windows refuses GetDC) and the memory can be decoded. Returns the failing step's HRESULT.
HRESULT CreateTestSurface(IDirectDraw7 *directDraw, const TestFormat &format, MemoryKind kind, DWORD width,
                          DWORD height, IDirectDrawSurface7 **out);

// Black, red, green, yellow, blue, magenta, cyan, white at indices 0-7, then a grey ramp.
const std::array<PALETTEENTRY, 256> &TestPalette();

// "DDERR_INVALIDPIXELFORMAT (0x88760091)", or the bare hex for codes without a name here.
std::string DescribeHResult(HRESULT result);

struct Rgb {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

bool operator==(const Rgb &a, const Rgb &b);
std::ostream &operator<<(std::ostream &out, const Rgb &colour);  // "rgb(255,0,0)"

// What is needed to decode a surface's memory.
struct SurfaceLayout {
    DWORD width = 0;
    DWORD height = 0;
    LONG pitch = 0;
    DDPIXELFORMAT pixelFormat{};
    std::vector<PALETTEENTRY> palette;  // the attached palette's 256 entries, 8-bit surfaces only
};

HRESULT ReadSurfaceLayout(IDirectDrawSurface7 *surface, SurfaceLayout *out);

// Pixel (x, y) of memory laid out with the given pitch and format, channels scaled to
// 0..255 by repeating their high bits (5-bit 31 gives 255). palette is read for 8-bit
// formats only.
Rgb DecodePixel(const void *memory, LONG pitch, const DDPIXELFORMAT &pixelFormat, const PALETTEENTRY *palette, DWORD x,
                DWORD y);

Rgb ToRgb(COLORREF colour);

// Every channel within tolerance of expected (a COLORREF: red in the low byte).
bool ColourMatches(const Rgb &actual, COLORREF expected, int tolerance);

// Lock with DDLOCK_WAIT, copy pitch x rows bytes (padding included, rows clamped to the
// surface's height), Unlock. out is left empty on failure.
HRESULT CopyScanLines(IDirectDrawSurface7 *surface, DWORD rows, std::vector<uint8_t> *out);

// The byte the fill below writes at byte offset x of scan line y.
uint8_t PatternByte(DWORD x, DWORD y);

// Writes PatternByte over every byte of the first rows scan lines, padding included, so
// that a restore can be checked byte for byte.
HRESULT FillScanLinesWithPattern(IDirectDrawSurface7 *surface, DWORD rows);

using ColourRows = std::vector<std::vector<Rgb>>;

// The visible pixels of the first rows scan lines (clamped to layout.height) of raw
// bytes laid out as layout says, e.g. a copy taken by CopyScanLines.
ColourRows DecodeScanLines(const std::vector<uint8_t> &bytes, const SurfaceLayout &layout, DWORD rows);

// Locks the surface and decodes its first rows scan lines.
HRESULT ReadBandColours(IDirectDrawSurface7 *surface, DWORD rows, ColourRows *out);

// Index of the first pixel of row not matching expected within tolerance; -1 if all match.
int FirstMismatch(const std::vector<Rgb> &row, COLORREF expected, int tolerance);

}  // namespace testsupport

#endif
