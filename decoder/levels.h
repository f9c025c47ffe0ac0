// Sample values at a picture's depth and levels, brought to one scale: R, G, B and Y'
// from 0 to 1, Cb and Cr from -0.5 to 0.5.
#pragma once

#include <array>

#include "band_decoder.h"

namespace band {

using Triple = std::array<double, 3>;

// Not clamped: a full-range picture read as limited range lands outside 0-1, and so fits
// the palette worse than read as it is. RGB stretched twice comes back to what it was
// before the stretch, what the stretch clipped at the levels of 16 and 235.
Triple Normalise(const Triple &values, ColourModel model, int depth, SampleLevels levels);

inline Triple Normalise(const Triple &values, ColourModel model, int depth, bool limitedRange)
{
    return Normalise(values, model, depth, limitedRange ? SampleLevels::Limited : SampleLevels::Full);
}

// Where a sample at the lowest and at the highest code value lands, normalised: where a
// conversion into the picture clipped.
struct Rails {
    double low, high;
};
Rails RailsOf(SampleLevels levels, int depth);

// Normalised R'G'B' and Y'CbCr into each other through `matrix`; Unknown reads as
// BT.709, the decoder's first choice.
Triple RgbToYCbCr(const Triple &rgb, Matrix matrix);
Triple YCbCrToRgb(const Triple &ycbcr, Matrix matrix);

}  // namespace band
