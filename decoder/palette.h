// The band's table as the decoder looks it up: by palette index, as rows read back carry
// it, with a name for a row that matched no colour, and each code's rows as colours, as a
// fit draws them.
#pragma once

#include <array>
#include <vector>

#include "band_decoder.h"
#include "levels.h"

namespace band {

const Rgb &PaletteColour(int index);
const char *PaletteName(int index);  // "none" for -1

// The palette index of each row of `code`, top row first; `code` is not None.
const std::array<int, BandRows> &CodeRows(Code code);

// A band's rows, top row first, each a colour in normalised RGB: a code's, or a code's with
// a row changed.
using RowColours = std::array<Triple, BandRows>;

// The colours of `code`'s rows; `code` is not None.
const RowColours &ColoursOf(Code code);

// The code that all the band's rows spell, each uniform and of its code's colour; None otherwise.
Code CodeSpelled(const std::vector<RowReading> &rows);

// Where a fit placed the band rather than the picture's own top rows.
bool PlacedByAFit(const BandGeometry &geometry);

// The codes, bit 1 << Code each, that a reading of 16 rows spelling none leaves possible:
// each row of the code's colour, or not ruling it out; at the top rows at most 4 of them not
// clearly of it, where a fit placed the band as many as its verdict left in doubt.
unsigned CodesLeftPossible(const BandReading &reading);

}  // namespace band
