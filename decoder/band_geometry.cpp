#include "band_geometry.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "band_facts.h"
#include "levels.h"
#include "palette.h"
#include "row_measure.h"
#include "scaled_rows.h"

namespace band {

BandReading ReadBandAnywhere(const Picture &picture)
{
    const BandReading topRows = ReadBand(picture);
    // No rows read: the picture is not one ReadBand can read at all.
    return topRows.code != Code::None || topRows.rows.empty() ? topRows : ReadBandByGeometry(picture, topRows);
}

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// Presentations stretch the band to at most eight rows a code row. Below one row a code
// row may be lost altogether, and a shrinking kernel's wider reach lets a wrong row hide in
// its neighbours: such a band reads as none.
constexpr double MinPitch = 1, MaxPitch = 8;
// A band about this near one row a code row may be a woven frame's, blurred by a lowpass.
constexpr double LowpassPitchSlack = 0.1;
// Peaks place the band only roughly: a pitch this much short of the least may still fit.
constexpr double RoughPitchSlack = 0.05;
// Columns probed for the band's left and right edges, and how many changes down a column
// mark it as showing the picture rather than a bar.
constexpr int ColumnProbes = 48;
constexpr int MinColumnChanges = 6;
// As in the top rows' reading: a sample this far from the one above it (wider than capture
// noise goes) is a change, and a row with more than this share of strays is not one colour.
constexpr int ChangeTolerance8Bit = 32;
constexpr double MaxStrayShare = 0.05;
// A row brighter than this (luma, 0-1) may be one of the band's coloured rows; rows this
// near in luma are one level, as lossy coding leaves a row drawn over several.
constexpr double MinPeakLuma = 0.05, PeakFlatness = 0.02;
// A band standing one row a code row below a bar steps up from it: the row above its first
// is at most this share of its luma (a linear lowpass leaves a half).
constexpr double MaxStandingStepShare = 0.75;
// The band's coloured rows 0, 2, .. 12 are taken as a train of peaks spaced alike within this share.
constexpr double MaxGapDeviation = 0.3;
// A code fits where no row compared lies farther from what the scaler would have drawn
// than these (0-1 units, beyond what the unknown picture below the band could add), and
// every other code lies at least twice as far. Wrong rows lie 0.5 or more off in some RGB
// component; in Y'CbCr the nearest lie 0.04-0.1 off in luma, which lossy coding of the
// scaled rows matches (x264 at crf 23 rings up to 0.066 off), but 0.06 or more in chroma,
// where its noise stays below 0.04.
constexpr double RgbTolerance = 0.08, LumaTolerance = 0.075, ChromaTolerance = 0.045;
constexpr double MinFitMargin = 0.5;
// Lossy coding rings a step in the picture into the rows beside it: the band's last row
// may take up to this share of the step to the picture below it (x264 at crf 23 put a
// tenth of a step from black to light grey there).
constexpr double BelowRinging = 0.15;
// Every code row must make up this much of some picture row compared: a row the scaler
// dropped cannot be vouched for.
constexpr double MinRowShare = 0.5;
// A code row making up this much of a row that lies beyond the tolerances is in doubt.
constexpr double InDoubtShare = 0.25;
// 4:2:0 chroma is filtered down from the rows by scalers and encoders alike: a pair's own
// mean, or a linear or cubic filter over the pairs around it (reaching this many rows past
// the pair), and its strength varies from that to twice that.
constexpr int ChromaReach = 4;
constexpr double MinPairGain = 1, MaxPairGain = 2;
// A scaler that converts to 4:2:0 as it scales draws each chroma row from the code rows
// about it; each code row must make up this much of some chroma row, or its colour is
// vouched for by luma alone (a nearest-neighbour scaler at one row a code row samples
// only the black rows' chroma). A pair's own mean gives each row a half.
constexpr double MinChromaShare = 0.3;
// Lossy coders transform 4:2:0 chroma in blocks of 4 chroma rows (8 picture rows) from the
// picture's top, and may drop a component's variation within a block where it is weak
// (x264 at crf 23 flattened the Cr of a yellow row, 0.08, over its block). Where the
// scaler kept the rows sharp, a component drawn this weak, in a block this weak on
// average, may lie anywhere between the two: a weak component is then the colour's own,
// and the strong one still tells it apart. A blend's weak components are evidence.
constexpr int CodedBlockRows = 8;
constexpr double WeakChroma = 0.1;
// A bar beside the band is at most this bright (0-1) in every row the band covers.
constexpr double MaxBarLevel = 0.12;

struct Span {
    int left, right;
};

struct MeasuredRow {
    Triple values;  // at the picture's depth
    bool uniform;
    bool lumaUniform;  // the first component alone one level, whatever the others
};

struct Interpretation {
    bool limitedRange;
    Matrix matrix;
};

bool IsYCbCr(const Picture &picture)
{
    return picture.model == ColourModel::YCbCr;
}

// One component's samples down column `x`: row `y`'s lies `y >> shiftY` lines below `first`.
struct ColumnSamples {
    const std::uint8_t *first;
    std::ptrdiff_t stride;
    int bytes, shift, shiftY;
};

ColumnSamples ColumnOf(const Picture &picture, int component, int x)
{
    const bool chroma = component > 0 && IsYCbCr(picture);
    const Samples &samples = picture.components[component];
    const int across = chroma ? x >> picture.chromaShiftX : x;
    return {samples.top + static_cast<std::ptrdiff_t>(across) * samples.step, samples.stride, samples.bytes,
            samples.shift, chroma ? picture.chromaShiftY : 0};
}

// Whether column `x` changes often enough down the rows to be picture rather than a bar.
// Each change is measured from the samples at the last one, not from the row above: a
// smooth gradient, which a vertical lowpass leaves without a single steep step (and the
// band above it nearly flat), is picture too. `Bytes` a sample in every component, or 0
// where they differ.
template <int Bytes>
bool ShowsPictureIn(const Picture &picture, int x)
{
    const int tolerance = ChangeTolerance8Bit << (picture.depth - 8), mask = (1 << picture.depth) - 1;
    const ColumnSamples columns[3] = {ColumnOf(picture, 0, x), ColumnOf(picture, 1, x), ColumnOf(picture, 2, x)};
    auto sample = [&](int c, int y) {
        const ColumnSamples &column = columns[c];
        const std::uint8_t *p = column.first + (y >> column.shiftY) * column.stride;
        const int bytes = Bytes == 0 ? column.bytes : Bytes;
        const int raw = bytes == 1 ? p[0] : p[0] | p[1] << 8;
        return (raw >> column.shift) & mask;
    };
    int level[3] = {sample(0, 0), sample(1, 0), sample(2, 0)};
    int now[3] = {level[0], level[1], level[2]};
    const int shiftY = columns[1].shiftY;
    int changes = 0;
    for (int y = 1; y < picture.rows && changes < MinColumnChanges; ++y) {
        now[0] = sample(0, y);
        bool changed = std::abs(now[0] - level[0]) > tolerance;
        // Where a row shares the row above's chroma, only its luma can change: that chroma
        // either set the level or lay within the tolerance of it.
        if ((y >> shiftY) != ((y - 1) >> shiftY))
            for (int c = 1; c < 3; ++c) {
                now[c] = sample(c, y);
                changed = changed || std::abs(now[c] - level[c]) > tolerance;
            }
        if (changed) {
            ++changes;
            std::copy(now, now + 3, level);
        }
    }
    return changes >= MinColumnChanges;
}

bool ShowsPicture(const Picture &picture, int x)
{
    const Samples *c = picture.components;
    const bool narrow = c[0].bytes == 1 && c[1].bytes == 1 && c[2].bytes == 1;
    return narrow ? ShowsPictureIn<1>(picture, x) : ShowsPictureIn<0>(picture, x);
}

// The columns between the bars at the sides, if any: probed across, then the edges found
// column by column between the probes. At least half the width, or none.
std::optional<Span> ContentSpan(const Picture &picture)
{
    const int probes = std::min(ColumnProbes, picture.width);
    // Past either end, the picture's edge.
    auto probeX = [&](int i) {
        return i < 0      ? -1
            : i >= probes ? picture.width
                          : static_cast<int>((2 * i + 1) * static_cast<long long>(picture.width) / (2 * probes));
    };
    auto narrow = [&](int left, int right) { return 2 * (right + 1 - left) < picture.width; };
    // Only the outermost probes that show picture matter, so each side is probed inwards,
    // and only until the columns left between the probes tried could not make half the width.
    int first = 0, last = probes - 1;
    while (first <= last && !ShowsPicture(picture, probeX(first)))
        if (narrow(probeX(first++) + 1, probeX(last + 1) - 1))
            return std::nullopt;
    if (first > last)
        return std::nullopt;
    while (last > first && !ShowsPicture(picture, probeX(last)))
        if (narrow(probeX(first - 1) + 1, probeX(last--) - 1))
            return std::nullopt;
    int left = probeX(first - 1) + 1, right = probeX(last + 1) - 1;
    while (left < probeX(first) && !ShowsPicture(picture, left))
        if (narrow(++left, right))
            return std::nullopt;
    while (right > probeX(last) && !ShowsPicture(picture, right))
        if (narrow(left, --right))
            return std::nullopt;
    if (narrow(left, right))
        return std::nullopt;
    return Span{left, right + 1};
}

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

MeasuredRow MeasureRow(const Picture &picture, Span span, int row)
{
    return RowMeasurer(picture, span).Measure(row);
}

// Each of the picture's rows, top to bottom.
std::vector<MeasuredRow> MeasureRows(const Picture &picture, Span span)
{
    RowMeasurer measurer(picture, span);
    std::vector<MeasuredRow> measured;
    measured.reserve(static_cast<std::size_t>(picture.rows));
    for (int row = 0; row < picture.rows; ++row)
        measured.push_back(measurer.Measure(row));
    return measured;
}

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

// The readings to try in turn: the tags' first; where they read nothing, every other one
// the user's choice leaves open (tags are often wrong: capture cards mistag range).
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

struct Predictions;

// What the fit works on: the rows measured between the bars, normalised one way; where a
// geometry is followed, what its fits predicted of earlier frames.
struct Rows {
    const Picture &picture;
    Span span;
    const std::vector<MeasuredRow> &measured;
    std::vector<Triple> normalised;
    Interpretation interpretation;
    Predictions *predictions;
};

Rows Normalised(const Picture &picture, Span span, const std::vector<MeasuredRow> &measured,
                Interpretation interpretation, Predictions *predictions = nullptr)
{
    Rows rows{picture, span, measured, {}, interpretation, predictions};
    rows.normalised.reserve(measured.size());
    for (const MeasuredRow &row : measured)
        rows.normalised.push_back(Normalise(row.values, picture.model, picture.depth, interpretation.limitedRange));
    return rows;
}

double LumaOf(const Rows &rows, int row)
{
    const Triple &v = rows.normalised[row];
    return IsYCbCr(rows.picture) ? v[0] : RgbToYCbCr(v, Matrix::Bt709)[0];
}

// The centres of the rows brighter than both neighbours (a run of rows within PeakFlatness
// of its first counts as one, so that coding noise splits no row stretched over several),
// in picture rows; rows that are not one colour break the runs.
std::vector<double> PeakCentres(const Rows &rows)
{
    const int count = static_cast<int>(rows.measured.size());
    std::vector<double> luma(count);
    for (int row = 0; row < count; ++row)
        luma[row] = rows.measured[row].uniform ? LumaOf(rows, row) : -1;
    std::vector<double> centres;
    for (int a = 0; a < count;) {
        int b = a;
        while (b + 1 < count && luma[a] >= 0 && luma[b + 1] >= 0 && std::fabs(luma[b + 1] - luma[a]) <= PeakFlatness)
            ++b;
        const bool rises = a == 0 || luma[a - 1] < luma[a], falls = b == count - 1 || luma[b + 1] < luma[b];
        if (rises && falls && luma[a] >= MinPeakLuma) {
            double centre = (a + b) / 2.0 + 0.5;
            if (a == b && a > 0 && b < count - 1 && luma[a - 1] >= 0 && luma[a + 1] >= 0) {
                const double curve = luma[a - 1] - 2 * luma[a] + luma[a + 1];
                centre += curve < 0 ? (luma[a - 1] - luma[a + 1]) / (2 * curve) : 0;
            }
            centres.push_back(centre);
        }
        a = b + 1;
    }
    return centres;
}

// Rows 0, 2, .. 12 of every code are coloured and the rows between them black: seven peaks
// spaced two code rows apart give the band's top and pitch roughly.
constexpr int TrainPeaks = 7;

struct Train {
    Placement rough;
    std::array<double, TrainPeaks> peaks;  // the coloured rows' centres
};

std::vector<Train> RoughPlacements(const std::vector<double> &peaks, int rows)
{
    constexpr int Peaks = TrainPeaks;
    std::vector<Train> placements;
    for (std::size_t first = 0; first + Peaks <= peaks.size(); ++first) {
        const double gap = (peaks[first + Peaks - 1] - peaks[first]) / (Peaks - 1);
        bool even = true;
        for (int i = 1; i < Peaks && even; ++i)
            even = std::fabs(peaks[first + i] - peaks[first + i - 1] - gap) <= MaxGapDeviation * gap;
        const double pitch = gap / 2, top = peaks[first] - pitch / 2;
        const bool fits = top + BandRows * pitch <= rows + pitch / 2;
        if (even && fits && pitch >= MinPitch * (1 - RoughPitchSlack) && pitch <= MaxPitch) {
            Train train{{top, pitch}, {}};
            std::copy(peaks.begin() + static_cast<std::ptrdiff_t>(first),
                      peaks.begin() + static_cast<std::ptrdiff_t>(first + Peaks), train.peaks.begin());
            placements.push_back(train);
        }
    }
    return placements;
}

// Where the luma crosses half way from each coloured row of `train` to the darkest row on
// either side of it: the edges of code rows 0, 2, .. 12 in picture rows, a fraction of a
// row where the scaler blended them, between two rows where it did not. The first index is
// the edge's: code row k's top edge is edge k.
std::vector<std::pair<int, double>> Edges(const Rows &rows, const Train &train)
{
    const int count = static_cast<int>(rows.measured.size());
    const double gap = (train.peaks[TrainPeaks - 1] - train.peaks[0]) / (TrainPeaks - 1);
    std::vector<std::pair<int, double>> edges;
    for (int i = 0; i < TrainPeaks; ++i) {
        const int peak = std::clamp(static_cast<int>(train.peaks[i]), 0, count - 1);
        const double level = LumaOf(rows, peak);
        for (int step : {-1, 1}) {
            // As far as the next peak, or a gap past the train's ends.
            const bool inside = step < 0 ? i > 0 : i + 1 < TrainPeaks;
            const double bound = inside ? train.peaks[i + step] : train.peaks[i] + step * gap;
            const int end = std::clamp(static_cast<int>(bound), 0, count - 1);
            double dark = level;
            for (int row = peak; row != end + step; row += step)
                dark = std::min(dark, LumaOf(rows, row));
            if (level - dark < MinPeakLuma)
                continue;
            const double half = (level + dark) / 2;
            int row = peak;
            while (row != end && LumaOf(rows, row + step) >= half)
                row += step;
            if (row == end)
                continue;
            const double bright = LumaOf(rows, row), beyond = LumaOf(rows, row + step);
            edges.emplace_back(2 * i + (step > 0), row + 0.5 + step * (bright - half) / (bright - beyond));
        }
    }
    return edges;
}

// The placement that keeps the farthest of the train's edges nearest to where it puts
// that edge: where a scaler left the edges sharp, it lies within half a row of each, a
// narrow range that a fit stepping from a rough placement may step over.
std::optional<Placement> SharpPlacement(const Rows &rows, const Train &train)
{
    constexpr int MinEdges = 10, Steps = 200;
    constexpr double Range = 0.05;
    const std::vector<std::pair<int, double>> edges = Edges(rows, train);
    if (static_cast<int>(edges.size()) < MinEdges)
        return std::nullopt;
    std::optional<Placement> best;
    double narrowest = Infinity;
    for (int step = -Steps / 2; step <= Steps / 2; ++step) {
        const double pitch = train.rough.pitch * (1 + Range * 2 * step / Steps);
        double lowest = Infinity, highest = -Infinity;
        for (const auto &[edge, at] : edges) {
            lowest = std::min(lowest, at - edge * pitch);
            highest = std::max(highest, at - edge * pitch);
        }
        if (highest - lowest < narrowest) {
            narrowest = highest - lowest;
            best = Placement{(lowest + highest) / 2, pitch};
        }
    }
    return best;
}

struct Fit {
    double worst = Infinity;                  // the farthest row from what the scaler would have drawn
    double total = Infinity;                  // the rows' squared distances on average
    std::array<int, BandRows> clearestRow{};  // the picture row most of each code row
    bool everyRowSeen = false;
    // The code rows, a bit each, making up InDoubtShare or more of a row beyond the tolerances.
    std::uint16_t rowsBeyond = 0;
};

// The chroma drawn for the row pair that shares one chroma sample (4:2:0).
struct PairChroma {
    double cb, cr;
    double unknownWeight;  // what the unknown picture below the band may have added
};

// How a scaler made the rows it drew. Working in RGB it clips each row there, and a 4:2:0
// picture's chroma is then filtered down over row pairs by `chromaFilter`. Working in
// Y'CbCr, converting as it scales, it clips nothing and scales the chroma with the band
// to half as many rows.
struct Rendering {
    bool inYCbCr;
    Kernel chromaFilter;
};
constexpr Rendering Renderings[] = {
    {false, Kernel::Nearest}, {false, Kernel::Bilinear}, {false, Kernel::Bicubic}, {true, Kernel::Nearest}};
constexpr int RenderingCount = 4;

// The renderings that can have made `picture`'s rows: RGB only one way, Y'CbCr both ways.
int RenderingsOf(const Picture &picture)
{
    if (!IsYCbCr(picture))
        return 1;
    return picture.chromaShiftY == 1 ? RenderingCount : 2;
}

Rendering RenderingAt(const Picture &picture, int index)
{
    return IsYCbCr(picture) && picture.chromaShiftY == 0 && index == 1 ? Renderings[RenderingCount - 1]
                                                                       : Renderings[index];
}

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

// The source rows just below the band as the picture shows them where they landed, for a
// chroma kernel that reaches them from the band's last rows.
std::vector<Triple> RowsBelow(const Rows &rows, Placement placement, Kernel kernel)
{
    constexpr int MostRowsBelow = 8;
    const int reach = static_cast<int>(std::ceil(KernelReach(kernel, placement.pitch / 2))) + 1;
    std::vector<Triple> below;
    for (int k = 0; k < std::min(reach, MostRowsBelow); ++k) {
        const int row = static_cast<int>(std::floor(placement.top + (BandRows + k + 0.5) * placement.pitch));
        if (row >= static_cast<int>(rows.normalised.size()))
            break;
        below.push_back(YCbCrToRgb(rows.normalised[row], rows.interpretation.matrix));
    }
    return below;
}

// A 4:2:0 filter's weights on the rows about a pair, from ChromaReach - 1 rows above its
// top row to ChromaReach rows below it, normalised.
using PairWeights = std::array<double, 2 * ChromaReach>;

PairWeights PairWeightsOf(Kernel filter)
{
    PairWeights weights{};
    double sum = 0;
    for (int i = 0; i < 2 * ChromaReach; ++i)
        sum += weights[i] = KernelWeight(filter, (i - (ChromaReach - 1) - 0.5) / 2);
    for (double &weight : weights)
        weight /= sum;
    return weights;
}

const PairWeights &FilterWeights(Kernel filter)
{
    static const PairWeights weights[] = {PairWeightsOf(Kernel::Nearest), PairWeightsOf(Kernel::Bilinear),
                                          PairWeightsOf(Kernel::Bicubic)};
    return weights[static_cast<int>(filter)];
}

// A fit compares at most this many rows: the band's at the widest pitch, and a kernel's
// reach above it.
constexpr int MostRowsCompared = 256;

// The picture row most of each code row, among the rows a fit compared, and whether each
// code row made up enough of one.
struct Clearest {
    std::array<int, BandRows> row{};
    bool everyRowSeen = false;
};

// A pair's chroma as a scaler converting to 4:2:0 draws it, with the code rows making up
// enough of it, a bit each.
struct ScaledPair {
    PairChroma chroma;
    std::uint16_t codeRows;
    bool readsBelow;  // whether it took in rows below the band, as measured
    long frame = -1;  // the frame of a followed geometry it was drawn in; -1: not drawn
};

// What one row shows against a fit's drawn rows: whether it is left out, its distance by
// rendering, and the code rows that make up enough of the chroma a Y'CbCr scaler drew for it.
struct ComparedRow {
    long frame = -1;  // the frame of a followed geometry it was compared in; -1: not yet
    bool readsBelow;  // whether it took in rows below the band, as measured
    bool leftOut;
    std::array<double, RenderingCount> distance;
    std::uint16_t scaledRows;
};

// What a fit predicts of one code's rows at one placement and kernel, drawn as far up as
// fits have needed. It depends on the picture's layout and rows given, never on what they show.
struct Prediction {
    int lowest;  // the first row drawn
    std::vector<DrawnRow> drawn;
    std::vector<Triple> ycbcr, unclipped;
    // The pairs' chroma by each filter, where it takes in no row below the band.
    std::vector<std::array<std::optional<PairChroma>, 3>> filtered;
    // The pairs as a scaler converting to 4:2:0 draws them, the rows below the band unknown;
    // and their chroma, by range (full, limited), where the rows below are known.
    std::vector<std::optional<DrawnRow>> scaled;
    std::array<std::vector<ScaledPair>, 2> scaledPairs;
    // What each row compared, by range (full, limited): a row compares alike in any frame
    // where neither it nor any row below the band has changed since.
    std::array<std::vector<ComparedRow>, 2> compared;
    // The rows last compared in full, a bit each from the band's last row up, and the
    // clearest rows they gave.
    std::optional<std::bitset<MostRowsCompared>> clearestOf;
    Clearest clearest;
};

// The predictions of a followed geometry's fits, kept from frame to frame for one layout.
struct Predictions {
    using Key = std::tuple<const int *, double, double, bool, Kernel, Matrix>;
    // The fits about one geometry try a few hundred placements each frame, about 1200 over
    // a recording's holds (some 12 KB each); a bound all the same.
    static constexpr std::size_t MostKept = 2048;
    struct KeyHash {
        std::size_t operator()(const Key &key) const
        {
            std::size_t hash = std::hash<const int *>()(std::get<0>(key));
            auto mix = [&](std::size_t value) { hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
            mix(std::hash<double>()(std::get<1>(key)));
            mix(std::hash<double>()(std::get<2>(key)));
            mix(std::get<3>(key));
            mix(static_cast<std::size_t>(std::get<4>(key)));
            mix(static_cast<std::size_t>(std::get<5>(key)));
            return hash;
        }
    };
    std::unordered_map<Key, Prediction, KeyHash> kept;
    // Frames whose measured rows changed, counted; by row, the frame it last changed in,
    // and from each row down the latest of those.
    long frame = 0;
    std::vector<long> changedIn, changedFrom;

