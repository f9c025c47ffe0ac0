// One solid fill of part of the band, shared by both ways of showing a code.
#pragma once

#include <windows.h>

// Fills left 0..right, top..bottom (right and bottom excluded) with one colour.
// False when the fill was not made: no brush could be had, or FillRect refused.
bool FillBandRect(HDC dc, LONG right, LONG top, LONG bottom, COLORREF colour);
