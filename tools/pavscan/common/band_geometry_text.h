// Where a band was read, in words: compact for a timeline line, in full for a remark.
// Shared by both builds, so that they say it alike.
#pragma once

#include <string>

#include "band_decoder.h"

// `value` with `decimals` places as printf writes it, yet never "-0" nor "-0.00": a value
// that rounds to zero has no sign. Every number of a band's place goes through it.
std::string Decimal(double value, int decimals);

// Whether the band was read where a device built to the letter reads it: the picture's own
// 16 top rows, one pixel each, across the whole width, the frame as it stands; or placed
// there by a fit within what lossy coding makes of it, each code row's centre less than half
// a row from its own row.
bool AtTheTopRows(const band::BandGeometry &at);

// `at` as reported: the top rows themselves where AtTheTopRows holds.
band::BandGeometry Reported(const band::BandGeometry &at);

// For a timeline line: "row 0.00, 2.13 px/row", with ", columns 32-223" where bars at
// the sides narrowed the band.
std::string CompactGeometry(const band::BandGeometry &at);

// Where the band was, in words: "2.13 pixels a row from row 0", "below a bar, from row 60",
// "between bars, columns 240 to 1679" or "from one field of an interlaced picture (the top
// field)", joined by commas where several hold.
std::string WhereTheBandWas(const band::BandGeometry &at);

// For a person, where the band was read away from the top rows, and what follows:
// "2.13 pixels a row from row 0: a device that reads 16 one-pixel rows at the top will
// not see it", where as WhereTheBandWas says it.
std::string UnseenAtTheTop(const band::BandGeometry &at);
