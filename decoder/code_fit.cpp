#include "code_fit.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstddef>
#include <optional>

#include "drawn_rows.h"

namespace band::search {
namespace {

// A code fits where no row compared lies farther from what the scaler would have drawn
// than these (0-1 units, beyond what the unknown picture below the band could add). Wrong
// rows lie 0.5 or more off in some RGB component; in Y'CbCr the nearest lie 0.04-0.1 off in
// luma, which lossy coding of the scaled rows matches (x264 at crf 23 rings up to 0.066
// off), but 0.06 or more in chroma, where its noise stays below 0.04.
constexpr double RgbTolerance = 0.08, LumaTolerance = 0.075, ChromaTolerance = 0.045;
// Lossy coding rings a step in the picture into the rows beside it: the band's last row
// may take up to this share of the step to the picture below it (x264 at crf 23 put a
// tenth of a step from black to light grey there).
constexpr double BelowRinging = 0.15;
// A code row making up this much of a row that lies beyond the tolerances is in doubt.
constexpr double InDoubtShare = 0.25;
// A pair's filtered 4:2:0 chroma (ChromaReach) varies in strength from the filter's own to
// twice that.
constexpr double MinPairGain = 1, MaxPairGain = 2;
// Lossy coders may drop a component's variation within a coded block (CodedBlockRows) where
// it is weak (x264 at crf 23 flattened the Cr of a yellow row, 0.08, over its block). Where
// the scaler kept the rows sharp, a component drawn this weak, in a block this weak on
// average, may lie anywhere between the two: a weak component is then the colour's own,
// and the strong one still tells it apart. A blend's weak components are evidence.
constexpr double WeakChroma = 0.1;

// How far measured row `row` lies from `drawnYCbCr` (whose chroma `pair` replaces where one
// chroma sample serves a row pair), beyond what the unknown picture below the band could
// have added, in units of the tolerances (1: at the edge of a fit). A filtered pair's
// chroma may be stronger than drawn, up to MaxPairGain. Where `below` is the picture's row
// just below the band, lossy coding may have rung part of the step to it into this row.
double Distance(const Rows &rows, int row, const DrawnRow &drawn, const Triple &drawnYCbCr, const PairChroma *pair,
                const PairChroma *block, bool gained, const Triple *below)
{
    const Triple &m = rows.normalised[row];
    auto beyond = [&](double distance, double unknownWeight, double tolerance) {
        return std::max(0.0, distance - unknownWeight) / tolerance;
    };
    if (!IsYCbCr(rows.picture)) {
        double distance = 0, step = 0;
        for (int c = 0; c < 3; ++c) {
            distance = std::max(distance, std::fabs(m[c] - drawn.rgb[c]));
            step = below ? std::max(step, std::fabs((*below)[c] - drawn.rgb[c])) : 0;
        }
        return beyond(distance, drawn.unknownWeight + BelowRinging * step, RgbTolerance);
    }
    const double ringing = below ? BelowRinging * std::fabs((*below)[0] - drawnYCbCr[0]) : 0;
    double cb = drawnYCbCr[1], cr = drawnYCbCr[2], chromaUnknown = drawn.unknownWeight;
    if (pair != nullptr) {
        const double square = pair->cb * pair->cb + pair->cr * pair->cr;
        const double gain = gained && square > 0
            ? std::clamp((m[1] * pair->cb + m[2] * pair->cr) / square, MinPairGain, MaxPairGain)
            : 1;
        cb = gain * pair->cb;
        cr = gain * pair->cr;
        chromaUnknown = std::max(chromaUnknown, pair->unknownWeight);
    }
    // Beyond the nearer end of [drawn, average] where the block's average may stand in.
    auto off = [&](double measured, double drawnValue, double average) {
        if (std::max(std::fabs(drawnValue), std::fabs(average)) > WeakChroma)
            return measured - drawnValue;
        const double lowest = std::min(drawnValue, average), highest = std::max(drawnValue, average);
        return measured < lowest ? lowest - measured : measured > highest ? measured - highest : 0.0;
    };
    const double offCb = block ? off(m[1], cb, block->cb) : m[1] - cb;
    const double offCr = block ? off(m[2], cr, block->cr) : m[2] - cr;
    if (block)
        chromaUnknown = std::max(chromaUnknown, block->unknownWeight);
    return std::max(beyond(std::fabs(m[0] - drawnYCbCr[0]), drawn.unknownWeight + ringing, LumaTolerance),
                    beyond(std::sqrt(offCb * offCb + offCr * offCr), chromaUnknown, ChromaTolerance));
}

// A fit whose worst row lies beyond this many tolerances is far off whatever the other
// rows show, and is left unfinished: its worst then is only a floor, its total infinite.
constexpr double FarOff = 4;

// Whether `row`, the last one a fit at `placement` compares, with the picture below it, may
// be left out as rung from below: its code row fills the row above it too, which then
// vouches for it alone.
bool RingedFromBelow(const Placement &placement, int row, int last, int count)
{
    if (row != last || row + 1 >= count)
        return false;
    const int codeRow =
        std::min(BandRows - 1, static_cast<int>(std::floor((row + 0.5 - placement.top) / placement.pitch)));
    return row - 1 >= placement.top + codeRow * placement.pitch;
}

// The code row that makes up most of `drawn`.
int MostOf(const DrawnRow &drawn)
{
    return static_cast<int>(std::max_element(drawn.weights.begin(), drawn.weights.end()) - drawn.weights.begin());
}

// Row `row` of the rows a fit compares, the last of which is `last`, against `drawnRow`.
ComparedRow CompareRow(const Rows &rows, DrawnRows &drawn, const DrawnRow &drawnRow, const Placement &placement,
                       Kernel kernel, int row, int last)
{
    const int count = static_cast<int>(rows.measured.size());
    // The row below the band may have rung into its last row.
    const bool ringedInto = row == last && row + 1 < count;
    ComparedRow compared{-1, ringedInto, false, {}, 0};
    // The band's last row may share its chroma with the picture's first row below it,
    // which need not be one colour: its luma alone is then compared.
    const bool chromaOfBelow = drawn.Pairs() && (row | 1) > last && rows.measured[row].lumaUniform;
    // A row that takes in the picture below the band need not be one colour, nor one that
    // lossy coding rang the picture below into; but where only its chroma, shared with the
    // picture's row below, strays, its luma still tells (below one row a code row the band's
    // last row is drawn there: left out, its last code row would go unseen).
    if (!rows.measured[row].uniform &&
        ((drawnRow.unknownWeight > 0 && !chromaOfBelow) || RingedFromBelow(placement, row, last, count))) {
        compared.leftOut = true;
        return compared;
    }
    // Below one row a code row a kernel shrinking the band reaches the picture below it
    // from rows that carry its last code rows, which the picture's rows just below then tell.
    std::optional<DrawnRows::Estimated> estimated;
    if (placement.pitch < 1 && drawnRow.unknownWeight > 0)
        estimated = drawn.WithRowsBelow(row, drawnRow);
    const DrawnRow &drawnHere = estimated ? estimated->drawn : drawnRow;
    for (int r = 0; r < RenderingsOf(rows.picture); ++r) {
        const Rendering rendering = RenderingAt(rows.picture, r);
        double distance = Infinity;
        if (rows.measured[row].uniform || chromaOfBelow) {
            const Triple &ycbcr = estimated ? (rendering.inYCbCr ? estimated->unclippedYCbCr : estimated->ycbcr)
                : rendering.inYCbCr         ? drawn.UnclippedYCbCr(row)
                                            : drawn.YCbCr(row);
            PairChroma pair{}, block{};
            // The coder flattens weak chroma in its blocks however the scaler drew it.
            const bool flattened = drawn.Pairs() && DrawsSharp(placement, kernel);
            if (flattened)
                block = rendering.inYCbCr ? drawn.ScaledBlockMean(row) : drawn.BlockMean(row, rendering.chromaFilter);
            if (drawn.Pairs())
                pair = rendering.inYCbCr ? drawn.Scaled(row) : drawn.Filtered(row, rendering.chromaFilter);
            if (drawn.Pairs() && rendering.inYCbCr)
                compared.scaledRows = drawn.ScaledRows();
            if (!rows.measured[row].uniform)
                pair.unknownWeight = Infinity;
            distance =
                Distance(rows, row, drawnHere, ycbcr, drawn.Pairs() ? &pair : nullptr, flattened ? &block : nullptr,
                         !rendering.inYCbCr, ringedInto ? &rows.normalised[row + 1] : nullptr);
        }
        compared.distance[r] = distance;
    }
    return compared;
}

// FitOf, or with `Whole` every row taken in however far off: how many lie beyond the
// tolerances, and which code row makes up most of the farthest, are counted then only.
template <bool Whole>
Fit FitRows(const Rows &rows, const RowColours &colours, Placement placement, Kernel kernel, double cutoff)
{
    const int count = static_cast<int>(rows.measured.size());
    const double foot = FootOf(placement);
    if (foot > count + 0.5 || placement.pitch < MinPitch)
        return Fit{};
    // From a clean row of the bar above (where there is one) to the last row centred in the band.
    const int first = std::max(0, static_cast<int>(std::floor(placement.top - ReachAbove(placement, kernel))) - 1);
    const int last = std::min(count - 1, static_cast<int>(std::floor(foot - 0.5)));
    const int renderings = RenderingsOf(rows.picture);
    DrawnRows drawn(rows, colours, placement, kernel, first, last);

    Fit fits[RenderingCount];
    for (int r = 0; r < renderings; ++r)
        fits[r].worst = fits[r].total = 0;
    std::bitset<MostRowsCompared> comparedRows;  // a bit each from `last` up
    int compared = 0;
    unsigned scaledRows = 0;  // the code rows making up enough of some chroma row a Y'CbCr scaler drew
    // From the foot up: the rows that tell the codes apart come first, so a wrong code is
    // left off soonest.
    for (int row = last; row >= first; --row) {
        const DrawnRow &drawnRow = drawn.Row(row);
        const ComparedRow shown =
            drawn.Compared(row, [&] { return CompareRow(rows, drawn, drawnRow, placement, kernel, row, last); });
        if (shown.leftOut)
            continue;
        double nearest = Infinity;
        for (int r = 0; r < renderings; ++r) {
            if constexpr (Whole) {
                if (shown.distance[r] > fits[r].worst || fits[r].worstRow < 0)
                    fits[r].worstRow = MostOf(drawnRow);
                fits[r].rowsOff += shown.distance[r] > 1;
                ++fits[r].rowsCompared;
            }
            fits[r].worst = std::max(fits[r].worst, shown.distance[r]);
            fits[r].total += shown.distance[r] * shown.distance[r];
            nearest = std::min(nearest, fits[r].worst);
            if (shown.distance[r] > 1)
                fits[r].rowsBeyond |= CodeRowsMakingUp(drawnRow, InDoubtShare);
        }
        scaledRows |= shown.scaledRows;
        ++compared;
        if (!Whole && (nearest > FarOff || nearest > cutoff))
            return Fit{nearest, Infinity, {}, false};
        comparedRows.set(static_cast<std::size_t>(last - row));
    }
    if (compared == 0)
        return Fit{};
    // An interlacer's lowpass scales nothing: its 4:2:0 chroma comes of the blurred rows.
    if (drawn.Pairs() && (IsLowpass(kernel) || scaledRows != (1u << BandRows) - 1))
        for (int r = 0; r < renderings; ++r)
            if (RenderingAt(rows.picture, r).inYCbCr)
                fits[r].worst = fits[r].total = Infinity;
    Fit fit = fits[0];
    for (int r = 1; r < renderings; ++r)
        if (Whole ? Nearer(fits[r], fit)
                  : fits[r].worst < fit.worst || (fits[r].worst == fit.worst && fits[r].total < fit.total))
            fit = fits[r];
    fit.total /= compared;
    const Clearest clearest = drawn.ClearestOf(comparedRows);
    fit.clearestRow = clearest.row;
    fit.everyRowSeen = clearest.everyRowSeen;
    return fit;
}

}  // namespace

Fit FitOf(const Rows &rows, const RowColours &colours, Placement placement, Kernel kernel, double cutoff)
{
    return FitRows<false>(rows, colours, placement, kernel, cutoff);
}

Fit WholeFitOf(const Rows &rows, const RowColours &colours, Placement placement, Kernel kernel)
{
    return FitRows<true>(rows, colours, placement, kernel, Infinity);
}

bool Nearer(const Fit &a, const Fit &b)
{
    const long offA = static_cast<long>(a.rowsOff) * b.rowsCompared,
               offB = static_cast<long>(b.rowsOff) * a.rowsCompared;
    return offA < offB || (offA == offB && a.worst < b.worst);
}

bool Better(const Fit &a, const Fit &b)
{
    return a.worst < b.worst || (a.worst == b.worst && a.total < b.total);
}

}  // namespace band::search
