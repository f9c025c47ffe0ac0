#include "decoder/band_decoder.h"

#include <algorithm>
#include <limits>

#include "decoder/colour_match.h"
#include "decoder/palette.h"
#include "decoder/row_measure.h"

namespace band {

namespace {

// A row matches its nearest palette colour only when that is at most half as far as the
// next-nearest; anything in between is too ambiguous to vouch for.
constexpr double MinMatchMargin = 0.5;
// A row may have this share of stray samples, in any component, and still be one colour.
constexpr double MaxStrayShare = 0.05;

struct MeasuredRow {
    Triple values;   // at the picture's depth
    bool uniform;
};

bool IsReadable(const Picture &picture)
{
    if (picture.width <= 0 || picture.rows <= 0 || picture.depth < 8 || picture.depth > 16)
        return false;
    // One chroma sample may serve two rows, not more: the band alternates every row.
    if (picture.model == ColourModel::YCbCr && (picture.chromaShiftY < 0 || picture.chromaShiftY > 1 ||
                                                 picture.chromaShiftX < 0 || picture.chromaShiftX > 2))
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
    const int chromaWidth = ycbcr ? (picture.width + (1 << picture.chromaShiftX) - 1) >> picture.chromaShiftX
                                  : picture.width;
    MeasuredRows measured{};
    measured.count = rows;
    ComponentMeasure chroma[2] = {};
    int chromaRow = -1;
    for (int row = 0; row < rows; ++row) {
        const ComponentMeasure luma = MeasureComponentRow(picture.components[0], picture.width, row, picture.depth);
        const int wantedChromaRow = ycbcr ? row >> picture.chromaShiftY : row;
        if (wantedChromaRow != chromaRow) {   // a row pair's chroma is measured once
            for (int c = 0; c < 2; ++c)
                chroma[c] = MeasureComponentRow(picture.components[c + 1], chromaWidth, wantedChromaRow, picture.depth);
            chromaRow = wantedChromaRow;
        }
        double strayShare = 0;
        for (const ComponentMeasure &m : {luma, chroma[0], chroma[1]})
            strayShare = std::max(strayShare, static_cast<double>(m.strays) / m.count);
        measured.rows[row] = {{luma.typical, chroma[0].typical, chroma[1].typical}, strayShare <= MaxStrayShare};
    }
    return measured;
}

struct Interpretation {
    bool limitedRange;
    Matrix matrix;
    std::array<PaletteMatch, BandRows> matches;
    double totalDistance;
};

// `giveUpAbove`: a reading whose total grows beyond it cannot be the best; it is left
// unfinished (its total then exceeds it).
Interpretation Interpret(const Picture &picture, const MeasuredRows &rows, bool limitedRange, Matrix matrix,
                         double giveUpAbove)
{
    Interpretation result{limitedRange, matrix, {}, 0};
    std::array<Triple, BandRows> normalised{};
    for (int row = 0; row < rows.count; ++row)
        normalised[row] = Normalise(rows.rows[row].values, picture.model, picture.depth, limitedRange);

    const bool pairs = picture.model == ColourModel::YCbCr && picture.chromaShiftY == 1;
    for (int row = 0; row < rows.count && result.totalDistance <= giveUpAbove; row += pairs ? 2 : 1) {
        if (picture.model == ColourModel::Rgb) {
            result.matches[row] = MatchRgb(normalised[row]);
        } else if (!pairs) {
            result.matches[row] = MatchYCbCr(normalised[row], matrix);
        } else {
            const bool hasBottom = row + 1 < rows.count;
            const Triple &top = normalised[row];
            const PairMatch pair =
                MatchYCbCrPair(top[0], hasBottom ? normalised[row + 1][0] : 0, hasBottom, top[1], top[2], matrix);
            result.matches[row] = pair.top;
            if (hasBottom) {
                result.matches[row + 1] = pair.bottom;
                result.totalDistance += pair.bottom.distance;
            }
        }
        result.totalDistance += result.matches[row].distance;
    }
    return result;
}

// Of the levels and matrices the picture leaves open, the reading under which the rows,
// taken together, lie nearest the palette. Ties keep the usual choice for the model:
// full range for RGB, video levels and BT.709 for Y'CbCr.
Interpretation BestInterpretation(const Picture &picture, const MeasuredRows &rows)
{
    const bool ycbcr = picture.model == ColourModel::YCbCr;
    std::vector<bool> ranges;
    if (picture.range == Range::Unknown)
        ranges = ycbcr ? std::vector<bool>{true, false} : std::vector<bool>{false, true};
    else
        ranges = {picture.range == Range::Limited};
    std::vector<Matrix> matrices = {Matrix::Unknown};
    if (ycbcr)
        matrices = picture.matrix == Matrix::Unknown ? std::vector<Matrix>{Matrix::Bt709, Matrix::Bt601}
                                                     : std::vector<Matrix>{picture.matrix};

    Interpretation best{false, Matrix::Unknown, {}, std::numeric_limits<double>::infinity()};
    for (bool limitedRange : ranges)
        for (Matrix matrix : matrices) {
            const Interpretation candidate = Interpret(picture, rows, limitedRange, matrix, best.totalDistance);
            if (candidate.totalDistance < best.totalDistance)
                best = candidate;
        }
    return best;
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

BandReading ReadBand(const Picture &picture)
{
    BandReading reading{Code::None, {}, picture.model, picture.depth, false, Matrix::Unknown, false};
    if (!IsReadable(picture))
        return reading;

    const MeasuredRows rows = MeasureRows(picture, std::min(picture.rows, BandRows));
    const Interpretation best = BestInterpretation(picture, rows);
    reading.limitedRange = best.limitedRange;
    reading.matrix = best.matrix;
    reading.chromaPerRowPair = picture.model == ColourModel::YCbCr && picture.chromaShiftY == 1;
    reading.rows.reserve(BandRows);
    for (int row = 0; row < rows.count; ++row) {
        const PaletteMatch &match = best.matches[row];
        const int index = match.margin >= MinMatchMargin ? match.index : -1;
        const Triple &values = rows.rows[row].values;
        // Sample values are never negative, so adding a half rounds them.
        const std::array<int, 3> measured = {static_cast<int>(values[0] + 0.5), static_cast<int>(values[1] + 0.5),
                                             static_cast<int>(values[2] + 0.5)};
        reading.rows.push_back({measured, index, PaletteName(index), match.margin, rows.rows[row].uniform});
    }
    reading.code = CodeSpelled(reading.rows);
    return reading;
}

BandReading ReadBand(const PixelRows &picture)
{
    return ReadBand(PictureOf(picture));
}

}  // namespace band
