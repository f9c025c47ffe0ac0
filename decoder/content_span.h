// Where the picture is across: takes a picture, gives the columns between the black bars
// at its sides (its whole width where there are none), or none where that is under half
// the width.
#pragma once

#include <optional>

#include "search_types.h"

namespace band::search {

// The columns between the bars at the sides, if any: probed across, then the edges found
// column by column between the probes. At least half the width, or none.
std::optional<Span> ContentSpan(const Picture &picture);

}  // namespace band::search