    // Whether `compared`, row `row` of a fit whose last row is `last`, compares so still.
    bool StillHolds(const ComparedRow &compared, int row, int last) const
    {
        return compared.frame >= changedIn[static_cast<std::size_t>(row)] &&
            (!compared.readsBelow || StillHoldsBelow(compared.frame, last));
    }

    // Whether no row below `last` has changed since `frame`: where the picture ends with the
    // band, its last row, which rows taken past the picture's foot repeat.
    bool StillHoldsBelow(long frame, int last) const
    {
        return frame >= changedFrom[std::min(static_cast<std::size_t>(last) + 1, changedIn.size() - 1)];
    }

    // A frame's fits ask for the predictions in the order the last frame's did, as a rule:
    // each is looked for first where that order had it.
    std::vector<std::pair<Key, Prediction *>> order;
    std::size_t next = 0;

    Prediction &At(const Key &key, int from, int end)
    {
        if (next < order.size() && order[next].first == key)
            return *order[next++].second;
        if (kept.size() >= MostKept && kept.find(key) == kept.end())
            Clear();
        auto [at, added] = kept.try_emplace(key);
        if (added)
            Start(at->second, from, end);
        order.resize(std::max(order.size(), next + 1));
        order[next++] = {key, &at->second};
        return at->second;
    }

