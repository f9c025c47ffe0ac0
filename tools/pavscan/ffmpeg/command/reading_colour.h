// The colour to show for one row of a reading: the palette colour it matched, or, where
// none matched, what was measured, brought to 8-bit RGB.
#pragma once

#include "band_decoder.h"

band::Rgb RowColour(const band::BandReading &reading, const band::RowReading &row);
