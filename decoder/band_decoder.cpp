#include "band_decoder.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "colour_match.h"
#include "field_reading.h"
#include "no_code_reason.h"
#include "palette.h"
#include "rgb_from_420.h"
#include "row_measure.h"
#include "rows_reading.h"

namespace band {

namespace {

// A row matches its nearest palette colour only when that is at most half as far as the
// next-nearest; anything in between is too ambiguous to vouch for.
constexpr double MinMatchMargin = 0.5;
// RGB read as converted from 4:2:0 rests on chroma rebuilt from what clipping left, which
// the conversion may have blended with the next pair's: it must match more clearly.
constexpr double MinRebuiltMatchMargin = 0.6;
// A row may have this share of stray samples, in any component, and still be one colour.
constexpr double MaxStrayShare = 0.05;

struct MeasuredRow {
    Triple values;  // at the picture's depth
    bool uniform;
};

bool IsReadable(const Picture &picture)
{
    if (picture.width <= 0 || picture.rows <= 0 || picture.depth < 8 || picture.depth > 16)
        return false;
    // One chroma sample may serve two rows, not more: the band alternates every row.
    if (picture.model == ColourModel::YCbCr &&
        (picture.chromaShiftY < 0 || picture.chromaShiftY > 1 || picture.chromaShiftX < 0 || picture.chromaShiftX > 2))
        return false;
    for (const Samples &samples : picture.components)
        if (samples.top == nullptr || (samples.bytes != 1 && samples.bytes != 2) || samples.step <= 0)
            return false;
    return true;
}

// The band's rows as measured: fixed-size, so reading a frame allocates nothing here.
struct MeasuredRows {
    std::array<MeasuredRow, BandRows> rows;
    int count;
};

MeasuredRows MeasureRows(const Picture &picture, int rows)
{
    const bool ycbcr = picture.model == ColourModel::YCbCr;
    const int chromaWidth =
        ycbcr ? (picture.width + (1 << picture.chromaShiftX) - 1) >> picture.chromaShiftX : picture.width;
    MeasuredRows measured{};
    measured.count = rows;
    ComponentMeasure measures[3] = {};  // Y', Cb, Cr or R, G, B
    int chromaRow = -1;
    for (int row = 0; row < rows; ++row) {
        const int wantedChromaRow = ycbcr ? row >> picture.chromaShiftY : row;
        if (!ycbcr) {  // packed RGB is measured in one pass over each line
            MeasureComponentRows(picture.components, 3, picture.width, row, picture.depth, measures);
        } else {
            measures[0] = MeasureComponentRow(picture.components[0], picture.width, row, picture.depth);
            if (wantedChromaRow != chromaRow)  // a row pair's chroma is measured once
                MeasureComponentRows(picture.components + 1, 2, chromaWidth, wantedChromaRow, picture.depth,
                                     measures + 1);
        }
        chromaRow = wantedChromaRow;
        double strayShare = 0;
        for (const ComponentMeasure &m : measures)
            strayShare = std::max(strayShare, static_cast<double>(m.strays) / m.count);
        measured.rows[row] = {{measures[0].typical, measures[1].typical, measures[2].typical},
                              strayShare <= MaxStrayShare};
    }
    return measured;
}

// Under any reading, a code needs every row wanted, the first `uniformRows` of them each
// of one colour.
bool CouldSpellCode(const MeasuredRows &rows, int wanted, int uniformRows)
{
    return rows.count == wanted &&
        std::all_of(rows.rows.begin(), rows.rows.begin() + uniformRows,
                    [](const MeasuredRow &row) { return row.uniform; });
}

// One way to read the rows: their levels, their matrix, and for RGB whether it is taken
// as converted from 4:2:0, each row pair's chroma shared.
struct Levels {
    SampleLevels levels;
    Matrix matrix;
    bool rgbFrom420;
};

struct Interpretation {
    Levels levels;
    std::array<PaletteMatch, BandRows> matches;
    double totalDistance;
};

// An earlier row, or row pair, measured exactly as the `span` rows at `row`: a band
// repeats its rows (red over black four times), and rows alike match alike. -1 for none.
int EarlierAlike(const std::array<Triple, BandRows> &normalised, int row, int span)
{
    for (int earlier = row - span; earlier >= 0; earlier -= span)
        if (std::equal(normalised.begin() + earlier, normalised.begin() + earlier + span, normalised.begin() + row))
            return earlier;
    return -1;
}

// `giveUpAbove`: a reading whose total grows beyond it cannot be the best; it is left
// unfinished (its total then exceeds it).
Interpretation Interpret(const Picture &picture, const MeasuredRows &rows, Levels levels, double giveUpAbove)
{
    Interpretation result{levels, {}, 0};
    std::array<Triple, BandRows> normalised{};
    const bool pairs = levels.rgbFrom420 || (picture.model == ColourModel::YCbCr && picture.chromaShiftY == 1);
    for (int row = 0; row < rows.count && result.totalDistance <= giveUpAbove; row += pairs ? 2 : 1) {
        // Normalised as they are reached: most readings are given up after a row or two.
        for (int r = row; r < std::min(rows.count, row + (pairs ? 2 : 1)); ++r)
            normalised[r] = Normalise(rows.rows[r].values, picture.model, picture.depth, levels.levels);
        const int earlier = pairs && row + 1 >= rows.count ? -1 : EarlierAlike(normalised, row, pairs ? 2 : 1);
        if (earlier >= 0) {
            result.matches[row] = result.matches[earlier];
            if (pairs) {
                result.matches[row + 1] = result.matches[earlier + 1];
                result.totalDistance += result.matches[row + 1].distance;
            }
        } else if (!pairs) {
            result.matches[row] = picture.model == ColourModel::Rgb ? MatchRgb(normalised[row])
                                                                    : MatchYCbCr(normalised[row], levels.matrix);
        } else {
            const bool hasBottom = row + 1 < rows.count;
            const Triple &top = normalised[row], &bottom = normalised[hasBottom ? row + 1 : row];
            const PairYCbCr pair = levels.rgbFrom420
                ? PairFromRgb(top, bottom, hasBottom, levels.matrix, RailsOf(levels.levels, picture.depth))
                : PairYCbCr{top[0], bottom[0], top[1], top[2]};
            const PairMatch match =
                MatchYCbCrPair(pair.yTop, hasBottom ? pair.yBottom : 0, hasBottom, pair.cb, pair.cr, levels.matrix);
            result.matches[row] = match.top;
            if (hasBottom) {
                result.matches[row + 1] = match.bottom;
                result.totalDistance += match.bottom.distance;
            }
        }
        result.totalDistance += result.matches[row].distance;
    }
    return result;
}

// The readings to choose among.
struct Choices {
    std::vector<SampleLevels> levels;
    std::vector<Matrix> matrices;
    bool rgbFrom420;