    void Clear()
    {
        kept.clear();
        order.clear();
        next = 0;
    }

    static void Start(Prediction &prediction, int from, int end)
    {
        const std::size_t size = static_cast<std::size_t>(end - from);
        prediction.lowest = end;
        prediction.drawn.resize(size);
        prediction.ycbcr.resize(size);
        prediction.unclipped.resize(size);
        prediction.filtered.resize(static_cast<std::size_t>((end - (from & ~1)) / 2 + 1));
        prediction.scaled.resize(static_cast<std::size_t>((end >> 1) - (from >> 1) + 1));
        for (std::vector<ScaledPair> &pairs : prediction.scaledPairs)
            pairs.resize(prediction.scaled.size());
    }
};

// The code rows, a bit each, that make up `share` or more of `drawn`.
std::uint16_t CodeRowsMakingUp(const DrawnRow &drawn, double share)
{
    std::uint16_t codeRows = 0;
    for (int k = 0; k < BandRows; ++k)
        if (drawn.weights[k] >= share)
            codeRows = static_cast<std::uint16_t>(codeRows | 1u << k);
    return codeRows;
}

// The rows a fit compares, drawn on demand from the band's foot up, with what the chroma
// filters and a Y'CbCr scaler make of the pairs. Below the band the chroma is the picture's
// own, as measured.
class DrawnRows {
public:
    DrawnRows(const Rows &rows, const std::array<int, BandRows> &codeRows, Placement placement, Kernel kernel,
              int first, int last)
        : rows_(rows), codeRows_(codeRows), placement_(placement), kernel_(kernel),
          above_(placement.barAdded        ? AboveBand::AddedBar
                     : placement.top < 0.5 ? AboveBand::FirstRow
                                           : AboveBand::Black),
          last_(last), pairs_(IsYCbCr(rows.picture) && rows.picture.chromaShiftY == 1),
          blocks_(pairs_ && kernel == Kernel::Nearest),
          from_(first - (pairs_ ? ChromaReach + (blocks_ ? CodedBlockRows - 2 : 0) : 0))
    {
        const int end = (pairs_ ? (blocks_ ? BlockOf(last) + CodedBlockRows - 1 : last) + ChromaReach : last) + 1;
        if (rows.predictions != nullptr) {
            prediction_ = &rows.predictions->At({codeRows.data(), placement.top, placement.pitch, placement.barAdded,
                                                 kernel, rows.interpretation.matrix},
                                                from_, end);
        } else {
            Predictions::Start(own_.emplace(), from_, end);
            prediction_ = &*own_;
        }
    }

