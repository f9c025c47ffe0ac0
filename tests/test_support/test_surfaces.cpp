/*
 * Creates DirectDraw surfaces in several pixel formats and turns their raw memory back into 8-bit
 * RGB, so that tests can compare colours whatever the format. A surface is made from a TestFormat,
 * with a palette attached if it is 8-bit. Reading back goes in three steps: ReadSurfaceLayout
 * fetches size, pitch, format and palette, CopyScanLines copies bytes under a lock, and
 * DecodeScanLines decodes the copy after the unlock. ReadBandColours chains the three, while the
 * pattern fill and CopyScanLines work on plain bytes, padding included.
 */
#include "test_surfaces.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace testsupport {
namespace {

DDPIXELFORMAT RgbFormat(DWORD bitCount, DWORD redMask, DWORD greenMask, DWORD blueMask)
{
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(format);
    format.dwFlags = DDPF_RGB;
    format.dwRGBBitCount = bitCount;
    format.dwRBitMask = redMask;
    format.dwGBitMask = greenMask;
    format.dwBBitMask = blueMask;
    return format;
}

DDPIXELFORMAT PalettizedFormat()
{
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(format);
    format.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
    format.dwRGBBitCount = 8;
    return format;
}

bool IsPalettized(const DDPIXELFORMAT &pixelFormat)
{
    return (pixelFormat.dwFlags & DDPF_PALETTEINDEXED8) != 0;
}

// A channel of `bits` bits scaled to 8 bits by repeating its bit pattern downwards.
unsigned ExpandChannel(unsigned value, int bits)
{
    // A format without this channel has no bits to repeat, and a step of 0 would keep the loop
    // below from ending.
    if (bits == 0)
        return 0;
    // Wider channels keep only their top 8 bits.
    if (bits >= 8)
        return (value >> (bits - 8)) & 0xFF;
    unsigned result = 0;
    // Each pass places another copy of the value, bits lower than the last, until the byte is
    // full. For 5-bit 16 the shifts are 3 and -2, giving 128 | 4 = 132; for 6-bit 33 they are 2
    // and -4, giving 132 | 2 = 134.
    for (int shift = 8 - bits; shift > -bits; shift -= bits) {
        result |= shift >= 0 ? value << shift : value >> -shift;
    }
    return result & 0xFF;
}

uint8_t DecodeChannel(DWORD pixel, DWORD mask)
{
    // __builtin_ctz is undefined for 0, so an absent channel must return before it.
    if (mask == 0)
        return 0;
    int shift = __builtin_ctz(mask);
    // The count of set bits serves as the channel's width, so the mask must be one unbroken run.
    // Green mask 0x07E0 gives shift 5 and 6 bits.
    int bits = __builtin_popcount(mask);
    return static_cast<uint8_t>(ExpandChannel((pixel & mask) >> shift, bits));
}

// Locks the whole surface, runs use(memory, description), unlocks.
template <typename Use>
HRESULT WithLockedSurface(IDirectDrawSurface7 *surface, DWORD lockFlags, Use use)
{
    DDSURFACEDESC2 desc{};
    // DirectDraw checks dwSize to tell which version of the structure it was given, so it must be
    // set before the call.
    desc.dwSize = sizeof(desc);
    HRESULT result = surface->Lock(nullptr, &desc, DDLOCK_WAIT | lockFlags, nullptr);
    if (FAILED(result))
        return result;
    // The memory pointer is valid only until the Unlock below, so use must copy what it wants to
    // keep. It is not run at all when the Lock fails.
    use(static_cast<uint8_t *>(desc.lpSurface), desc);
    return surface->Unlock(nullptr);
}

DWORD ClampRows(DWORD rows, const DDSURFACEDESC2 &desc)
{
    return rows < desc.dwHeight ? rows : desc.dwHeight;
}

}  // namespace

const std::array<TestFormat, 5> &TestFormats()
{
    // One step of the coarsest channel: a GDI fill of an arbitrary colour lands within it.
    static const std::array<TestFormat, 5> formats = {{
        {"x8r8g8b8", RgbFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF), 1},
        {"r8g8b8", RgbFormat(24, 0x00FF0000, 0x0000FF00, 0x000000FF), 1},
        {"r5g6b5", RgbFormat(16, 0xF800, 0x07E0, 0x001F), 8},
        {"x1r5g5b5", RgbFormat(16, 0x7C00, 0x03E0, 0x001F), 8},
        // Exact: the colours tests fill with are entries of TestPalette().
        {"p8", PalettizedFormat(), 0},
    }};
    return formats;
}

