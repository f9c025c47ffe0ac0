// The fixed signal: palette, the three codes, band rows and hold times.
#pragma once

#include <cstdint>
#include <windows.h>

constexpr std::uint32_t SignalRows = 16;
constexpr std::uint32_t HoldLongMs = 1500;
constexpr std::uint32_t HoldShortMs = 500;

// One palette index per band row, top row first.
using SignalCode = std::uint32_t[SignalRows];

extern const SignalCode StartCode;
extern const SignalCode InterlaceCode;
extern const SignalCode StopCode;

// Colour of row `row` of `code`: the palette entry it names, as a COLORREF.
COLORREF SignalRowColour(const SignalCode &code, std::uint32_t row);