    bool Pairs() const { return pairs_; }

    // Drawn row `row`, with the rows its pair's chroma filters reach.
    const DrawnRow &Row(int row)
    {
        Prediction &prediction = *prediction_;
        for (int needed = pairs_ ? (blocks_ ? BlockOf(row) : row & ~1) - ChromaReach + 1 : row;
             prediction.lowest > needed;)
            Draw(--prediction.lowest);
        return prediction.drawn[row - from_];
    }
    // For the rows compared, the band's.
    const Triple &YCbCr(int row) const { return prediction_->ycbcr[row - from_]; }
    const Triple &UnclippedYCbCr(int row) const { return prediction_->unclipped[row - from_]; }

    // The filtered chroma on average over the coded block that holds row `row`; for sharp
    // rows only, whose fits draw the blocks about the band.
    PairChroma BlockMean(int row, Kernel filter) const
    {
        PairChroma mean{0, 0, 0};
        for (int pair = BlockOf(row); pair < BlockOf(row) + CodedBlockRows; pair += 2) {
            const PairChroma chroma = Filtered(pair, filter);
            mean.cb += chroma.cb * 2 / CodedBlockRows;
            mean.cr += chroma.cr * 2 / CodedBlockRows;
            mean.unknownWeight = std::max(mean.unknownWeight, chroma.unknownWeight);
        }
        return mean;
    }

    PairChroma Filtered(int row, Kernel filter) const
    {
        if (kernel_ == Kernel::LowpassOf420)
            return LowpassedPairs(row, filter);
        // Above the rows below the band, the chroma is the prediction's alone.
        const std::size_t index = static_cast<std::size_t>(((row & ~1) - (from_ & ~1)) / 2);
        std::optional<PairChroma> *kept = (row & ~1) + ChromaReach <= last_ && index < prediction_->filtered.size()
            ? &prediction_->filtered[index][static_cast<int>(filter)]
            : nullptr;
        if (kept != nullptr && *kept)
            return **kept;
        const PairWeights &weights = FilterWeights(filter);
        PairChroma pair{0, 0, 0};
        const int count = static_cast<int>(rows_.measured.size());
        for (int i = 0; i < 2 * ChromaReach; ++i) {
            const int at = (row & ~1) - ChromaReach + 1 + i;
            const bool measured = at > last_;
            readBelow_ = readBelow_ || measured;
            const Triple &ycbcr =
                measured ? rows_.normalised[std::clamp(at, 0, count - 1)] : prediction_->ycbcr[at - from_];
            pair.cb += weights[i] * ycbcr[1];
            pair.cr += weights[i] * ycbcr[2];
            pair.unknownWeight += std::fabs(weights[i]) * (measured ? 0 : prediction_->drawn[at - from_].unknownWeight);
        }
        if (kept != nullptr)
            *kept = pair;
        return pair;
    }

    // A lowpass over a picture already 4:2:0 blurs its chroma rows as rows: [1 2 1] / 4 over
    // the pairs' chroma as `filter` made it of the code's own rows, each field's first chroma
    // row taking itself for the one above.
    PairChroma LowpassedPairs(int row, Kernel filter) const
    {
        const int pair = row >> 1;
        PairChroma blurred{0, 0, 0};
        for (const auto &[at, weight] :
             {std::pair{pair < 2 ? pair : pair - 1, 0.25}, std::pair{pair, 0.5}, std::pair{pair + 1, 0.25}}) {
            const PairChroma source = UnblurredPair(at, filter);
            blurred.cb += weight * source.cb;
            blurred.cr += weight * source.cr;
            blurred.unknownWeight += weight * source.unknownWeight;
        }
        return blurred;
    }

    // Pair `pair`'s chroma filtered from the code's rows as they stood before the lowpass;
    // below the band, from the picture's rows as measured.
    PairChroma UnblurredPair(int pair, Kernel filter) const
    {
        const PairWeights &weights = FilterWeights(filter);
        const int count = static_cast<int>(rows_.measured.size());
        PairChroma chroma{0, 0, 0};
        for (int i = 0; i < 2 * ChromaReach; ++i) {
            const int at = std::clamp(2 * pair - ChromaReach + 1 + i, 0, count - 1);
            Triple ycbcr = rows_.normalised[at];
            readBelow_ = readBelow_ || at > last_;
            if (at <= last_) {
                const DrawnRow source = DrawRow(codeRows_, {placement_.top, 1}, Kernel::Nearest, above_, at);
                ycbcr = RgbToYCbCr(source.rgb, rows_.interpretation.matrix);
                chroma.unknownWeight += std::fabs(weights[i]) * source.unknownWeight;
            }
            chroma.cb += weights[i] * ycbcr[1];
            chroma.cr += weights[i] * ycbcr[2];
        }
        return chroma;
    }

