/*
 * Derives lookup tables from the code layout and judges rows read back against them. Palette
 * indices per code are computed at compile time, and the normalised colours come from those same
 * indices, so the two views cannot disagree. A reading matches a code strictly when every row is
 * uniform and of its colour; for a reading left at None, a looser test counts doubtful rows and
 * returns a mask of the codes not ruled out.
 */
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
        // 0 and 255 become exactly 0.0 and 1.0, which the near-miss bands rely on when they
        // compare these colours with pure ones by equality.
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

// A reading of the top rows with more rows in doubt than this is no evidence of the band at
// all; where a fit placed the band, its verdict rules on the rows, as many as it leaves in doubt.
constexpr int MaxDoubtfulRows = 4;

bool CouldBe(const RowReading &row, int colour)
{
    // The shift binds before the mask: for colour 2, possibleColours 0b0100 passes and 0b0011 does
    // not.
    return row.paletteIndex == colour || (row.possibleColours >> colour & 1u) != 0;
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
    // None would land here too and pass for Start, so callers rule it out first.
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
    // Spells indexes BandRows rows unchecked; rows beyond those are ignored.
    if (rows.size() < BandRows)
        return Code::None;
    for (Code code : AllCodes)
        if (Spells(rows, code))
            return code;
    return Code::None;
}

bool PlacedByAFit(const BandGeometry &geometry)
{
    return geometry.top != 0 || geometry.pitch != 1;
}

unsigned CodesLeftPossible(const BandReading &reading)
{
    if (reading.code != Code::None || reading.rows.size() != BandRows)
        return 0;
    const int maxDoubtful = PlacedByAFit(reading.geometry) ? BandRows : MaxDoubtfulRows;
    unsigned codes = 0;
    for (Code code : AllCodes) {
        const std::array<int, BandRows> &colours = CodeRows(code);
        int doubtful = 0;
        bool possible = true;
        for (int row = 0; row < BandRows && possible; ++row) {
            const RowReading &read = reading.rows[row];
            // A row of the right colour but not uniform still counts as doubtful. At the top rows
            // a fifth doubtful row makes 5 <= 4 false and drops the code.
            if (!read.uniform || read.paletteIndex != colours[row])
                possible = CouldBe(read, colours[row]) && ++doubtful <= maxDoubtful;
        }
        if (possible)
            codes |= 1u << static_cast<int>(code);
    }
    return codes;
}

}  // namespace band
