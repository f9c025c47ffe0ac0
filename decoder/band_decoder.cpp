#include "decoder/band_decoder.h"

#include <algorithm>

#include "decoder/colour_match.h"
#include "decoder/palette.h"
#include "decoder/row_measure.h"

namespace band {

namespace {

// A row matches its nearest palette colour only when that is at most half as far as the
// next-nearest; anything in between is too ambiguous to vouch for.
constexpr double MinMatchMargin = 0.5;

// The level mapping under which the rows, taken together, lie nearest the palette.
bool FitsLimitedRangeBetter(const std::vector<RowMeasure> &rows)
{
    double fullRangeMiss = 0, limitedRangeMiss = 0;
    for (const RowMeasure &row : rows) {
        fullRangeMiss += MatchPalette(row.typical, false).distance;
        limitedRangeMiss += MatchPalette(row.typical, true).distance;
    }
    return limitedRangeMiss < fullRangeMiss;
}

RowReading ReadRow(const RowMeasure &row, bool limitedRange)
{
    const PaletteMatch match = MatchPalette(row.typical, limitedRange);
    const int index = match.margin >= MinMatchMargin ? match.index : -1;
    return {row.typical, index, PaletteName(index), match.margin, row.uniform};
}

bool Spells(const std::vector<RowReading> &rows, Code code)
{
    const std::array<int, BandRows> &expected = CodeRows(code);
    for (int row = 0; row < BandRows; ++row)
        if (!rows[row].uniform || rows[row].paletteIndex != expected[row])
            return false;
    return true;
}

Code CodeSpelled(const std::vector<RowReading> &rows)
{
    if (rows.size() < BandRows)
        return Code::None;
    for (Code code : {Code::Start, Code::Interlace, Code::Stop})
        if (Spells(rows, code))
            return code;
    return Code::None;
}

}  // namespace

const char *CodeName(Code code)
{
    switch (code) {
    case Code::Start:
        return "start";
    case Code::Interlace:
        return "interlace";
    case Code::Stop:
        return "stop";
    default:
        return "none";
    }
}

BandReading ReadBand(const PixelRows &picture)
{
    BandReading reading{Code::None, {}, false};
    if (picture.pixels == nullptr || picture.width <= 0)
        return reading;

    std::vector<RowMeasure> measures;
    for (int row = 0; row < std::min(picture.rows, BandRows); ++row)
        measures.push_back(MeasureRow(picture, row));
    reading.limitedRange = FitsLimitedRangeBetter(measures);
    for (const RowMeasure &measure : measures)
        reading.rows.push_back(ReadRow(measure, reading.limitedRange));
    reading.code = CodeSpelled(reading.rows);
    return reading;
}

}  // namespace band
