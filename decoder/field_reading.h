// The band in an interlaced picture. The plug-in's 16 rows, woven into a frame, leave code
// rows 0, 2, .. 14 (red four times, green, yellow twice, then the row that tells the codes
// apart) in the top field and only black in the bottom one; what interlaced paths show
// is that field alone, doubled, deinterlaced, or woven with each field's own chroma.
// Portable C++: no platform calls.
#pragma once

#include "rows_reading.h"

namespace band {

// `frame`: ReadBand's reading of the 16 rows, which spelled no code. Where a deinterlacer
// kept the top field's rows and rebuilt the bottom field's, the code the top field spells,
// each of its rows matched alone (field Top; the rows read, the top field's eight), with
// each bottom-field row black as woven or lying between the rows either side as
// interpolated, and some of them rebuilt (not black). Row 1 must stay black, as
// deinterlacers keep the bottom field's first row, and row 15 no brighter than row 14: so
// a picture whose bottom field is not black reads nothing. Otherwise `frame`. Not for a
// picture the stream calls woven.
BandReading ReadDeinterlacedTopField(const Picture &picture, BandReading frame);

// `frame` as for ReadDeinterlacedTopField. Where the picture is 4:2:0 whose chroma rows
// belong to alternate fields (as interlaced encoders code them), the code its top field
// spells with the bottom field all black; otherwise `frame`.
BandReading ReadWovenFields(const Picture &picture, BandReading frame);

// `frame` as for ReadDeinterlacedTopField. The code the picture spells as one field shown
// as a picture: the top field's eight rows at its top (geometry pitch 0.5), or each of
// them twice (pitch 1); field Top. Otherwise `frame`. A picture of the bottom field of a
// band one row lower looks just the same: read a field picture only beside its partner
// (FieldPictureSequence).
BandReading ReadFieldPicture(const Picture &picture, BandReading frame);

}  // namespace band