    bool operator==(const Choices &other) const
    {
        return levels == other.levels && matrices == other.matrices && rgbFrom420 == other.rgbFrom420;
    }
};

SampleLevels LevelsTagged(Range range)
{
    return range == Range::Limited ? SampleLevels::Limited : SampleLevels::Full;
}

// Ties keep the usual choice for the model: full range for RGB, video levels and BT.709
// for Y'CbCr.
std::vector<SampleLevels> RangesOf(const Picture &picture, bool tagOnly)
{
    if (picture.range != Range::Unknown && tagOnly)
        return {LevelsTagged(picture.range)};
    return picture.model == ColourModel::YCbCr ? std::vector<SampleLevels>{SampleLevels::Limited, SampleLevels::Full}
                                               : std::vector<SampleLevels>{SampleLevels::Full, SampleLevels::Limited};
}

std::vector<Matrix> MatricesOf(const Picture &picture, bool tagOnly)
{
    if (picture.matrix != Matrix::Unknown && tagOnly)
        return {picture.matrix};
    return {Matrix::Bt709, Matrix::Bt601};
}

// What the tags say, where they say it.
Choices TaggedChoices(const Picture &picture)
{
    const bool ycbcr = picture.model == ColourModel::YCbCr;
    return {RangesOf(picture, true), ycbcr ? MatricesOf(picture, true) : std::vector<Matrix>{Matrix::Unknown}, false};
}

// Every reading the user's choice leaves open.
Choices OpenChoices(const Picture &picture)
{
    const bool ycbcr = picture.model == ColourModel::YCbCr;
    return {RangesOf(picture, picture.rangeForced),
            ycbcr ? MatricesOf(picture, picture.matrixForced) : std::vector<Matrix>{Matrix::Unknown}, false};
}

// Of the choices, the reading under which the rows, taken together, lie nearest the
// palette (the first of equals); where none lies nearer than `giveUpAbove`, none, at that
// distance.
Interpretation BestInterpretation(const Picture &picture, const MeasuredRows &rows, const Choices &choices,
                                  double giveUpAbove = std::numeric_limits<double>::infinity())
{
    Interpretation best{{SampleLevels::Full, Matrix::Unknown, false}, {}, giveUpAbove};
    for (SampleLevels levels : choices.levels)
        for (Matrix matrix : choices.matrices) {
            const Interpretation candidate =
                Interpret(picture, rows, {levels, matrix, choices.rgbFrom420}, best.totalDistance);
            if (candidate.totalDistance < best.totalDistance)
                best = candidate;
        }
    return best;
}

BandReading ReadingOf(const Picture &picture, const MeasuredRows &rows, const Interpretation &interpretation,
                      Speller spell)
{
    const Levels &levels = interpretation.levels;
    BandReading reading{Code::None,
                        {},
                        picture.model,
                        picture.depth,
                        levels.levels == SampleLevels::Limited,
                        levels.matrix,
                        levels.rgbFrom420 || (picture.model == ColourModel::YCbCr && picture.chromaShiftY == 1)};
    reading.stretchedTwice = levels.levels == SampleLevels::StretchedTwice;
    reading.rows.reserve(BandRows);
    for (int row = 0; row < rows.count; ++row) {
        const PaletteMatch &match = interpretation.matches[row];
        const int index =
            match.margin >= (levels.rgbFrom420 ? MinRebuiltMatchMargin : MinMatchMargin) ? match.index : -1;
        const Triple &values = rows.rows[row].values;
        // Sample values are never negative, so adding a half rounds them.
        const std::array<int, 3> measured = {static_cast<int>(values[0] + 0.5), static_cast<int>(values[1] + 0.5),
                                             static_cast<int>(values[2] + 0.5)};
        reading.rows.push_back(
            {measured, index, PaletteName(index), match.margin, rows.rows[row].uniform, match.possible});
    }
    reading.code = spell(reading);
    return reading;
}

// A code read at full range gives way to one read at other levels only where these bring
// the rows at most this share as far from the palette (as a row matches a colour only at
// half the distance of the next); where full range reads none, a code read at other levels
// stands unless they take the rows clearly farther, beyond the inverse share.
constexpr double ClearlyNearerShare = 0.5;

// RGB as converted from 4:2:0, in either matrix: as conversions write it, at full range;
// and as one that took video levels for full range (black at 16, white at 235) or one whose
// full-range RGB a display took for video levels and stretched again, only where the rows
// lie clearly nearer the palette so where full range reads a code: a picture at full range
// may lie a little nearer other levels by chance, and a wrong band's rows, pulled apart by a
// stretch, may come to spell a code there. Where full range reads none, a code at other
// levels needs only not to lie clearly farther: the conversion blends the next pair's
// chroma into a pair's rows, which weighs differently at each level, so that levels
// expanded twice may lie a little farther stretched again than at full range, where a
// yellow they brightened reads white. The user's range leaves only its own levels. Where
// no reading spells a code, the one at full range.
BandReading ReadRgbFrom420(const Picture &picture, const MeasuredRows &rows, Speller spell)
{
    const std::vector<Matrix> matrices = MatricesOf(picture, picture.matrixForced);
    if (picture.rangeForced && picture.range != Range::Unknown)
        return ReadingOf(picture, rows,
                         BestInterpretation(picture, rows, {{LevelsTagged(picture.range)}, matrices, true}), spell);
    const Interpretation full = BestInterpretation(picture, rows, {{SampleLevels::Full}, matrices, true});
    BandReading atFull = ReadingOf(picture, rows, full, spell);
    const double nearer =
        full.totalDistance * (atFull.code != Code::None ? ClearlyNearerShare : 1 / ClearlyNearerShare);
    const Interpretation other = BestInterpretation(
        picture, rows, {{SampleLevels::Limited, SampleLevels::StretchedTwice}, matrices, true}, nearer);
    if (other.totalDistance >= nearer)
        return atFull;
    BandReading atOther = ReadingOf(picture, rows, other, spell);
    return atOther.code != Code::None ? atOther : atFull;
}

// The code all 16 rows spell as the plug-in paints them.
Code SpellFrame(BandReading &reading)
{
    return CodeSpelled(reading.rows);
}

}  // namespace

const char *MatrixName(Matrix matrix)
{
    switch (matrix) {
    case Matrix::Bt601:
        return "BT.601";
    case Matrix::Bt709:
        return "BT.709";
    default:
        return "unknown";
    }
}

SampleLevels LevelsOf(const BandReading &reading)
{
    if (reading.stretchedTwice)
        return SampleLevels::StretchedTwice;
    return reading.limitedRange ? SampleLevels::Limited : SampleLevels::Full;
}

const char *FieldName(BandField field)
{
    switch (field) {
    case BandField::Whole:
        return "whole";
    case BandField::Top:
        return "top";
    case BandField::Bottom:
        return "bottom";
    }
    return "unknown";
}

Picture PictureOf(const PixelRows &rows)
{
    const bool redFirst = rows.order == PixelOrder::Rgb || rows.order == PixelOrder::Rgbx;
    const int step = rows.order == PixelOrder::Rgb || rows.order == PixelOrder::Bgr ? 3 : 4;
    const int red = redFirst ? 0 : 2, blue = redFirst ? 2 : 0;
    auto component = [&](int offset) { return Samples{rows.pixels + offset, rows.stride, step, 1, 0}; };
    if (rows.pixels == nullptr)
        return Picture{ColourModel::Rgb, {}, rows.width, rows.rows, 8, 0, 0, Matrix::Unknown, Range::Unknown};
    return Picture{ColourModel::Rgb,
                   {component(red), component(1), component(blue)},
                   rows.width,
                   rows.rows,
                   8,
                   0,
                   0,
                   Matrix::Unknown,
                   Range::Unknown};
}

BandReading ReadRows(const Picture &picture, int wanted, int uniformRows, Speller spell)
{
    const MeasuredRows rows = MeasureRows(picture, std::min({picture.rows, wanted, BandRows}));
    // Tags first; where the band does not read so, every reading they leave open; and RGB
    // that reads as no code, as converted from 4:2:0. A reading that finds no code is
    // reported as the tags read it.
    const Choices tagged = TaggedChoices(picture);
    const BandReading asTagged = ReadingOf(picture, rows, BestInterpretation(picture, rows, tagged), spell);
    if (asTagged.code != Code::None)
        return asTagged;
    if (CouldSpellCode(rows, wanted, std::min(uniformRows, rows.count))) {
        const Choices open = OpenChoices(picture);
        if (!(open == tagged)) {
            BandReading reading = ReadingOf(picture, rows, BestInterpretation(picture, rows, open), spell);
            if (reading.code != Code::None)
                return reading;
        }
        if (picture.model == ColourModel::Rgb) {
            BandReading reading = ReadRgbFrom420(picture, rows, spell);
            if (reading.code != Code::None)
                return reading;
        }
    }
    return asTagged;
}

BandReading ReadBand(const Picture &picture)
{
    if (!IsReadable(picture))
        return BandReading{Code::None, {}, picture.model, picture.depth, false, Matrix::Unknown, false};
    // Each fallback hands back the reading it was given where it reads nothing.
    BandReading reading = ReadRows(picture, BandRows, BandRows, SpellFrame);
    if (reading.code == Code::None)
        reading = ReadWovenFields(picture, std::move(reading));
    if (reading.code == Code::None)
        reading = ReadDeinterlacedTopField(picture, std::move(reading));
    if (reading.code == Code::None) {
        reading.why = TopRowsReason(reading);
        reading.topRowsPossible = CodesLeftPossible(reading);
    }
    return reading;
}

BandReading ReadBand(const PixelRows &picture)
{
    return ReadBand(PictureOf(picture));
}

}  // namespace band
