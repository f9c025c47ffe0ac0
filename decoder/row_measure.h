// One row of one colour component summed up: its typical value and how many samples
// stray from it.
#pragma once

#include "decoder/band_decoder.h"

namespace band {

struct ComponentMeasure {
    double typical;   // the median, at the picture's depth
    int strays;       // samples farther from the median than capture noise goes
    int count;
};

// Row `row` of `samples`, `count` samples across, `depth` bits each.
ComponentMeasure MeasureComponentRow(const Samples &samples, int count, int row, int depth);

}  // namespace band