const char *MemoryKindName(MemoryKind kind)
{
    return kind == MemoryKind::System ? "system" : "video";
}

DWORD SurfaceCaps(MemoryKind kind)
{
    return DDSCAPS_OFFSCREENPLAIN | (kind == MemoryKind::System ? DDSCAPS_SYSTEMMEMORY : DDSCAPS_VIDEOMEMORY);
}

IDirectDraw7 *CreateTestDirectDraw()
{
    IDirectDraw7 *directDraw = nullptr;
    if (FAILED(DirectDrawCreateEx(nullptr, reinterpret_cast<void **>(&directDraw), IID_IDirectDraw7, nullptr))) {
        return nullptr;
    }
    // The normal level takes no window, so null will do here. On success the caller owns the
    // returned reference.
    if (FAILED(directDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL))) {
        directDraw->Release();
        return nullptr;
    }
    return directDraw;
}

const std::array<PALETTEENTRY, 256> &TestPalette()
{
    static const std::array<PALETTEENTRY, 256> palette = [] {
        std::array<PALETTEENTRY, 256> entries{};
        const COLORREF primaries[] = {RGB(0, 0, 0),   RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                                      RGB(0, 0, 255), RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
        const size_t primaryCount = sizeof(primaries) / sizeof(primaries[0]);
        for (size_t i = 0; i < entries.size(); ++i) {
            BYTE grey = static_cast<BYTE>(i);
            // Indices from 8 up take their own number as grey, so entry 200 is (200, 200, 200).
            // White appears twice, at 7 and 255, which does no harm because decoded pixels are
            // compared by colour and not by index.
            COLORREF colour = i < primaryCount ? primaries[i] : RGB(grey, grey, grey);
            entries[i] = PALETTEENTRY{GetRValue(colour), GetGValue(colour), GetBValue(colour), 0};
        }
        return entries;
    }();
    return palette;
}

// On success the caller owns one reference to the surface. On failure *out is null, since it is
// set only after every step has succeeded.
HRESULT CreateTestSurface(IDirectDraw7 *directDraw, const TestFormat &format, MemoryKind kind, DWORD width,
                          DWORD height, IDirectDrawSurface7 **out)
{
    *out = nullptr;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddpfPixelFormat = format.pixelFormat;
    desc.ddsCaps.dwCaps = SurfaceCaps(kind);
    IDirectDrawSurface7 *surface = nullptr;
    HRESULT result = directDraw->CreateSurface(&desc, &surface, nullptr);
    if (FAILED(result))
        return result;

    if (IsPalettized(format.pixelFormat)) {
        IDirectDrawPalette *palette = nullptr;
        // CreatePalette takes a non-const pointer, so it is given a copy of the shared table.
        std::array<PALETTEENTRY, 256> entries = TestPalette();
        result = directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries.data(), &palette, nullptr);
        if (SUCCEEDED(result)) {
            result = surface->SetPalette(palette);
            palette->Release();  // the surface keeps its own reference
        }
        // Catches a failure of either CreatePalette or SetPalette, and gives up the surface so
        // that it does not leak.
        if (FAILED(result)) {
            surface->Release();
            return result;
        }
    }
    *out = surface;
    return DD_OK;
}

