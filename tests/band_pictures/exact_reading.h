// The band of a lossless picture read pixel for pixel: what the surface and screen tests
// expect a display device to see, with none of the decoder's allowance for lossy paths.
#pragma once

#include "band_decoder.h"

namespace band {

// A row reads as a palette colour only where every pixel is within `tolerance` of it in
// each channel (0: exactly equal), with margin 1 and `measured` its first pixel;
// otherwise as none (-1), margin 0, not uniform. Reads the rows given, up to the band's;
// fewer spell no code.
BandReading ReadBandExactly(const PixelRows &picture, int tolerance);

}  // namespace band
