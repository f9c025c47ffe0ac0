// The palette colour nearest a measured one, in RGB or in Y'CbCr, row by row or for two
// rows that share one chroma sample.
#pragma once

#include "levels.h"

namespace band {

struct PaletteMatch {
    int index;        // the nearest palette colour
    double distance;  // to it, in 0-255 units of the space matched in
    double margin;    // 1 - distance / distance to the next-nearest: 1 exact, 0 half-way
    // Bit i: colour i is not ruled out: the nearest, or less than twice as far, so that the
    // nearest is no clear match against it.
    unsigned possible = 0;
};

// `rgb` normalised (levels.h).
PaletteMatch MatchRgb(const Triple &rgb);

// `ycbcr` normalised; the palette taken through `matrix` (Bt601 or Bt709).
PaletteMatch MatchYCbCr(const Triple &ycbcr, Matrix matrix);

// Two rows whose chroma was averaged into one sample (4:2:0): each row's luma and the
// pair's chroma, normalised. Every pair of palette colours is tried, the pair's chroma
// taken as their average at a strength that scalers and encoders leave uncertain, and each row's
// margin is against the best pair that gives that row another colour. Without
// `hasBottom` only the top row is there.
struct PairMatch {
    PaletteMatch top, bottom;
};
PairMatch MatchYCbCrPair(double yTop, double yBottom, bool hasBottom, double cb, double cr, Matrix matrix);

}  // namespace band
