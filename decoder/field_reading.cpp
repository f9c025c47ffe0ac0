#include "field_reading.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "band_facts.h"
#include "colour_match.h"
#include "levels.h"
#include "palette.h"

namespace band {

namespace {

constexpr int FieldRows = BandRows / 2;

// Deinterlacers' interpolation and rounding stray this far (0-1 units) past the rows they
// interpolate between.
constexpr double InterpolationTolerance = 0.05;
// As ReadBand requires: a row matches its nearest colour only at least half as far as the next.
constexpr double MinMatchMargin = 0.5;
// A field's own 4:2:0 chroma is filtered down from the rows of that field alone, two code
// rows apart, so each chroma sample takes in more of the colours above and below it: the
// luma of each row, which stays its own, must then lie this near its colour's (0-1). A
// row 12 half way to white lies 0.036 from yellow.
constexpr double MaxWovenFieldLumaError = 0.025;
// How much brighter than row 14 row 15 may be where interpolated towards the picture below
// (0-1 luma): less than yellow, the brightest colour a row 15 might wrongly hold, lies
// above green, the brightest row 14.
constexpr double MaxLastRowGain = 0.1;
// A row read as black counts as black only this dark in luma (0-1); blue, the darkest
// colour besides, has 0.07 or more.
constexpr double MaxBlackLuma = 0.06;

bool Uniform(const BandReading &reading, int rows)
{
    return static_cast<int>(reading.rows.size()) >= rows &&
        std::all_of(reading.rows.begin(), reading.rows.begin() + rows,
                    [](const RowReading &row) { return row.uniform; });
}

// The first `rows` rows one colour each and the first of them not black, as every code's
// top field starts: the only pictures worth reading as fields.
bool ShowsBand(const BandReading &reading, int rows)
{
    return Uniform(reading, rows) && reading.rows[0].paletteIndex != 0;
}

bool AllBlack(const BandReading &reading, int rows)
{
    return Uniform(reading, rows) &&
        std::all_of(reading.rows.begin(), reading.rows.begin() + rows,
                    [](const RowReading &row) { return row.paletteIndex == 0; });
}

// The code whose top field rows (0, 2, .. 14) rows 0, step, .. 7 * step read as.
Code TopFieldCode(const BandReading &reading, int step)
{
    for (Code code : band::AllCodes) {
        const std::array<int, BandRows> &expected = CodeRows(code);
        bool spells = true;
        for (int k = 0; k < FieldRows && spells; ++k)
            spells = reading.rows[k * step].paletteIndex == expected[2 * k];
        if (spells)
            return code;
    }
    return Code::None;
}

struct RowValues {
    Triple normalised;  // R, G, B or Y', Cb, Cr
    double luma;
};

RowValues ValuesOf(const BandReading &reading, int row)
{
    const std::array<int, 3> &m = reading.rows[row].measured;
    const Triple values = Normalise({static_cast<double>(m[0]), static_cast<double>(m[1]), static_cast<double>(m[2])},
                                    reading.model, reading.depth, LevelsOf(reading));
    return {values, reading.model == ColourModel::YCbCr ? values[0] : RgbToYCbCr(values, Matrix::Bt709)[0]};
}

bool Black(const BandReading &reading, int row)
{
    return reading.rows[row].paletteIndex == 0 && ValuesOf(reading, row).luma <= MaxBlackLuma;
}

bool InRange(double value, double a, double b)
{
    return value >= std::min(a, b) - InterpolationTolerance && value <= std::max(a, b) + InterpolationTolerance;
}

// Whether `row` lies between the rows above and below it: in luma alone where its chroma
// is its row pair's, shared with a neighbour; in every component otherwise.
bool Between(const BandReading &reading, int row)
{
    const RowValues above = ValuesOf(reading, row - 1), here = ValuesOf(reading, row),
                    below = ValuesOf(reading, row + 1);
    if (reading.chromaPerRowPair)
        return InRange(here.luma, above.luma, below.luma);
    for (int c = 0; c < 3; ++c)
        if (!InRange(here.normalised[c], above.normalised[c], below.normalised[c]))
            return false;
    return true;
}

// Row `row` matched on its own values, which for 4:2:0 hold its row pair's chroma: the
// colour of the other row of the pair left open, as a deinterlacer rebuilt that row.
RowReading MatchedAlone(const BandReading &reading, int row)
{
    const RowValues values = ValuesOf(reading, row);
    const Triple &v = values.normalised;
    const PaletteMatch match = reading.model == ColourModel::Rgb ? MatchRgb(v)
        : reading.chromaPerRowPair ? MatchYCbCrPair(v[0], 0, false, v[1], v[2], reading.matrix).top
                                   : MatchYCbCr(v, reading.matrix);
    RowReading matched = reading.rows[row];
    matched.paletteIndex = match.margin >= MinMatchMargin ? match.index : -1;
    matched.colourName = PaletteName(matched.paletteIndex);
    matched.margin = match.margin;
    return matched;
}

Code SpellFieldRows(BandReading &reading)
{
    return Uniform(reading, FieldRows) ? TopFieldCode(reading, 1) : Code::None;
}

// Each top-field row twice, as a field picture doubled to the frame's height shows it.
Code SpellDoubledField(BandReading &reading)
{
    if (!Uniform(reading, BandRows))
        return Code::None;
    for (int row = 1; row < BandRows; row += 2)
        if (reading.rows[row].paletteIndex != reading.rows[row - 1].paletteIndex)
            return Code::None;
    return TopFieldCode(reading, 2);
}

// The field of `parity` (0 top, 1 bottom) as a picture of its own: every other row, and
// of 4:2:0 chroma every other chroma row, each field's chroma then its own.
Picture FieldOf(const Picture &picture, int parity)
{
    Picture field = picture;
    for (Samples &samples : field.components) {
        samples.top += parity * samples.stride;
        samples.stride *= 2;
    }
    field.rows = (picture.rows - parity + 1) / 2;
    return field;
}

// Whether every row's luma lies near its colour's, through the reading's matrix.
bool LumaNearColours(const BandReading &reading)
{
    for (int row = 0; row < static_cast<int>(reading.rows.size()); ++row) {
        const Rgb &colour = PaletteColour(reading.rows[row].paletteIndex);
        const double expected = RgbToYCbCr({colour.r / 255.0, colour.g / 255.0, colour.b / 255.0}, reading.matrix)[0];
        if (std::fabs(ValuesOf(reading, row).luma - expected) > MaxWovenFieldLumaError)
            return false;
    }
    return true;
}

// A field's own 4:2:0 chroma leaves more of each row's colour to its luma.
Code SpellWovenTopField(BandReading &reading)
{
    const Code code = SpellFieldRows(reading);
    return code != Code::None && LumaNearColours(reading) ? code : Code::None;
}

// The 16 rows as a deinterlacer leaves them from the top field: each top-field row matched
// alone, each bottom-field row black or between its neighbours; the reading becomes the
// top field's eight rows.
Code SpellDeinterlacedTopField(BandReading &reading)
{
    // RGB converted from 4:2:0 keeps too little of each row's own colour to judge it alone.
    if (reading.rows.size() != BandRows || (reading.model == ColourModel::Rgb && reading.chromaPerRowPair))
        return Code::None;
    BandReading alone = reading;
    for (int row = 0; row < BandRows; ++row)
        alone.rows[row] = MatchedAlone(reading, row);
    const Code code = TopFieldCode(alone, 2);
    if (code == Code::None || !Black(alone, 1))
        return Code::None;
    // A deinterlacer treats bottom-field rows alike: it rebuilds rows 3-11 (between two
    // coloured rows in every code) all, or keeps rows 3-13 all black, so that only row 15
    // takes in the picture below. A row coloured among kept black ones is a wrong row
    // painted there, not a rebuilt field. Row 13 lies next to row 14, black in a stop.
    for (int row = 3; row < BandRows - 1; row += 2)
        if (!Black(alone, row) && !Between(alone, row))
            return Code::None;
    const int lastBetweenColours = BandRows - 5;
    const bool rebuiltBetween = !Black(alone, 3);
    for (int row = 3; row < BandRows - 1; row += 2) {
        const bool mayDiffer = rebuiltBetween ? row > lastBetweenColours : row == BandRows - 1;
        if (!mayDiffer && Black(alone, row) == rebuiltBetween)
            return Code::None;
    }
    bool rebuilt = rebuiltBetween;
    // Row 16 is the picture's own: row 15, interpolated towards it, is told from a bright
    // row kept there only by lying not much brighter than row 14.
    const int last = BandRows - 1;
    if (!Black(alone, last)) {
        if (ValuesOf(alone, last).luma > ValuesOf(alone, last - 1).luma + MaxLastRowGain)
            return Code::None;
        rebuilt = true;
    }
    // A bottom field black throughout is woven, and read as a weave is or not at all.
    if (!rebuilt)
        return Code::None;
    reading.rows.clear();
    for (int row = 0; row < BandRows; row += 2)
        reading.rows.push_back(alone.rows[row]);
    reading.geometry.field = BandField::Top;
    return code;
}

BandReading ReadAt(BandReading reading, double pitch)
{
    reading.geometry = {0, pitch, 0, 0, BandField::Top};
    return reading;
}

}  // namespace

BandReading ReadDeinterlacedTopField(const Picture &picture, BandReading frame)
{
    // Row 15 may take in some of the picture below, as interpolated towards it.
    if (picture.interlaced || frame.rows.size() != BandRows || !ShowsBand(frame, BandRows - 1))
        return frame;
    BandReading field = ReadRows(picture, BandRows, BandRows - 1, SpellDeinterlacedTopField);
    return field.code != Code::None ? field : frame;
}

BandReading ReadWovenFields(const Picture &picture, BandReading frame)
{
    if (picture.model != ColourModel::YCbCr || picture.chromaShiftY != 1 || !ShowsBand(frame, BandRows))
        return frame;
    const BandReading top = ReadRows(FieldOf(picture, 0), FieldRows, FieldRows, SpellWovenTopField);
    if (top.code == Code::None)
        return frame;
    // The bottom field spells nothing: it is only to read black.
    const BandReading bottom = ReadRows(FieldOf(picture, 1), FieldRows, FieldRows, SpellFieldRows);
    if (!AllBlack(bottom, FieldRows))
        return frame;
    BandReading woven = top;
    woven.rows.clear();
    for (int k = 0; k < FieldRows; ++k) {
        woven.rows.push_back(top.rows[k]);
        woven.rows.push_back(bottom.rows[k]);
    }
    woven.geometry = {0, 1, 0, 0, BandField::Whole};
    return woven;
}

BandReading ReadFieldPicture(const Picture &picture, BandReading frame)
{
    if (!ShowsBand(frame, FieldRows))
        return frame;
    const BandReading field = ReadRows(picture, FieldRows, FieldRows, SpellFieldRows);
    if (field.code != Code::None)
        return ReadAt(field, 0.5);
    if (!Uniform(frame, BandRows))
        return frame;
    const BandReading doubled = ReadRows(picture, BandRows, BandRows, SpellDoubledField);
    return doubled.code != Code::None ? ReadAt(doubled, 1) : frame;
}

}  // namespace band
