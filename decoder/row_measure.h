// One row of a picture summed up: its typical colour and whether it is one colour.
#pragma once

#include "decoder/band_decoder.h"

namespace band {

struct RowMeasure {
    Rgb typical;    // the per-channel median, so a few stray pixels do not move it
    bool uniform;   // nearly every pixel is close to `typical`
};

// `row` is below picture.rows; the picture is at least one pixel wide.
RowMeasure MeasureRow(const PixelRows &picture, int row);

}  // namespace band
