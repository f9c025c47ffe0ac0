// ReadBand's reading of a picture's first rows, apart from deciding what they spell: for
// readers of rows laid out otherwise than the plug-in's 16 (one field's rows, a frame
// woven from two fields whose chroma belongs to each field).
#pragma once

#include "band_decoder.h"

namespace band {

// What one reading's rows spell, None for nothing. It may take the reading as a layout of
// its own (one field's rows alone), the reading's rows and geometry then that layout's;
// where it spells nothing, it leaves the reading as it was.
using Speller = Code (*)(BandReading &reading);

// The first `rows` rows of `picture` (at most 16; the picture readable, as ReadBand
// requires) read as ReadBand reads them: as tagged, and where `spell` finds no code in
// that and the first `uniformRows` of them are each one colour, under every reading the
// user left open, RGB also as converted from 4:2:0. A reading that spells no code is
// reported as the tags read it.
BandReading ReadRows(const Picture &picture, int rows, int uniformRows, Speller spell);

}  // namespace band
