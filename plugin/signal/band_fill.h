// One solid fill of part of the band, shared by both ways of showing a code.
#pragma once

#include <windows.h>

// Fills left 0..right, top..bottom (right and bottom excluded) with one colour.
// A brush that cannot be made leaves that fill out.
void FillBandRect(HDC dc, LONG right, LONG top, LONG bottom, COLORREF colour);
