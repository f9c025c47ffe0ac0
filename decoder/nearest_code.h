// Which code rows that look like a band lie nearest, where none reads: takes the normalised
// rows and the placements the search tried, gives the code (or the codes no fit tells
// apart), the row that lies farthest off and how far.
#pragma once

#include <optional>
#include <vector>

#include "code_fit.h"

namespace band::search {

struct Nearest {
    unsigned codes = 0;  // bit 1 << Code each
    Placement placement{};
    double worst = Infinity;  // in tolerances (1: at the edge); infinite for a row not one colour
    int row = -1;             // the code row farthest off; -1 for none in particular
};

// Every code fitted whole at each placement with the commonest scalers' kernels: the one
// with the smallest share of its rows beyond the tolerances, then the nearest farthest row.
// None where no placement holds a whole band.
std::optional<Nearest> NearestCode(const Rows &rows, const std::vector<Placement> &placements);

}  // namespace band::search