    // Row `row`'s pair's chroma as a scaler that converts to 4:2:0 as it scales draws it: the
    // code scaled to half the rows, the chroma rows centred between their pairs' rows. Its
    // kernel reaches farther below the band than the rows' own: the picture's rows there are
    // taken as what they show.
    PairChroma Scaled(int row)
    {
        const int pair = row >> 1;
        const std::size_t index = static_cast<std::size_t>(pair - (from_ >> 1));
        std::vector<ScaledPair> &pairs = prediction_->scaledPairs[rows_.interpretation.limitedRange];
        ScaledPair unkept;
        ScaledPair &scaled = index < pairs.size() ? pairs[index] : unkept;
        // Drawn for this frame, or drawn of the code alone, or of rows below the band that
        // have not changed since.
        const bool holds = scaled.frame >= 0 &&
            (!scaled.readsBelow || rows_.predictions == nullptr ||
             rows_.predictions->StillHoldsBelow(scaled.frame, last_));
        if (!holds)
            scaled = DrawScaled(pair, index);
        readBelow_ = readBelow_ || scaled.readsBelow;
        scaledRows_ = scaled.codeRows;
        return scaled.chroma;
    }

    ScaledPair DrawScaled(int pair, std::size_t index)
    {
        const Placement half{placement_.top / 2, placement_.pitch / 2};
        std::optional<DrawnRow> unknownBelow;
        std::optional<DrawnRow> &kept = index < prediction_->scaled.size() ? prediction_->scaled[index] : unknownBelow;
        if (!kept)
            kept = DrawRow(codeRows_, half, kernel_, above_, pair);
        // Only a pair whose kernel reaches below the band takes in the rows there.
        std::optional<DrawnRow> reaching;
        if (kept->unknownWeight != 0) {
            if (!below_)
                below_ = RowsBelow(rows_, placement_, kernel_);
            reaching = DrawRow(codeRows_, half, kernel_, above_, pair, *below_);
        }
        const DrawnRow &drawn = reaching ? *reaching : *kept;
        const Triple ycbcr = RgbToYCbCr(drawn.unclipped, rows_.interpretation.matrix);
        return {{ycbcr[1], ycbcr[2], drawn.unknownWeight},
                CodeRowsMakingUp(drawn, MinChromaShare),
                reaching.has_value(),
                rows_.predictions != nullptr ? rows_.predictions->frame : 0};
    }

    // Of the rows `compared`, a bit each from the band's last row up.
    Clearest ClearestOf(const std::bitset<MostRowsCompared> &compared)
    {
        if (rows_.predictions != nullptr && prediction_->clearestOf == compared)
            return prediction_->clearest;
        std::array<double, BandRows> shares{};
        Clearest clearest;
        for (int row = last_; row > last_ - MostRowsCompared && row >= from_; --row)
            if (compared[static_cast<std::size_t>(last_ - row)]) {
                const DrawnRow &drawn = Row(row);
                for (int k = 0; k < BandRows; ++k)
                    if (drawn.weights[k] >= shares[k]) {
                        shares[k] = drawn.weights[k];
                        clearest.row[k] = row;
                    }
            }
        clearest.everyRowSeen =
            std::all_of(shares.begin(), shares.end(), [](double share) { return share >= MinRowShare; });
        if (rows_.predictions != nullptr) {
            prediction_->clearestOf = compared;
            prediction_->clearest = clearest;
        }
        return clearest;
    }

    // Scaled's chroma on average over the coded block that holds row `row`, as BlockMean's;
    // Scaled then gives another row's pair afresh.
    PairChroma ScaledBlockMean(int row)
    {
        PairChroma mean{0, 0, 0};
        for (int pair = BlockOf(row); pair < BlockOf(row) + CodedBlockRows; pair += 2) {
            const PairChroma chroma = Scaled(pair);
            mean.cb += chroma.cb * 2 / CodedBlockRows;
            mean.cr += chroma.cr * 2 / CodedBlockRows;
            mean.unknownWeight = std::max(mean.unknownWeight, chroma.unknownWeight);
        }
        return mean;
    }

    // The code rows that made up enough of the chroma row Scaled last gave.
    std::uint16_t ScaledRows() const { return scaledRows_; }

    // Row `row` compared by `compare`, or as an earlier frame compared it where that holds
    // still; whether the comparing took in rows below the band, as measured, noted.
    template <typename Comparer>
    ComparedRow Compared(int row, Comparer compare)
    {
        readBelow_ = false;
        if (rows_.predictions == nullptr)
            return compare();
        std::vector<ComparedRow> &kept = prediction_->compared[rows_.interpretation.limitedRange];
        kept.resize(static_cast<std::size_t>(last_ - from_ + 1));
        ComparedRow &compared = kept[static_cast<std::size_t>(row - from_)];
        if (!rows_.predictions->StillHolds(compared, row, last_)) {
            compared = compare();
            compared.frame = rows_.predictions->frame;
            compared.readsBelow = compared.readsBelow || readBelow_;
        }
        return compared;
    }

private:
    static int BlockOf(int row) { return row - (row % CodedBlockRows + CodedBlockRows) % CodedBlockRows; }

    // Rows past the picture's edges repeat its edge rows, as scalers take them.
    void Draw(int row)
    {
        const int count = static_cast<int>(rows_.measured.size());
        const int inPicture = std::clamp(row, 0, count - 1), at = row - from_;
        Prediction &prediction = *prediction_;
        prediction.drawn[at] = DrawRow(codeRows_, placement_, kernel_, above_, inPicture);
        prediction.ycbcr[at] = RgbToYCbCr(prediction.drawn[at].rgb, rows_.interpretation.matrix);
        prediction.unclipped[at] = RgbToYCbCr(prediction.drawn[at].unclipped, rows_.interpretation.matrix);
    }

