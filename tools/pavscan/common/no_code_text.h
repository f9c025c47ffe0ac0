// Why nothing read, in words: shared by both builds, so that they say it alike.
#pragma once

#include <string>

#include "band_decoder.h"

// The rows a recording must hold to show a band whole: at least this many, as recording.md
// recommends (the band stretched from 360 lines over 768 takes 35), or the band's foot
// rounded up to a whole 16 rows where it lies deeper.
inline constexpr int RecommendedRecordingRows = 48;

// A band cut off by the picture's edge: the band's rows the picture holds, the rows the
// band takes, and the rows a recording should hold.
struct CutOffRows {
    int seen, deep, record;
};
CutOffRows CutOffRowsOf(const band::NoCodeReason &why);

// JSON's names for the kinds: "no_band_rows", "too_small", "cut_off", "fits_no_code".
const char *NoCodeKindKey(band::NoCodeKind kind);

// "start", "start and stop", "start, interlace and stop": the codes, bit 1 << Code each.
std::string CodeNames(unsigned codes);

// For a person, e.g. "the picture ends 32 rows into a band 35 rows deep: record at least
// 48 rows", "no rows that look like a band", "a band squeezed to 0.40 pixels a row from
// row 0: too few rows to tell its 16 apart", "rows like a band's, 1.00 pixels a row from row
// 0, fit no code: nearest stop, row 14 off by 12.5 times the tolerance", "the top 16 rows
// look like a band but fit no code: nearest start, interlace and stop alike, row 14 blue".
std::string NoCodeText(const band::NoCodeReason &why);
