// The palette colour nearest a measured one, read at full (0-255) or limited (16-235) levels.
#pragma once

#include "decoder/band_decoder.h"

namespace band {

struct PaletteMatch {
    int index;         // the nearest palette colour
    double distance;   // to it, in full-range RGB units
    double margin;     // 1 - distance / distance to the next-nearest: 1 exact, 0 half-way
};

PaletteMatch MatchPalette(const Rgb &measured, bool limitedRange);

}  // namespace band
