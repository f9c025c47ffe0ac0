#include "decoder/palette.h"

namespace band {

namespace {

constexpr Rgb Colours[PaletteSize] = {
    {0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {255, 255, 255}, {0, 0, 255}, {0, 255, 255},
};
constexpr const char *Names[PaletteSize] = {"black", "red", "green", "yellow", "white", "blue", "cyan"};

// Rows 0-13 are shared; row 14 alone tells the codes apart.
constexpr std::array<int, BandRows> StartRows = {1, 0, 1, 0, 1, 0, 1, 0, 2, 0, 3, 0, 3, 0, 2, 0};
constexpr std::array<int, BandRows> InterlaceRows = {1, 0, 1, 0, 1, 0, 1, 0, 2, 0, 3, 0, 3, 0, 1, 0};
constexpr std::array<int, BandRows> StopRows = {1, 0, 1, 0, 1, 0, 1, 0, 2, 0, 3, 0, 3, 0, 0, 0};

}  // namespace

const Rgb &PaletteColour(int index)
{
    return Colours[index];
}

const char *PaletteName(int index)
{
    return index < 0 ? "none" : Names[index];
}

const std::array<int, BandRows> &CodeRows(Code code)
{
    switch (code) {
    case Code::Interlace:
        return InterlaceRows;
    case Code::Stop:
        return StopRows;
    default:
        return StartRows;
    }
}

}  // namespace band
