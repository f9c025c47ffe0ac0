// Reading the signal band back out of recorded surface snapshots.
#ifndef TESTS_SUPPORT_BAND_READING_H
#define TESTS_SUPPORT_BAND_READING_H

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "band_decoder.h"
#include "band_facts.h"
#include "recording_surface.h"
#include "test_surfaces.h"

namespace testsupport {

using ShownCode = band::Code;

const char *ShownCodeName(ShownCode code);

constexpr DWORD BandRows = band::BandRows;

constexpr COLORREF ColorRefOf(const band::PaletteEntry &colour)
{
    return RGB(colour.rgb.r, colour.rgb.g, colour.rgb.b);
}

constexpr COLORREF Black = ColorRefOf(band::Black), Red = ColorRefOf(band::Red), Green = ColorRefOf(band::Green),
                   Yellow = ColorRefOf(band::Yellow);

// What a display device must see, row by row: the band table's rows as COLORREFs.
const std::array<COLORREF, BandRows> &ExpectedRows(ShownCode code);

// The code that the first 16 scan lines spell across the whole visible width, or None:
// every pixel of a row within `tolerance` of its colour in each channel.
ShownCode CodeInScanLines(const std::vector<uint8_t> &bytes, const SurfaceLayout &layout, int tolerance);

// Band row y (0-15) of bytes is `colour`, a palette colour, across the whole visible width.
bool ScanLineIs(const std::vector<uint8_t> &bytes, const SurfaceLayout &layout, DWORD y, COLORREF colour,
                int tolerance);

struct SignalSeen {
    ShownCode code;
    double holdMs;  // from the end of the drawing to the start of the closing fill
};

// A signal is a DC taken for the drawing and one for the closing fill; the code is read
// from the snapshot taken when the first was given back.
std::vector<SignalSeen> SignalsSeen(const SurfaceRecord &record, const SurfaceLayout &layout, int tolerance);

std::string Describe(const std::vector<SignalSeen> &signals);  // "start 1500ms, stop 500ms"

}  // namespace testsupport

#endif