    const Rows &rows_;
    const std::array<int, BandRows> &codeRows_;
    Placement placement_;
    Kernel kernel_;
    AboveBand above_;
    int last_;
    bool pairs_;
    bool blocks_;  // whether BlockMean is wanted: sharp rows only
    int from_;
    std::optional<std::vector<Triple>> below_;  // for Scaled, once wanted
    std::optional<Prediction> own_;             // where no geometry is followed
    Prediction *prediction_;
    std::uint16_t scaledRows_ = 0;    // the code rows making up enough of the pair Scaled last gave, a bit each
    mutable bool readBelow_ = false;  // whether the row being compared took them in
};

// Whether `row`, the last one a fit at `placement` compares, with the picture below it, may
// be left out as rung from below: its code row fills the row above it too, which then
// vouches for it alone.
bool RingedFromBelow(Placement placement, int row, int last, int count)
{
    if (row != last || row + 1 >= count)
        return false;
    const int codeRow =
        std::min(BandRows - 1, static_cast<int>(std::floor((row + 0.5 - placement.top) / placement.pitch)));
    return row - 1 >= placement.top + codeRow * placement.pitch;
}

// Row `row` of the rows a fit compares, the last of which is `last`, against `drawnRow`.
ComparedRow CompareRow(const Rows &rows, DrawnRows &drawn, const DrawnRow &drawnRow, Placement placement, Kernel kernel,
                       int row, int last)
{
    const int count = static_cast<int>(rows.measured.size());
    // The row below the band may have rung into its last row.
    const bool ringedInto = row == last && row + 1 < count;
    ComparedRow compared{-1, ringedInto, false, {}, 0};
    // A row that takes in the picture below the band need not be one colour, nor one
    // that lossy coding rang the picture below into.
    if (!rows.measured[row].uniform && (drawnRow.unknownWeight > 0 || RingedFromBelow(placement, row, last, count))) {
        compared.leftOut = true;
        return compared;
    }
    // The band's last row may share its chroma with the picture's first row below it,
    // which need not be one colour: its luma alone is then compared.
    const bool chromaOfBelow = drawn.Pairs() && (row | 1) > last && rows.measured[row].lumaUniform;
    for (int r = 0; r < RenderingsOf(rows.picture); ++r) {
        const Rendering rendering = RenderingAt(rows.picture, r);
        double distance = Infinity;
        if (rows.measured[row].uniform || chromaOfBelow) {
            const Triple &ycbcr = rendering.inYCbCr ? drawn.UnclippedYCbCr(row) : drawn.YCbCr(row);
            PairChroma pair{}, block{};
            // The coder flattens weak chroma in its blocks however the scaler drew it.
            const bool flattened = drawn.Pairs() && kernel == Kernel::Nearest;
            if (flattened)
                block = rendering.inYCbCr ? drawn.ScaledBlockMean(row) : drawn.BlockMean(row, rendering.chromaFilter);
            if (drawn.Pairs())
                pair = rendering.inYCbCr ? drawn.Scaled(row) : drawn.Filtered(row, rendering.chromaFilter);
            if (drawn.Pairs() && rendering.inYCbCr)
                compared.scaledRows = drawn.ScaledRows();
            if (!rows.measured[row].uniform)
                pair.unknownWeight = Infinity;
            distance =
                Distance(rows, row, drawnRow, ycbcr, drawn.Pairs() ? &pair : nullptr, flattened ? &block : nullptr,
                         !rendering.inYCbCr, ringedInto ? &rows.normalised[row + 1] : nullptr);
        }
        compared.distance[r] = distance;
    }
    return compared;
}

// A fit whose worst row lies past `cutoff` (one its caller has no use for) is left
// unfinished as one past FarOff is.
Fit FitOf(const Rows &rows, const std::array<int, BandRows> &codeRows, Placement placement, Kernel kernel,
          double cutoff = Infinity)
{
    const int count = static_cast<int>(rows.measured.size());
    if (placement.top + BandRows * placement.pitch > count + 0.5 || placement.pitch < MinPitch)
        return Fit{};
    const double reach = (KernelReach(kernel, placement.pitch) + 0.5) * placement.pitch;
    // From a clean row of the bar above (where there is one) to the last row centred in the band.
    const int first = std::max(0, static_cast<int>(std::floor(placement.top - reach)) - 1);
    const int last =
        std::min(count - 1, static_cast<int>(std::floor(placement.top + BandRows * placement.pitch - 0.5)));
    const int renderings = RenderingsOf(rows.picture);
    DrawnRows drawn(rows, codeRows, placement, kernel, first, last);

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
            fits[r].worst = std::max(fits[r].worst, shown.distance[r]);
            fits[r].total += shown.distance[r] * shown.distance[r];
            nearest = std::min(nearest, fits[r].worst);
            if (shown.distance[r] > 1)
                fits[r].rowsBeyond |= CodeRowsMakingUp(drawnRow, InDoubtShare);
        }
        scaledRows |= shown.scaledRows;
        ++compared;
        if (nearest > FarOff || nearest > cutoff)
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
        if (fits[r].worst < fit.worst || (fits[r].worst == fit.worst && fits[r].total < fit.total))
            fit = fits[r];
    fit.total /= compared;
    const Clearest clearest = drawn.ClearestOf(comparedRows);
    fit.clearestRow = clearest.row;
    fit.everyRowSeen = clearest.everyRowSeen;
    return fit;
}

bool Better(const Fit &a, const Fit &b)
{
    return a.worst < b.worst || (a.worst == b.worst && a.total < b.total);
}

// The lowpasses that may have blurred the rows: the one over a 4:2:0 picture only there.
// The complex lowpass's 4:2:0 chroma is not drawn as the interlacer makes it: fitted, it let
// a row half way to yellow pass for a code. Such a band reads as none.
bool MayHaveBlurred(const Rows &rows, Kernel kernel)
{
    const bool of420 = IsYCbCr(rows.picture) && rows.picture.chromaShiftY == 1;
    return kernel == Kernel::LowpassOf420 ? of420 : !(kernel == Kernel::ComplexLowpass && of420);
}

struct Found {
    Code code = Code::None;
    Placement placement{};
    Kernel kernel = Kernel::Bilinear;
    Fit fit;
    double margin = 0;
};

// Where `code` fits best about `rough`, roughly, with one kernel.
Placement RoughFit(const Rows &rows, Code code, Placement rough)
{
    Placement centre = rough;
    double bestTotal = Infinity;
    for (int j = -5; j <= 5; ++j)
        for (int k = -4; k <= 4; ++k) {
            const Placement placement{rough.top + j * 0.1 * rough.pitch, rough.pitch * (1 + 0.01 * k)};
            const Fit fit = FitOf(rows, CodeRows(code), placement, Kernel::Bilinear);
            if (fit.total < bestTotal) {
                bestTotal = fit.total;
                centre = placement;
            }
        }
    return centre;
}

// Sharp rows (nearest-neighbour scaling, none at all) fit equally well over a range of
// tops and pitches: the middle of the placements about `best` that fit as well as it.
Placement MiddleOfBest(const Rows &rows, const Found &best)
{
    constexpr double AsWell = 0.05;
    double top = 0, pitch = 0;
    int count = 0;
    for (int j = -4; j <= 4; ++j)
        for (int k = -4; k <= 4; ++k) {
            const Placement placement{best.placement.top + j * 0.025 * best.placement.pitch,
                                      best.placement.pitch * (1 + 0.0025 * k), best.placement.barAdded};
            const Fit fit = FitOf(rows, CodeRows(best.code), placement, best.kernel, best.fit.worst + AsWell);
            if (fit.everyRowSeen && fit.worst <= best.fit.worst + AsWell) {
                top += placement.top;
                pitch += placement.pitch;
                ++count;
            }
        }
    return {top / count, pitch / count, best.placement.barAdded};
}

// The best fit of any code so far, and each code's nearest fit: what the best code's
// margin is taken against.
struct Fits {
    Found best;
    double nearest[3] = {Infinity, Infinity, Infinity};

    // Code `c` fitted at `placement` with `kernel`. A fit worse than both this code's
    // nearest and the best so far changes neither: it is left unfinished.
    void Try(const Rows &rows, int c, Placement placement, Kernel kernel)
    {
        const Fit fit =
            FitOf(rows, CodeRows(band::AllCodes[c]), placement, kernel, std::max(nearest[c], best.fit.worst));
        nearest[c] = std::min(nearest[c], fit.worst);
        if (fit.everyRowSeen && Better(fit, best.fit))
            best = {band::AllCodes[c], placement, kernel, fit, 0};
    }

