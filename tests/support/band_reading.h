// Reading the signal band back out of recorded surface snapshots.
#ifndef TESTS_SUPPORT_BAND_READING_H
#define TESTS_SUPPORT_BAND_READING_H

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/recording_surface.h"
#include "support/test_surfaces.h"

namespace testsupport {

enum class ShownCode { None, Start, Interlace, Stop };

const char *ShownCodeName(ShownCode code);

constexpr DWORD BandRows = 16;
constexpr COLORREF Black = 0x000000, Red = 0x0000FF, Green = 0x00FF00, Yellow = 0x00FFFF;

// What a display device must see, row by row, written out here on its own so that
// a slip in the plug-in's tables shows.
const std::array<COLORREF, BandRows> &ExpectedRows(ShownCode code);

// The code that the first 16 scan lines spell across the whole visible width, or None.
ShownCode CodeInScanLines(const std::vector<uint8_t> &bytes, const SurfaceLayout &layout, int tolerance);

// Row y of bytes is `colour` across the whole visible width.
bool ScanLineIs(const std::vector<uint8_t> &bytes, const SurfaceLayout &layout, DWORD y, COLORREF colour,
                int tolerance);

struct SignalSeen {
    ShownCode code;
    double holdMs;   // from the end of the drawing to the start of the closing fill
};

// A signal is a DC taken for the drawing and one for the closing fill; the code is read
// from the snapshot taken when the first was given back.
std::vector<SignalSeen> SignalsSeen(const SurfaceRecord &record, const SurfaceLayout &layout, int tolerance);

std::string Describe(const std::vector<SignalSeen> &signals);   // "start 1500ms, stop 500ms"

}  // namespace testsupport

#endif
