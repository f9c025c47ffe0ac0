// RGB converted from 4:2:0 Y'CbCr: each row pair shared one chroma sample, and the
// conversion clipped whatever that chroma pushed out of range, mostly on the darker row.
// What survives is the pair's hue on the row that did not clip and each row's luma in
// the channels that did not: enough for the 4:2:0 row-pair decision.
#pragma once

#include "levels.h"

namespace band {

struct PairYCbCr {
    double yTop, yBottom, cb, cr;  // normalised
};

// `top` and `bottom` normalised R'G'B', undone through `matrix`; `rails` where the
// conversion clipped (at 0 and 1 where it wrote full-range RGB). Without `hasBottom` only
// the top row is there.
PairYCbCr PairFromRgb(const Triple &top, const Triple &bottom, bool hasBottom, Matrix matrix, const Rails &rails);

}  // namespace band
