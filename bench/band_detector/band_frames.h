// The start code's band as a capture delivers it: 8-bit 4:2:0 Y'CbCr planes or BGRX rows.
#pragma once

#include <cstdint>
#include <vector>

#include "decoder/band_decoder.h"

struct BandFrame {
    std::vector<std::uint8_t> bytes;   // the band's samples, every plane back to back
    band::Picture picture;             // points into `bytes`: move the frame, never copy it
};

// Studio-range BT.709, each chroma sample the mean of the two rows it serves.
BandFrame Yuv420Band(int width, band::Matrix matrix, band::Range range);
BandFrame BgrxBand(int width);
