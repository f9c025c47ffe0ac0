// The start code's band as FFmpeg's scaler leaves it where a presentation scales the
// picture it was painted on: painted on the 16 top rows of a black picture, then scaled
// down the picture (the width kept) through each height in turn, below a pixel a row or
// twice over to an uneven pitch, and handed over in one of the bench's layouts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "av_handles.h"
#include "band_decoder.h"
#include "band_detector/band_frames.h"
#include "frame_band.h"

struct ScaledBand {
    media::FrameHandle frame;                // writable: a row may be nudged in place
    std::unique_ptr<media::FrameBand> rows;  // what `picture` may point into
    band::Picture picture;                   // the frame's top `rowsKept` rows
};

// `lines`: the painted picture's height, then each height it is scaled to. `layout`
// Bgrx, Yuv420p or Nv12, Y'CbCr studio-range BT.709 and tagged so. A null frame, with the
// reason on standard error, where FFmpeg cannot make it.
ScaledBand ScaleBand(BandLayout layout, int width, const std::vector<int> &lines, int rowsKept);

// "768->720": the heights it went through.
std::string ScalingName(const std::vector<int> &lines);
