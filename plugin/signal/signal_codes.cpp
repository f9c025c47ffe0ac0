#include "signal/signal_codes.h"

namespace {

// Red, green, blue, then a zero byte: read little-endian, each entry is its COLORREF.
struct PaletteEntry {
    std::uint8_t red, green, blue, zero;
};

constexpr PaletteEntry SignalPalette[] = {
    {0, 0, 0, 0},        // 0 black
    {255, 0, 0, 0},      // 1 red
    {0, 255, 0, 0},      // 2 green
    {255, 255, 0, 0},    // 3 yellow
    {255, 255, 255, 0},  // 4 white
    {0, 0, 255, 0},      // 5 blue
    {0, 255, 255, 0},    // 6 cyan
};

}  // namespace

// Rows 0-13 are shared; row 14 alone tells the codes apart.
const SignalCode StartCode = {1, 0, 1, 0, 1, 0, 1, 0, 2, 0, 3, 0, 3, 0, 2, 0};
const SignalCode InterlaceCode = {1, 0, 1, 0, 1, 0, 1, 0, 2, 0, 3, 0, 3, 0, 1, 0};
const SignalCode StopCode = {1, 0, 1, 0, 1, 0, 1, 0, 2, 0, 3, 0, 3, 0, 0, 0};

COLORREF SignalRowColour(const SignalCode &code, std::uint32_t row)
{
    const PaletteEntry &entry = SignalPalette[code[row]];
    return RGB(entry.red, entry.green, entry.blue);
}
