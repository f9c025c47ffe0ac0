// The kernels a scaler may draw the band's rows with: a leaf, so that a geometry read
// (band_decoder.h) can name the kernel that drew it.
#pragma once

namespace band {

// The scalers' kernels, and the vertical lowpasses an interlacer blurs a progressive
// picture's rows with before weaving it: [1 2 1] / 4, or [-1 2 6 2 -1] / 8 kept from
// sharpening a row past itself; and [1 2 1] / 4 over a picture already 4:2:0, which
// blurs its chroma rows, one a row pair, as rows of their own. The lowpasses draw at one
// row a code row only. Area averaging shrinks by each code row's share of a picture row
// and enlarges as bilinear does.
enum class Kernel { Nearest, Bilinear, Bicubic, Lanczos, Area, Lowpass, ComplexLowpass, LowpassOf420 };

}  // namespace band