std::string DescribeHResult(HRESULT result)
{
    struct Named {
        HRESULT code;
        const char *name;
    };
    static const Named names[] = {
        {DD_OK, "DD_OK"},
        {DDERR_GENERIC, "DDERR_GENERIC"},
        {DDERR_INVALIDPARAMS, "DDERR_INVALIDPARAMS"},
        {DDERR_OUTOFMEMORY, "DDERR_OUTOFMEMORY"},
        {DDERR_UNSUPPORTED, "DDERR_UNSUPPORTED"},
        {DDERR_INVALIDCAPS, "DDERR_INVALIDCAPS"},
        {DDERR_INVALIDPIXELFORMAT, "DDERR_INVALIDPIXELFORMAT"},
        {DDERR_INVALIDOBJECT, "DDERR_INVALIDOBJECT"},
        {DDERR_NODIRECTDRAWHW, "DDERR_NODIRECTDRAWHW"},
        {DDERR_NOTEXTUREHW, "DDERR_NOTEXTUREHW"},
        {DDERR_OUTOFVIDEOMEMORY, "DDERR_OUTOFVIDEOMEMORY"},
        {DDERR_UNSUPPORTEDFORMAT, "DDERR_UNSUPPORTEDFORMAT"},
        {DDERR_SURFACEBUSY, "DDERR_SURFACEBUSY"},
        {DDERR_SURFACELOST, "DDERR_SURFACELOST"},
        {DDERR_NOTLOCKED, "DDERR_NOTLOCKED"},
        {DDERR_CANTCREATEDC, "DDERR_CANTCREATEDC"},
        {DDERR_NODC, "DDERR_NODC"},
        {DDERR_DCALREADYCREATED, "DDERR_DCALREADYCREATED"},
        {DDERR_NOPALETTEATTACHED, "DDERR_NOPALETTEATTACHED"},
        {DDERR_NOTPALETTIZED, "DDERR_NOTPALETTIZED"},
        {E_NOINTERFACE, "E_NOINTERFACE"},
    };
    char hex[16];
    std::snprintf(hex, sizeof(hex), "0x%08lX", static_cast<unsigned long>(result));
    // The first entry with an equal value wins, so a code that shares its value with another
    // constant is shown under the name listed here.
    for (const Named &named : names) {
        if (named.code == result)
            return std::string(named.name) + " (" + hex + ")";
    }
    return hex;
}

