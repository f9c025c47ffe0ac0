// The start code's band as a capture delivers it, in the layouts readers meet most: at
// the picture's top rows, or stretched down the picture as a video host's scaler draws it.
#pragma once

#include <cstdint>
#include <vector>

#include "band_decoder.h"

struct BandFrame {
    std::vector<std::uint8_t> bytes;  // the band's samples, every plane back to back
    band::Picture picture;            // points into `bytes`: move the frame, never copy it
};

enum class BandLayout { Bgrx, Rgb24, Yuv420p, Nv12, Yuv422p10 };

// The rows a reading about a band at row 0, each code row `pitch` rows tall, compares:
// the band's, as far as refining may move and widen it, and the chroma filters' reach below.
int RowsCompared(double pitch);

// "bgrx", "rgb24", "yuv420p", "nv12", "yuv422p10".
const char *LayoutName(BandLayout layout);

// Each code row `pitch` picture rows tall from row 0 (1: the plug-in's own 16 rows; more:
// blended by a bilinear scaler; less: by area averaging; black below, as many rows as a
// reading about that geometry compares). Y'CbCr is studio-range BT.709, each 4:2:0 chroma sample the mean of the two
// rows it serves; the picture says `matrix` and `range`. `noise`: each sample up to that
// many 8-bit levels off, as lossy coding leaves it.
BandFrame MakeBand(BandLayout layout, int width, double pitch, band::Matrix matrix, band::Range range, int noise = 0);