    // The best code with its margin against the nearest fit of any other; none where no
    // code fitted.
    Found Margined() const
    {
        if (best.code == Code::None)
            return best;
        double other = Infinity;
        for (int c = 0; c < 3; ++c)
            if (band::AllCodes[c] != best.code)
                other = std::min(other, nearest[c]);
        Found found = best;
        found.margin = other > 0 ? 1 - best.fit.worst / other : 0;
        return found;
    }
};

// The best fit of every code about `rough`: the pitch and top roughly with one kernel
// (unless `rough` is where a code was read before), then finely with each; the best
// code's margin against the nearest fit of any other.
Found Refine(const Rows &rows, Placement rough, bool readBefore, std::optional<Placement> sharp)
{
    Fits fits;
    for (int c = 0; c < 3; ++c) {
        const Placement centre = readBefore ? rough : RoughFit(rows, band::AllCodes[c], rough);
        auto fitAbout = [&](Placement about, Kernel kernel) {
            for (int j = -2; j <= 2; ++j)
                for (int k = -2; k <= 2; ++k)
                    fits.Try(rows, c,
                             {about.top + j * 0.04 * about.pitch, about.pitch * (1 + 0.004 * k), about.barAdded},
                             kernel);
        };
        for (Kernel kernel : AllKernels)
            fitAbout(centre, kernel);
        // A host that scaled the picture alone and put a bar above it left the band's top
        // edge sharp on the bar, on a whole row: its first row repeated there, not blended.
        if (centre.top >= 1 && centre.pitch > 1 + LowpassPitchSlack)
            for (Kernel kernel : AllKernels)
                if (kernel != Kernel::Nearest)
                    fitAbout({std::round(centre.top), centre.pitch, true}, kernel);
        // Sharp rows fit only close about the placement their edges give.
        if (sharp)
            fitAbout(*sharp, Kernel::Nearest);
        // A woven frame's lowpass blurs the band where it stands, one row a code row.
        // A linear fit of the blur may lie half a row off: the whole tops either side too.
        if (std::fabs(centre.pitch - 1) <= LowpassPitchSlack)
            for (Kernel kernel : Lowpasses)
                for (int j = -1; j <= 1 && MayHaveBlurred(rows, kernel); ++j)
                    fits.Try(rows, c, {std::round(centre.top) + j, 1}, kernel);
    }
    if (fits.best.code != Code::None && !IsLowpass(fits.best.kernel))
        fits.best.placement = MiddleOfBest(rows, fits.best);
    return fits.Margined();
}

// The best fit of every code at `placement`, where a search placed the band, with each
// kernel the search tries there, and none about it: a dozen fits or so, where Refine runs
// hundreds.
Found FitAt(const Rows &rows, Placement placement)
{
    Fits fits;
    for (int c = 0; c < 3; ++c) {
        for (Kernel kernel : AllKernels)
            fits.Try(rows, c, placement, kernel);
        if (placement.top >= 1 && placement.pitch > 1 + LowpassPitchSlack)
            for (Kernel kernel : AllKernels)
                if (kernel != Kernel::Nearest)
                    fits.Try(rows, c, {placement.top, placement.pitch, true}, kernel);
        if (std::fabs(placement.pitch - 1) <= LowpassPitchSlack)
            for (Kernel kernel : Lowpasses)
                if (MayHaveBlurred(rows, kernel))
                    fits.Try(rows, c, {std::round(placement.top), 1}, kernel);
    }
    return fits.Margined();
}

// A lowpass over a 4:2:0 picture leaves a wrong row's chroma a quarter of its step (the
// pair's mean halves it, the blur of the chroma rows halves it again): its fit must lie
// well within the tolerances. Through x264 at crf 18 the codes lay within 0.5 of them,
// rows half way to yellow or white 0.89 or more.
constexpr double LowpassOf420Worst = 0.65;

bool Clear(const Found &found)
{
    const double worst = found.kernel == Kernel::LowpassOf420 ? LowpassOf420Worst : 1;
    return found.code != Code::None && found.fit.worst <= worst && found.margin >= MinFitMargin;
}

// A scaled band's fit this many tolerances off, no farther, as far from every other code
// as a clear fit is, leaves its code possible without reading it: a frame that lossy coding
// smeared, which the frames about it may vouch for. Through x264 at crf 23 such frames lay
// within 1.25 of the tolerances, where the nearest wrong rows lay 1.9 off.
constexpr double DoubtfulWorst = 1.5;

bool Doubtful(const Found &found)
{
    return found.code != Code::None && !IsLowpass(found.kernel) && found.fit.worst <= DoubtfulWorst &&
        found.margin >= MinFitMargin;
}

// Whether columns [from, to) of `row` are one dark colour, as a bar is.
bool IsBar(const Rows &rows, int from, int to, int row)
{
    if (to <= from)
        return true;
    const MeasuredRow bar = MeasureRow(rows.picture, {from, to}, row);
    const Triple v = Normalise(bar.values, rows.picture.model, rows.picture.depth, rows.interpretation.limitedRange);
    const double level =
        IsYCbCr(rows.picture) ? std::max({v[0], std::fabs(v[1]), std::fabs(v[2])}) : std::max({v[0], v[1], v[2]});
    return bar.uniform && level <= MaxBarLevel;
}

// The band's rows with bars, not picture, beside them.
bool BarsBeside(const Rows &rows, const Found &found, int inset)
{
    const int first = static_cast<int>(std::floor(found.placement.top));
    const int last = std::min(static_cast<int>(rows.measured.size()) - 1,
                              static_cast<int>(std::ceil(found.placement.top + BandRows * found.placement.pitch)) - 1);
    for (int row = std::max(0, first); row <= last; ++row)
        if (!IsBar(rows, 0, rows.span.left - inset, row) ||
            !IsBar(rows, rows.span.right + inset, rows.picture.width, row))
            return false;
    return true;
}

void Report(const Rows &rows, const Found &found, BandReading &reading)
{
    reading.code = found.code;
    reading.limitedRange = rows.interpretation.limitedRange;
    reading.matrix = IsYCbCr(rows.picture) ? rows.interpretation.matrix : Matrix::Unknown;
    // Across the whole width, the band has no sides to name.
    const bool wholeWidth = rows.span.left == 0 && rows.span.right == rows.picture.width;
    reading.geometry = {found.placement.top, found.placement.pitch, rows.span.left, wholeWidth ? 0 : rows.span.right};
    reading.rows.clear();
    const std::array<int, BandRows> &codeRows = CodeRows(found.code);
    for (int k = 0; k < BandRows; ++k) {
        const Triple &values = rows.measured[found.fit.clearestRow[k]].values;
        const std::array<int, 3> measured = {static_cast<int>(values[0] + 0.5), static_cast<int>(values[1] + 0.5),
                                             static_cast<int>(values[2] + 0.5)};
        reading.rows.push_back({measured, codeRows[k], PaletteName(codeRows[k]), found.margin, true});
    }
}

// A doubtful fit as the top rows report doubt: no code; each code row matched to its
// colour, but where it makes up a row beyond the tolerances, only not ruled out.
void ReportDoubtful(const Rows &rows, const Found &found, BandReading &reading)
{
    Report(rows, found, reading);
    reading.code = Code::None;
    for (int k = 0; k < BandRows; ++k)
        if ((found.fit.rowsBeyond >> k & 1u) != 0) {
            RowReading &row = reading.rows[static_cast<std::size_t>(k)];
            row.possibleColours = 1u << row.paletteIndex;
            row.paletteIndex = -1;
            row.colourName = PaletteName(-1);
            row.margin = 0;
        }
}

// Whether the rows well inside the band about `placement` are each one colour. A fit
// about it moves no row whose kernel reaches below the band into these, and a row that
// is not one colour there fits no code: where one is not, nothing need be fitted.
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

bool operator==(const MeasuredRow &a, const MeasuredRow &b)
{
    return a.values == b.values && a.uniform == b.uniform && a.lumaUniform == b.lumaUniform;
}

// What the fits about a followed geometry rest on besides the rows measured: the picture's
// layout and tags, and the user's choices.
struct Layout {
    ColourModel model;
    int width, rows, depth, chromaShiftX, chromaShiftY;
    Matrix matrix;
    Range range;
    bool matrixForced, rangeForced;

    explicit Layout(const Picture &p)
        : model(p.model), width(p.width), rows(p.rows), depth(p.depth), chromaShiftX(p.chromaShiftX),
          chromaShiftY(p.chromaShiftY), matrix(p.matrix), range(p.range), matrixForced(p.matrixForced),
          rangeForced(p.rangeForced)
    {
    }

    bool operator==(const Layout &o) const
    {
        return model == o.model && width == o.width && rows == o.rows && depth == o.depth &&
            chromaShiftX == o.chromaShiftX && chromaShiftY == o.chromaShiftY && matrix == o.matrix &&
            range == o.range && matrixForced == o.matrixForced && rangeForced == o.rangeForced;
    }
};

}  // namespace

// A followed geometry's predictions, and the last frame's rows with what each reading of
// them fitted best: a frame measuring the same reads the same.
struct FollowedGeometry::Kept {
    std::optional<Layout> layout;
    Predictions predictions;
    std::vector<MeasuredRow> measured;
    std::vector<std::optional<Found>> refined;  // by reading tried, in turn

    // Readies the kept state for a frame of `picture`'s layout measuring `rows`.
    void Frame(const Picture &picture, const std::vector<MeasuredRow> &rows)
    {
        const Layout now(picture);
        if (!layout || !(*layout == now)) {
            layout = now;
            predictions.Clear();
            measured.clear();
        }
        if (rows != measured) {
            Changed(rows);
            measured = rows;
            refined.clear();
        }
    }

    // Marks the rows that `rows` measures otherwise than the last frame did (all, where it
    // kept none) as changed in a frame of their own.
    void Changed(const std::vector<MeasuredRow> &rows)
    {
        const long frame = ++predictions.frame;
        predictions.next = 0;
        predictions.changedIn.resize(rows.size(), frame);
        predictions.changedFrom.assign(rows.size() + 1, 0);
        for (std::size_t row = rows.size(); row-- > 0;) {
            if (row >= measured.size() || !(rows[row] == measured[row]))
                predictions.changedIn[row] = frame;
            predictions.changedFrom[row] = std::max(predictions.changedIn[row], predictions.changedFrom[row + 1]);
        }
    }

