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
    // Whole fits only: how many rows were compared, how many of them lie beyond the
    // tolerances, and the code row that makes up most of the farthest.
    int rowsCompared = 0, rowsOff = 0;
    int worstRow = -1;
};

// A fit whose worst row lies past `cutoff` (one its caller has no use for) is left
// unfinished as one past FarOff is.
Fit FitOf(const Rows &rows, const RowColours &colours, Placement placement, Kernel kernel, double cutoff = Infinity);

bool Better(const Fit &a, const Fit &b);

// FitOf taking in every row however far off, for a reading of none to say which code the
// rows lie nearest, in which row, and how far: slower than FitOf, which leaves a far fit
// unfinished.
Fit WholeFitOf(const Rows &rows, const RowColours &colours, Placement placement, Kernel kernel);

// Whether whole fit `a` lies nearer the rows than `b`: a smaller share of its rows beyond the
// tolerances, then the farthest row nearer.
bool Nearer(const Fit &a, const Fit &b);

}  // namespace band::search
