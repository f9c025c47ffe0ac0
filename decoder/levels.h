// Sample values at a picture's depth and levels, brought to one scale: R, G, B and Y'
// from 0 to 1, Cb and Cr from -0.5 to 0.5.
#pragma once

#include <array>

#include "band_decoder.h"

namespace band {

using Triple = std::array<double, 3>;

// Not clamped: a full-range picture read as limited range lands outside 0-1, and so fits
// the palette worse than read as it is.
Triple Normalise(const Triple &values, ColourModel model, int depth, bool limitedRange);

// Normalised R'G'B' and Y'CbCr into each other through `matrix`; Unknown reads as
// BT.709, the decoder's first choice.
Triple RgbToYCbCr(const Triple &rgb, Matrix matrix);
Triple YCbCrToRgb(const Triple &ycbcr, Matrix matrix);

}  // namespace band