bool operator==(const Rgb &a, const Rgb &b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

std::ostream &operator<<(std::ostream &out, const Rgb &colour)
{
    // Without the int casts the uint8_t channels would be streamed as characters.
    return out << "rgb(" << int(colour.r) << ',' << int(colour.g) << ',' << int(colour.b) << ')';
}

HRESULT ReadSurfaceLayout(IDirectDrawSurface7 *surface, SurfaceLayout *out)
{
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    HRESULT result = surface->GetSurfaceDesc(&desc);
    if (FAILED(result))
        return result;
    // Filled locally and moved out at the end, so a failure at any step leaves *out as it was.
    SurfaceLayout layout;
    layout.width = desc.dwWidth;
    layout.height = desc.dwHeight;
    layout.pitch = desc.lPitch;
    layout.pixelFormat = desc.ddpfPixelFormat;
    if (IsPalettized(desc.ddpfPixelFormat)) {
        IDirectDrawPalette *palette = nullptr;
        result = surface->GetPalette(&palette);
        if (FAILED(result))
            return result;
        layout.palette.resize(256);
        result = palette->GetEntries(0, 0, 256, layout.palette.data());
        // GetPalette added a reference, so it is released before the result is tested, on both
        // paths.
        palette->Release();
        if (FAILED(result))
            return result;
    }
    *out = std::move(layout);
    return DD_OK;
}

Rgb DecodePixel(const void *memory, LONG pitch, const DDPIXELFORMAT &pixelFormat, const PALETTEENTRY *palette, DWORD x,
                DWORD y)
{
    const DWORD bytesPerPixel = pixelFormat.dwRGBBitCount / 8;
    // The row offset is computed as a signed value, and pitch, not width, separates the rows
    // because they may end in padding.
    const uint8_t *at = static_cast<const uint8_t *>(memory) + static_cast<ptrdiff_t>(y) * pitch + x * bytesPerPixel;
    if (IsPalettized(pixelFormat)) {
        const PALETTEENTRY &entry = palette[*at];
        return Rgb{entry.peRed, entry.peGreen, entry.peBlue};
    }
    DWORD pixel = 0;
    // Builds the value byte by byte, lowest first, so a 24-bit pixel is read without touching a
    // fourth byte. Bytes 10 20 30 (hex) become 0x302010, which the r8g8b8 masks split into red
    // 0x30, green 0x20 and blue 0x10.
    for (DWORD i = 0; i < bytesPerPixel; ++i)
        pixel |= DWORD(at[i]) << (8 * i);
    return Rgb{DecodeChannel(pixel, pixelFormat.dwRBitMask), DecodeChannel(pixel, pixelFormat.dwGBitMask),
               DecodeChannel(pixel, pixelFormat.dwBBitMask)};
}

Rgb ToRgb(COLORREF colour)
{
    return Rgb{GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

bool ColourMatches(const Rgb &actual, COLORREF expected, int tolerance)
{
    Rgb wanted = ToRgb(expected);
    // The uint8_t channels are promoted to int, so the differences can go negative before abs. Red
    // 248 against 255 differs by 7 and passes with tolerance 8, but not with 1.
    return std::abs(actual.r - wanted.r) <= tolerance && std::abs(actual.g - wanted.g) <= tolerance &&
        std::abs(actual.b - wanted.b) <= tolerance;
}

HRESULT CopyScanLines(IDirectDrawSurface7 *surface, DWORD rows, std::vector<uint8_t> *out)
{
    out->clear();
    return WithLockedSurface(surface, DDLOCK_READONLY, [&](const uint8_t *memory, const DDSURFACEDESC2 &desc) {
        out->assign(memory, memory + size_t(desc.lPitch) * ClampRows(rows, desc));
    });
}

uint8_t PatternByte(DWORD x, DWORD y)
{
    // Neighbouring bytes differ both along a row and between rows, so shifted or swapped data
    // shows up: (0, 0) gives 1, (1, 0) gives 8 and (0, 1) gives 132. The sequence repeats after
    // 256 steps in either direction.
    return static_cast<uint8_t>((y * 131 + x * 7 + 1) & 0xFF);
}

HRESULT FillScanLinesWithPattern(IDirectDrawSurface7 *surface, DWORD rows)
{
    return WithLockedSurface(surface, DDLOCK_WRITEONLY, [&](uint8_t *memory, const DDSURFACEDESC2 &desc) {
        for (DWORD y = 0; y < ClampRows(rows, desc); ++y) {
            // Runs to the pitch and not the width, which is what brings the padding in.
            for (DWORD x = 0; x < DWORD(desc.lPitch); ++x)
                memory[y * desc.lPitch + x] = PatternByte(x, y);
        }
    });
}

ColourRows DecodeScanLines(const std::vector<uint8_t> &bytes, const SurfaceLayout &layout, DWORD rows)
{
    ColourRows colours;
    // Guards the division below; such a layout yields no rows.
    if (layout.pitch <= 0)
        return colours;
    // Only whole rows count. 40960 bytes at pitch 2560 hold 16, so asking for 17 returns 16.
    DWORD available = static_cast<DWORD>(bytes.size() / layout.pitch);
    DWORD count = std::min({rows, layout.height, available});
    for (DWORD y = 0; y < count; ++y) {
        std::vector<Rgb> row;
        row.reserve(layout.width);
        for (DWORD x = 0; x < layout.width; ++x) {
            row.push_back(DecodePixel(bytes.data(), layout.pitch, layout.pixelFormat, layout.palette.data(), x, y));
        }
        colours.push_back(std::move(row));
    }
    return colours;
}

HRESULT ReadBandColours(IDirectDrawSurface7 *surface, DWORD rows, ColourRows *out)
{
    out->clear();
    SurfaceLayout layout;
    // The layout is read before the surface is locked. Its pitch is then used to decode bytes
    // copied with the Lock's own pitch, so the two must agree.
    HRESULT result = ReadSurfaceLayout(surface, &layout);
    if (FAILED(result))
        return result;
    std::vector<uint8_t> bytes;
    result = CopyScanLines(surface, rows, &bytes);
    if (FAILED(result))
        return result;
    *out = DecodeScanLines(bytes, layout, rows);
    return DD_OK;
}

int FirstMismatch(const std::vector<Rgb> &row, COLORREF expected, int tolerance)
{
    // An empty row has nothing to mismatch and also gives -1, so callers that need pixels must
    // check the size themselves.
    for (size_t x = 0; x < row.size(); ++x) {
        if (!ColourMatches(row[x], expected, tolerance))
            return static_cast<int>(x);
    }
    return -1;
}

}  // namespace testsupport
