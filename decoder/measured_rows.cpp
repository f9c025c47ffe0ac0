#include "measured_rows.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "row_measure.h"

namespace band::search {
namespace {

// As in the top rows' reading: a row with more than this share of strays (samples farther
// from its median than capture noise goes) is not one colour.
constexpr double MaxStrayShare = 0.05;

Samples From(const Samples &samples, int column)
{
    Samples moved = samples;
    moved.top += static_cast<std::ptrdiff_t>(column) * samples.step;
    return moved;
}

// Where a component's samples between `span`'s columns lie in its line.
struct ComponentSpan {
    Samples samples;  // from the first sample measured
    int count, shiftY;
};

ComponentSpan ComponentSpanOf(const Picture &picture, Span span, int component)
{
    const bool chroma = component > 0 && IsYCbCr(picture);
    const int shiftX = chroma ? picture.chromaShiftX : 0;
    const int from = (span.left + (1 << shiftX) - 1) >> shiftX, to = span.right >> shiftX;
    return {From(picture.components[component], from), std::max(1, to - from), chroma ? picture.chromaShiftY : 0};
}

MeasuredRow Combined(const ComponentMeasure (&measures)[3])
{
    MeasuredRow measured{{}, true, true};
    for (int c = 0; c < 3; ++c) {
        measured.values[c] = measures[c].typical;
        const bool oneLevel = measures[c].strays <= MaxStrayShare * measures[c].count;
        measured.uniform = measured.uniform && oneLevel;
        measured.lumaUniform = c == 0 ? oneLevel : measured.lumaUniform;
    }
    return measured;
}

// Rows measured between `span`'s columns. Components measured alike (RGB, 4:4:4) are
// measured together, in one pass where they share a line; where rows share their chroma
// (4:2:0), a row measured after the one above it takes that row's chroma measures.
class RowMeasurer {
public:
    RowMeasurer(const Picture &picture, Span span)
        : picture_(picture), spans_{ComponentSpanOf(picture, span, 0), ComponentSpanOf(picture, span, 1),
                                    ComponentSpanOf(picture, span, 2)},
          together_(spans_[1].count == spans_[0].count && spans_[2].count == spans_[0].count && spans_[1].shiftY == 0)
    {
    }

    MeasuredRow Measure(int row)
    {
        if (together_) {
            Measure(0, 2, row);
        } else {
            Measure(0, 0, row);
            const int chromaLine = row >> spans_[1].shiftY;
            if (chromaLine != chromaLine_)
                Measure(1, 2, row);
            chromaLine_ = chromaLine;
        }
        return Combined(measures_);
    }

private:
    // Components [first, last], which share their count.
    void Measure(int first, int last, int row)
    {
        Samples samples[3];
        for (int c = first; c <= last; ++c)
            samples[c - first] = spans_[c].samples;
        MeasureComponentRows(samples, last + 1 - first, spans_[first].count, row >> spans_[first].shiftY,
                             picture_.depth, measures_ + first);
    }

    const Picture &picture_;
    ComponentSpan spans_[3];
    bool together_;
    int chromaLine_ = -1;  // the chroma line measures_ holds
    ComponentMeasure measures_[3] = {};
};

// The levels and matrices the picture's tags leave open (`tagsOnly`), or else those that
// the user's choice does, the usual choice for its model first.
std::vector<Interpretation> InterpretationsOf(const Picture &picture, bool tagsOnly)
{
    const bool ycbcr = IsYCbCr(picture);
    std::vector<bool> ranges;
    if (picture.range == Range::Unknown || !(tagsOnly || picture.rangeForced))
        ranges = ycbcr ? std::vector<bool>{true, false} : std::vector<bool>{false, true};
    else
        ranges = {picture.range == Range::Limited};
    std::vector<Matrix> matrices = {Matrix::Unknown};
    if (ycbcr)
        matrices = picture.matrix == Matrix::Unknown || !(tagsOnly || picture.matrixForced)
            ? std::vector<Matrix>{Matrix::Bt709, Matrix::Bt601}
            : std::vector<Matrix>{picture.matrix};
    std::vector<Interpretation> interpretations;
    for (bool limitedRange : ranges)
        for (Matrix matrix : matrices)
            interpretations.push_back({limitedRange, matrix});
    return interpretations;
}

}  // namespace

bool operator==(const MeasuredRow &a, const MeasuredRow &b)
{
    return a.values == b.values && a.uniform == b.uniform && a.lumaUniform == b.lumaUniform;
}

MeasuredRow MeasureRow(const Picture &picture, Span span, int row)
{
    return RowMeasurer(picture, span).Measure(row);
}

std::vector<MeasuredRow> MeasureRows(const Picture &picture, Span span)
{
    RowMeasurer measurer(picture, span);
    std::vector<MeasuredRow> measured;
    measured.reserve(static_cast<std::size_t>(picture.rows));
    for (int row = 0; row < picture.rows; ++row)
        measured.push_back(measurer.Measure(row));
    return measured;
}

std::vector<std::vector<Interpretation>> InterpretationTiers(const Picture &picture)
{
    std::vector<Interpretation> tagged = InterpretationsOf(picture, true), others;
    for (Interpretation open : InterpretationsOf(picture, false))
        if (std::none_of(tagged.begin(), tagged.end(), [&](Interpretation t) {
                return t.limitedRange == open.limitedRange && t.matrix == open.matrix;
            }))
            others.push_back(open);
    return others.empty() ? std::vector<std::vector<Interpretation>>{tagged}
                          : std::vector<std::vector<Interpretation>>{tagged, others};
}

Rows Normalised(const Picture &picture, Span span, const std::vector<MeasuredRow> &measured,
                Interpretation interpretation, Predictions *predictions)
{
    Rows rows{picture, span, measured, {}, interpretation, predictions};
    rows.normalised.reserve(measured.size());
    for (const MeasuredRow &row : measured)
        rows.normalised.push_back(Normalise(row.values, picture.model, picture.depth, interpretation.limitedRange));
    return rows;
}

bool MiddleRowsUniform(const std::vector<MeasuredRow> &measured, Placement placement)
{
    const int from = std::max(0, static_cast<int>(std::ceil(placement.top + placement.pitch)));
    const int to = std::min(static_cast<int>(measured.size()) - 1,
                            static_cast<int>(std::floor(placement.top + 12 * placement.pitch)));
    for (int row = from; row <= to; ++row)
        if (!measured[row].uniform)
            return false;
    return true;
}

}  // namespace band::search
