#include "palette.h"

#include "band_facts.h"

namespace band {

namespace {

constexpr std::array<int, BandRows> IndicesOf(Code code)
{
    std::array<int, BandRows> indices{};
    for (int row = 0; row < BandRows; ++row)
        indices[row] = CodePaletteRows(code)[row].index;
    return indices;
}

RowColours ColoursFrom(const std::array<int, BandRows> &indices)
{
    RowColours colours{};
    for (int row = 0; row < BandRows; ++row) {
        const Rgb &rgb = Palette[indices[row]].rgb;
        colours[row] = {rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0};
    }
    return colours;
}

constexpr std::array<int, BandRows> StartRows = IndicesOf(Code::Start);
constexpr std::array<int, BandRows> InterlaceRows = IndicesOf(Code::Interlace);
constexpr std::array<int, BandRows> StopRows = IndicesOf(Code::Stop);

bool Spells(const std::vector<RowReading> &rows, Code code)
{
    const std::array<int, BandRows> &expected = CodeRows(code);
    for (int row = 0; row < BandRows; ++row)
        if (!rows[row].uniform || rows[row].paletteIndex != expected[row])
            return false;
    return true;
}

}  // namespace

const Rgb &PaletteColour(int index)
{
    return Palette[index].rgb;
}

const char *PaletteName(int index)
{
    return index < 0 ? "none" : Palette[index].name;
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

const RowColours &ColoursOf(Code code)
{
    static const RowColours start = ColoursFrom(StartRows), interlace = ColoursFrom(InterlaceRows),
                            stop = ColoursFrom(StopRows);
    return code == Code::Interlace ? interlace : code == Code::Stop ? stop : start;
}

Code CodeSpelled(const std::vector<RowReading> &rows)
{
    if (rows.size() < BandRows)
        return Code::None;
    for (Code code : AllCodes)
        if (Spells(rows, code))
            return code;
    return Code::None;
}

}  // namespace band