    // Refine's outcome for the `index`th reading tried, as the last frame measuring the same had it.
    template <typename Refiner>
    Found Refined(std::size_t index, Refiner refine)
    {
        if (refined.size() <= index)
            refined.resize(index + 1);
        if (!refined[index])
            refined[index] = refine();
        return *refined[index];
    }
};

namespace {

// The code that the rows between `content`'s bars fit clearly and alone, about `known` or
// else about every train of peaks they show; `reading` as it is where none does. Following
// a geometry, `kept` holds what earlier frames' fits there found. `fits`, where given,
// counts the fits run.
BandReading ReadBetween(const Picture &picture, Span content, std::optional<Placement> known, BandReading reading,
                        FollowedGeometry::Kept *kept = nullptr, int *fits = nullptr)
{
    // Scalers ring at the bars' edges: the rows are measured a little inside them.
    const int inset = 2 + (content.right - content.left) / 64;
    const Span span{content.left + (content.left > 0 ? inset : 0),
                    content.right - (content.right < picture.width ? inset : 0)};
    const std::vector<MeasuredRow> measured = MeasureRows(picture, span);

    if (known && !MiddleRowsUniform(measured, *known))
        return reading;
    if (kept != nullptr)
        kept->Frame(picture, measured);
    const std::vector<std::vector<Interpretation>> tiers = InterpretationTiers(picture);
    const Rows tagged = Normalised(picture, content, measured, tiers[0][0]);
    const std::vector<Train> trains = known ? std::vector<Train>{} : RoughPlacements(PeakCentres(tagged), picture.rows);
    std::vector<Placement> roughs;
    std::vector<std::optional<Placement>> sharps;
    if (known) {
        roughs.push_back(*known);
        sharps.emplace_back();
    }
    for (const Train &train : trains) {
        roughs.push_back(train.rough);
        sharps.push_back(SharpPlacement(tagged, train));
    }
    // A lowpass blurs dark rows below bright ones out of the train of peaks: a band one row
    // a code row is tried where it stands wherever its first row is bright enough to be
    // coloured, steps up from the row above it (the band starts at the picture's top or
    // below a darker bar; a smooth gradient, each row one colour, never steps) and its rows
    // are each one colour.
    std::vector<Placement> standing;
    for (int top = 0; !known && top + BandRows <= picture.rows; ++top)
        if (LumaOf(tagged, top) >= MinPeakLuma &&
            (top == 0 || LumaOf(tagged, top - 1) <= MaxStandingStepShare * LumaOf(tagged, top)) &&
            MiddleRowsUniform(measured, {static_cast<double>(top), 1}))
            standing.push_back({static_cast<double>(top), 1});
    std::optional<Found> chosen;
    std::optional<Rows> chosenRows;
    // Following a geometry, where no code fits clearly: the best doubtful fit, and every code
    // that one fitted.
    std::optional<Found> doubtful;
    std::optional<Rows> doubtfulRows;
    unsigned doubtfulCodes = 0;
    std::size_t tried = 0;
    // A followed band is read where it was found; refitted about there only where no
    // reading fits there clearly (lossy coding moved it a little, or the geometry given was
    // not a search's). Only a refit leaves a code in doubt, as it is the finer fit.
    const int passes = known ? 2 : 1;
    for (std::size_t tier = 0; tier < tiers.size() && !chosen; ++tier)
        for (int pass = 0; pass < passes && !chosen; ++pass) {
            const bool there = known && pass == 0;
            for (std::size_t candidate = 0; candidate < roughs.size() + standing.size(); ++candidate)
                for (Interpretation interpretation : tiers[tier]) {
                    const bool stands = known.has_value() || candidate >= roughs.size();
                    const Placement rough =
                        candidate < roughs.size() ? roughs[candidate] : standing[candidate - roughs.size()];
                    Rows rows = Normalised(picture, content, measured, interpretation,
                                           kept != nullptr ? &kept->predictions : nullptr);
                    auto refine = [&] {
                        if (fits != nullptr)
                            ++*fits;
                        return there
                            ? FitAt(rows, rough)
                            : Refine(rows, rough, stands, candidate < roughs.size() ? sharps[candidate] : std::nullopt);
                    };
                    const Found found = kept != nullptr ? kept->Refined(tried++, refine) : refine();
                    if (!there && kept != nullptr && !Clear(found) && Doubtful(found) &&
                        BarsBeside(rows, found, inset)) {
                        doubtfulCodes |= 1u << static_cast<int>(found.code);
                        if (!doubtful || Better(found.fit, doubtful->fit)) {
                            doubtful = found;
                            doubtfulRows.emplace(rows);
                        }
                    }
                    if (!Clear(found) || !BarsBeside(rows, found, inset))
                        continue;
                    if (chosen && chosen->code != found.code)
                        return reading;  // two codes fit in two places: neither can be vouched for
                    if (!chosen || Better(found.fit, chosen->fit)) {
                        chosen = found;
                        chosenRows.emplace(std::move(rows));
                    }
                }
        }
    if (chosen)
        Report(*chosenRows, *chosen, reading);
    else if (doubtful && doubtfulCodes == 1u << static_cast<int>(doubtful->code))
        ReportDoubtful(*doubtfulRows, *doubtful, reading);
    return reading;
}

}  // namespace

BandReading ReadBandByGeometry(const Picture &picture, BandReading reading, int *fits)
{
    if (picture.rows < BandRows)
        return reading;
    const std::optional<Span> content = ContentSpan(picture);
    return content ? ReadBetween(picture, *content, std::nullopt, std::move(reading), nullptr, fits) : reading;
}

bool LooksStretchedFromTheTop(const BandReading &topRows)
{
    const std::vector<RowReading> &rows = topRows.rows;
    return rows.size() == BandRows &&
        std::all_of(rows.begin(), rows.end(), [](const RowReading &row) { return row.uniform; }) &&
        std::any_of(rows.begin(), rows.end(),
                    [&](const RowReading &row) { return row.paletteIndex != rows[0].paletteIndex; });
}

BandReading ReadBandAt(const Picture &picture, const BandGeometry &geometry, BandReading reading)
{
    return FollowedGeometry(geometry).Read(picture, std::move(reading));
}

FollowedGeometry::FollowedGeometry(const BandGeometry &geometry) : geometry_(geometry), kept_(std::make_unique<Kept>())
{
}

FollowedGeometry::~FollowedGeometry() = default;
FollowedGeometry::FollowedGeometry(FollowedGeometry &&) noexcept = default;
FollowedGeometry &FollowedGeometry::operator=(FollowedGeometry &&) noexcept = default;

BandReading FollowedGeometry::Read(const Picture &picture, BandReading reading)
{
    const BandGeometry &geometry = geometry_;
    const int right = geometry.right == 0 ? picture.width : geometry.right;
    // A top a little above the picture is one the search may report for a band at row 0.
    const bool placed = geometry.pitch >= MinPitch && geometry.pitch <= MaxPitch && geometry.left >= 0 &&
        geometry.left < right && right <= picture.width;
    if (!placed || picture.rows < BandRows)
        return reading;
    // Only the rows a fit about the geometry compares are measured: the band's, as far as
    // refining may move and widen it, and the chroma pairs' reach below.
    Picture near = picture;
    const double end = geometry.top + (BandRows + 2) * geometry.pitch * 1.1;
    near.rows = std::min(picture.rows, static_cast<int>(std::ceil(end)) + 2 * ChromaReach);
    return ReadBetween(near, {geometry.left, right}, Placement{geometry.top, geometry.pitch}, std::move(reading),
                       kept_.get());
}

BandReading FollowedGeometry::Read(const Picture &picture)
{
    // As ReadBand reports top rows that spell no code: in the picture's model and depth,
    // 4:2:0 read by row pairs.
    const bool rowPairs = picture.model == ColourModel::YCbCr && picture.chromaShiftY == 1;
    return Read(picture, BandReading{Code::None, {}, picture.model, picture.depth, false, Matrix::Unknown, rowPairs});
}

}  // namespace band
