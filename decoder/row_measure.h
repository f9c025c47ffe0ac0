// One row of one colour component summed up: its typical value and how many samples
// stray from it.
#pragma once

#include "band_decoder.h"

namespace band {

struct ComponentMeasure {
    double typical;  // the median, at the picture's depth
    // Samples farther from the median than capture noise goes: exact up to a tenth of
    // `count`; past that, a row is not one colour whatever the rest hold, and counting stops
    // somewhere above it.
    int strays;
    int count;
};

// Row `row` of `samples`, `count` samples across, `depth` bits each.
ComponentMeasure MeasureComponentRow(const Samples &samples, int count, int row, int depth);

// The same for `components` components at once (at most 3), each into its `measures`: where
// their 8-bit samples interleave in one line (packed RGB, nv12's Cb and Cr), one pass over
// the line measures them all; otherwise each is measured alone.
void MeasureComponentRows(const Samples *components, int componentCount, int count, int row, int depth,
                          ComponentMeasure *measures);

}  // namespace band
