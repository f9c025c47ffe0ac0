// Rows too few to tell a band's apart: takes the normalised rows, gives where a band
// squeezed below MinPitch a code row lies, at the picture's top or below a bar, where the
// rows there sum to a code's colours as a shrinking scaler keeps them, or none.
#pragma once

#include <optional>

#include "measured_rows.h"

namespace band::search {

std::optional<Placement> SqueezedBand(const Rows &rows);

}  // namespace band::search
