// How a band fits at one placement: takes the normalised rows, a band's row colours (a
// code's, or a wrong band's nearest it), a placement and a kernel, gives how far the rows
// lie from what a scaler would have drawn there.
#pragma once

#include <array>
#include <cstdint>

#include "measured_rows.h"

namespace band::search {

struct Fit {
    double worst = Infinity;                  // the farthest row from what the scaler would have drawn
    double total = Infinity;                  // the rows' squared distances on average
    std::array<int, BandRows> clearestRow{};  // the picture row most of each code row
    bool everyRowSeen = false;
    // The code rows, a bit each, making up InDoubtShare or more of a row beyond the tolerances.
    std::uint16_t rowsBeyond = 0;
};

// A fit whose worst row lies past `cutoff` (one its caller has no use for) is left
// unfinished as one past FarOff is.
Fit FitOf(const Rows &rows, const RowColours &colours, Placement placement, Kernel kernel, double cutoff = Infinity);

bool Better(const Fit &a, const Fit &b);

}  // namespace band::search
