#include "decoder/band_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#include "decoder/levels.h"
#include "decoder/palette.h"
#include "decoder/row_measure.h"
#include "decoder/scaled_rows.h"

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
// A row brighter than this (luma, 0-1) may be one of the band's coloured rows.
constexpr double MinPeakLuma = 0.05;
// The band's coloured rows 0, 2, .. 12 are taken as a train of peaks spaced alike within this share.
constexpr double MaxGapDeviation = 0.3;
// A code fits where no row compared lies farther from what the scaler would have drawn
// than these (0-1 units, beyond what the unknown picture below the band could add), and
// every other code lies at least twice as far. Wrong rows lie 0.5 or more off in some RGB
// component, 0.07 in luma where chroma alone tells them apart.
constexpr double RgbTolerance = 0.08, LumaTolerance = 0.05, ChromaTolerance = 0.06;
constexpr double MinFitMargin = 0.5;
// Every code row must make up this much of some picture row compared: a row the scaler
// dropped cannot be vouched for.
constexpr double MinRowShare = 0.5;
// 4:2:0 chroma is filtered down from the rows by scalers and encoders alike: a pair's own
// mean, or a linear or cubic filter over the pairs around it (reaching this many rows past
// the pair), and its strength varies from that to twice that.
constexpr Kernel ChromaFilters[] = {Kernel::Nearest, Kernel::Bilinear, Kernel::Bicubic};
constexpr int ChromaFilterCount = 3, ChromaReach = 4;
constexpr double MinPairGain = 1, MaxPairGain = 2;
// A bar beside the band is at most this bright (0-1) in every row the band covers.
constexpr double MaxBarLevel = 0.12;

struct Span {
    int left, right;
};

struct MeasuredRow {
    Triple values;   // at the picture's depth
    bool uniform;
};

struct Interpretation {
    bool limitedRange;
    Matrix matrix;
};

bool IsYCbCr(const Picture &picture)
{
    return picture.model == ColourModel::YCbCr;
}

int SampleAt(const Picture &picture, int component, int x, int y)
{
    if (component > 0 && IsYCbCr(picture)) {
        x >>= picture.chromaShiftX;
        y >>= picture.chromaShiftY;
    }
    const Samples &samples = picture.components[component];
    const std::uint8_t *p = samples.top + y * samples.stride + static_cast<std::ptrdiff_t>(x) * samples.step;
    const int raw = samples.bytes == 1 ? p[0] : p[0] | p[1] << 8;
    return (raw >> samples.shift) & ((1 << picture.depth) - 1);
}

// Whether column `x` changes often enough down the rows to be picture rather than a bar.
bool ShowsPicture(const Picture &picture, int x)
{
    const int tolerance = ChangeTolerance8Bit << (picture.depth - 8);
    int previous[3] = {SampleAt(picture, 0, x, 0), SampleAt(picture, 1, x, 0), SampleAt(picture, 2, x, 0)};
    int changes = 0;
    for (int y = 1; y < picture.rows && changes < MinColumnChanges; ++y) {
        bool changed = false;
        for (int c = 0; c < 3; ++c) {
            const int sample = SampleAt(picture, c, x, y);
            changed = changed || std::abs(sample - previous[c]) > tolerance;
            previous[c] = sample;
        }
        changes += changed;
    }
    return changes >= MinColumnChanges;
}

// The columns between the bars at the sides, if any: probed across, then the edges found
// column by column between the probes. At least half the width, or none.
std::optional<Span> ContentSpan(const Picture &picture)
{
    const int probes = std::min(ColumnProbes, picture.width);
    auto probeX = [&](int i) {
        return static_cast<int>((2 * i + 1) * static_cast<long long>(picture.width) / (2 * probes));
    };
    int first = -1, last = -1;
    for (int i = 0; i < probes; ++i)
        if (ShowsPicture(picture, probeX(i))) {
            first = first < 0 ? i : first;
            last = i;
        }
    if (first < 0)
        return std::nullopt;
    int left = first > 0 ? probeX(first - 1) + 1 : 0;
    while (left < probeX(first) && !ShowsPicture(picture, left))
        ++left;
    int right = last + 1 < probes ? probeX(last + 1) - 1 : picture.width - 1;
    while (right > probeX(last) && !ShowsPicture(picture, right))
        --right;
    if (2 * (right + 1 - left) < picture.width)
        return std::nullopt;
    return Span{left, right + 1};
}

Samples From(const Samples &samples, int column)
{
    Samples moved = samples;
    moved.top += static_cast<std::ptrdiff_t>(column) * samples.step;
    return moved;
}

MeasuredRow MeasureRow(const Picture &picture, Span span, int row)
{
    const bool ycbcr = IsYCbCr(picture);
    MeasuredRow measured{{}, true};
    for (int c = 0; c < 3; ++c) {
        const bool chroma = c > 0 && ycbcr;
        const int shiftX = chroma ? picture.chromaShiftX : 0, shiftY = chroma ? picture.chromaShiftY : 0;
        const int from = (span.left + (1 << shiftX) - 1) >> shiftX, to = span.right >> shiftX;
        const ComponentMeasure m = MeasureComponentRow(From(picture.components[c], from), std::max(1, to - from),
                                                       row >> shiftY, picture.depth);
        measured.values[c] = m.typical;
        measured.uniform = measured.uniform && m.strays <= MaxStrayShare * m.count;
    }
    return measured;
}

// The levels and matrices the picture leaves open, the usual choice for its model first.
std::vector<Interpretation> InterpretationsOf(const Picture &picture)
{
    const bool ycbcr = IsYCbCr(picture);
    std::vector<bool> ranges;
    if (picture.range == Range::Unknown)
        ranges = ycbcr ? std::vector<bool>{true, false} : std::vector<bool>{false, true};
    else
        ranges = {picture.range == Range::Limited};
    std::vector<Matrix> matrices = {Matrix::Unknown};
    if (ycbcr)
        matrices = picture.matrix == Matrix::Unknown ? std::vector<Matrix>{Matrix::Bt709, Matrix::Bt601}
                                                     : std::vector<Matrix>{picture.matrix};
    std::vector<Interpretation> interpretations;
    for (bool limitedRange : ranges)
        for (Matrix matrix : matrices)
            interpretations.push_back({limitedRange, matrix});
    return interpretations;
}

// What the fit works on: the rows measured between the bars, normalised one way.
struct Rows {
    const Picture &picture;
    Span span;
    const std::vector<MeasuredRow> &measured;
    std::vector<Triple> normalised;
    Interpretation interpretation;
};

Rows Normalised(const Picture &picture, Span span, const std::vector<MeasuredRow> &measured,
                Interpretation interpretation)
{
    Rows rows{picture, span, measured, {}, interpretation};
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

// The centres of the rows brighter than both neighbours (a run of equal rows counts as
// one), in picture rows; rows that are not one colour break the runs.
std::vector<double> PeakCentres(const Rows &rows)
{
    const int count = static_cast<int>(rows.measured.size());
    std::vector<double> luma(count);
    for (int row = 0; row < count; ++row)
        luma[row] = rows.measured[row].uniform ? LumaOf(rows, row) : -1;
    std::vector<double> centres;
    for (int a = 0; a < count;) {
        int b = a;
        while (b + 1 < count && luma[b + 1] == luma[a])
            ++b;
        const bool rises = a == 0 || luma[a - 1] < luma[a], falls = b == count - 1 || luma[b + 1] < luma[a];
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
std::vector<Placement> RoughPlacements(const std::vector<double> &peaks, int rows)
{
    constexpr int Peaks = 7;
    std::vector<Placement> placements;
    for (std::size_t first = 0; first + Peaks <= peaks.size(); ++first) {
        const double gap = (peaks[first + Peaks - 1] - peaks[first]) / (Peaks - 1);
        bool even = true;
        for (int i = 1; i < Peaks && even; ++i)
            even = std::fabs(peaks[first + i] - peaks[first + i - 1] - gap) <= MaxGapDeviation * gap;
        const double pitch = gap / 2, top = peaks[first] - pitch / 2;
        const bool fits = top + BandRows * pitch <= rows + pitch / 2;
        if (even && fits && pitch >= MinPitch * (1 - RoughPitchSlack) && pitch <= MaxPitch)
            placements.push_back({top, pitch});
    }
    return placements;
}

struct Fit {
    double worst = Infinity;   // the farthest row from what the scaler would have drawn
    double total = Infinity;   // the rows' squared distances on average
    std::array<int, BandRows> clearestRow{};   // the picture row most of each code row
    bool everyRowSeen = false;
};

// The chroma drawn for the row pair that shares one chroma sample (4:2:0).
struct PairChroma {
    double cb, cr;
    double unknownWeight;   // what the unknown picture below the band may have added
};

// How far measured row `row` lies from `drawn`, beyond what the unknown picture below the
// band could have added, in units of the tolerances (1: at the edge of a fit).
double Distance(const Rows &rows, int row, const DrawnRow &drawn, const Triple &drawnYCbCr, const PairChroma *pair)
{
    const Triple &m = rows.normalised[row];
    auto beyond = [&](double distance, double unknownWeight, double tolerance) {
        return std::max(0.0, distance - unknownWeight) / tolerance;
    };
    if (!IsYCbCr(rows.picture)) {
        double distance = 0;
        for (int c = 0; c < 3; ++c)
            distance = std::max(distance, std::fabs(m[c] - drawn.rgb[c]));
        return beyond(distance, drawn.unknownWeight, RgbTolerance);
    }
    double cb = drawnYCbCr[1], cr = drawnYCbCr[2], chromaUnknown = drawn.unknownWeight;
    if (pair != nullptr) {
        const double square = pair->cb * pair->cb + pair->cr * pair->cr;
        const double gain =
            square > 0 ? std::clamp((m[1] * pair->cb + m[2] * pair->cr) / square, MinPairGain, MaxPairGain) : 1;
        cb = gain * pair->cb;
        cr = gain * pair->cr;
        chromaUnknown = std::max(chromaUnknown, pair->unknownWeight);
    }
    return std::max(beyond(std::fabs(m[0] - drawnYCbCr[0]), drawn.unknownWeight, LumaTolerance),
                    beyond(std::hypot(m[1] - cb, m[2] - cr), chromaUnknown, ChromaTolerance));
}

// A fit whose worst row lies beyond this many tolerances is far off whatever the other
// rows show, and is left unfinished: its worst then is only a floor, its total infinite.
constexpr double FarOff = 4;

// The rows a fit compares, drawn, with the chroma of the pairs around them. Below the band
// the chroma is the picture's own, as measured.
struct DrawnRows {
    int from;
    std::vector<DrawnRow> rows;
    std::vector<Triple> ycbcr;
    std::vector<double> chromaUnknown;   // what the unknown picture below may add to the chroma

    const DrawnRow &Row(int row) const { return rows[row - from]; }
    const Triple &YCbCr(int row) const { return ycbcr[row - from]; }
};

PairChroma PairChromaOf(const DrawnRows &drawn, int row, Kernel filter)
{
    const double centre = (row & ~1) + 0.5;   // between the pair's two rows
    PairChroma pair{0, 0, 0};
    double sum = 0;
    for (int y = (row & ~1) - ChromaReach + 1; y <= (row & ~1) + ChromaReach; ++y) {
        const double weight = KernelWeight(filter, (y - centre) / 2);
        sum += weight;
        pair.cb += weight * drawn.YCbCr(y)[1];
        pair.cr += weight * drawn.YCbCr(y)[2];
        pair.unknownWeight += std::fabs(weight) * drawn.chromaUnknown[y - drawn.from];
    }
    return {pair.cb / sum, pair.cr / sum, pair.unknownWeight / sum};
}

Fit FitOf(const Rows &rows, const std::array<int, BandRows> &codeRows, Placement placement, Kernel kernel)
{
    const int count = static_cast<int>(rows.measured.size());
    if (placement.top + BandRows * placement.pitch > count + 0.5 || placement.pitch < MinPitch)
        return Fit{};
    const AboveBand above = placement.top < 0.5 ? AboveBand::FirstRow : AboveBand::Black;
    const double reach = (KernelReach(kernel, placement.pitch) + 0.5) * placement.pitch;
    // From a clean row of the bar above (where there is one) to the last row centred in the band.
    const int first = std::max(0, static_cast<int>(std::floor(placement.top - reach)) - 1);
    const int last =
        std::min(count - 1, static_cast<int>(std::floor(placement.top + BandRows * placement.pitch - 0.5)));
    const bool pairs = IsYCbCr(rows.picture) && rows.picture.chromaShiftY == 1;
    const int filters = pairs ? ChromaFilterCount : 1;

    // Rows past the picture's edges repeat its edge rows, as scalers take them.
    DrawnRows drawn{first - (pairs ? ChromaReach : 0), {}, {}, {}};
    for (int row = drawn.from; row <= last + (pairs ? ChromaReach : 0); ++row) {
        const int inPicture = std::clamp(row, 0, count - 1);
        drawn.rows.push_back(DrawRow(codeRows, placement, kernel, above, inPicture));
        drawn.ycbcr.push_back(RgbToYCbCr(drawn.rows.back().rgb, rows.interpretation.matrix));
        drawn.chromaUnknown.push_back(drawn.rows.back().unknownWeight);
        if (row > last) {
            drawn.ycbcr.back()[1] = rows.normalised[inPicture][1];
            drawn.ycbcr.back()[2] = rows.normalised[inPicture][2];
            drawn.chromaUnknown.back() = 0;
        }
    }

    Fit fits[ChromaFilterCount];
    for (int f = 0; f < filters; ++f)
        fits[f].worst = fits[f].total = 0;
    std::array<double, BandRows> clearest{};
    std::array<int, BandRows> clearestRow{};
    int compared = 0;
    for (int row = first; row <= last; ++row) {
        const DrawnRow &drawnRow = drawn.Row(row);
        // A row that takes in the picture below the band need not be one colour.
        if (!rows.measured[row].uniform && drawnRow.unknownWeight > 0)
            continue;
        double nearest = Infinity;
        for (int f = 0; f < filters; ++f) {
            const PairChroma pair = pairs ? PairChromaOf(drawn, row, ChromaFilters[f]) : PairChroma{};
            const double distance = rows.measured[row].uniform
                                        ? Distance(rows, row, drawnRow, drawn.YCbCr(row), pairs ? &pair : nullptr)
                                        : Infinity;
            fits[f].worst = std::max(fits[f].worst, distance);
            fits[f].total += distance * distance;
            nearest = std::min(nearest, fits[f].worst);
        }
        ++compared;
        if (nearest > FarOff)
            return Fit{nearest, Infinity, {}, false};
        for (int k = 0; k < BandRows; ++k)
            if (drawnRow.weights[k] > clearest[k]) {
                clearest[k] = drawnRow.weights[k];
                clearestRow[k] = row;
            }
    }
    if (compared == 0)
        return Fit{};
    Fit fit = fits[0];
    for (int f = 1; f < filters; ++f)
        if (fits[f].worst < fit.worst || (fits[f].worst == fit.worst && fits[f].total < fit.total))
            fit = fits[f];
    fit.total /= compared;
    fit.clearestRow = clearestRow;
    fit.everyRowSeen = std::all_of(clearest.begin(), clearest.end(), [](double share) { return share >= MinRowShare; });
    return fit;
}

bool Better(const Fit &a, const Fit &b)
{
    return a.worst < b.worst || (a.worst == b.worst && a.total < b.total);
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
                                      best.placement.pitch * (1 + 0.0025 * k)};
            const Fit fit = FitOf(rows, CodeRows(best.code), placement, best.kernel);
            if (fit.everyRowSeen && fit.worst <= best.fit.worst + AsWell) {
                top += placement.top;
                pitch += placement.pitch;
                ++count;
            }
        }
    return {top / count, pitch / count};
}

// The best fit of every code about `rough`: the pitch and top roughly with one kernel
// (unless `rough` is where a code was read before), then finely with each; the best
// code's margin against the nearest fit of any other.
Found Refine(const Rows &rows, Placement rough, bool readBefore)
{
    Found best;
    double nearestOther[3] = {Infinity, Infinity, Infinity};
    const Code codes[3] = {Code::Start, Code::Interlace, Code::Stop};
    for (int c = 0; c < 3; ++c) {
        const Placement centre = readBefore ? rough : RoughFit(rows, codes[c], rough);
        for (Kernel kernel : AllKernels)
            for (int j = -2; j <= 2; ++j)
                for (int k = -2; k <= 2; ++k) {
                    const Placement placement{centre.top + j * 0.04 * centre.pitch, centre.pitch * (1 + 0.004 * k)};
                    const Fit fit = FitOf(rows, CodeRows(codes[c]), placement, kernel);
                    nearestOther[c] = std::min(nearestOther[c], fit.worst);
                    if (fit.everyRowSeen && Better(fit, best.fit))
                        best = {codes[c], placement, kernel, fit, 0};
                }
    }
    if (best.code == Code::None)
        return best;
    best.placement = MiddleOfBest(rows, best);
    double other = Infinity;
    for (int c = 0; c < 3; ++c)
        if (codes[c] != best.code)
            other = std::min(other, nearestOther[c]);
    best.margin = other > 0 ? 1 - best.fit.worst / other : 0;
    return best;
}

bool Clear(const Found &found)
{
    return found.code != Code::None && found.fit.worst <= 1 && found.margin >= MinFitMargin;
}

// Whether columns [from, to) of `row` are one dark colour, as a bar is.
bool IsBar(const Rows &rows, int from, int to, int row)
{
    if (to <= from)
        return true;
    const MeasuredRow bar = MeasureRow(rows.picture, {from, to}, row);
    const Triple v = Normalise(bar.values, rows.picture.model, rows.picture.depth, rows.interpretation.limitedRange);
    const double level = IsYCbCr(rows.picture) ? std::max({v[0], std::fabs(v[1]), std::fabs(v[2])})
                                               : std::max({v[0], v[1], v[2]});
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

// The code that the rows between `content`'s bars fit clearly and alone, about `known` or
// else about every train of peaks they show; `reading` as it is where none does.
BandReading ReadBetween(const Picture &picture, Span content, std::optional<Placement> known, BandReading reading)
{
    // Scalers ring at the bars' edges: the rows are measured a little inside them.
    const int inset = 2 + (content.right - content.left) / 64;
    const Span span{content.left + (content.left > 0 ? inset : 0),
                    content.right - (content.right < picture.width ? inset : 0)};
    std::vector<MeasuredRow> measured;
    measured.reserve(static_cast<std::size_t>(picture.rows));
    for (int row = 0; row < picture.rows; ++row)
        measured.push_back(MeasureRow(picture, span, row));

    const std::vector<Interpretation> interpretations = InterpretationsOf(picture);
    const std::vector<Placement> roughs =
        known ? std::vector<Placement>{*known}
              : RoughPlacements(PeakCentres(Normalised(picture, content, measured, interpretations[0])), picture.rows);
    std::optional<Found> chosen;
    std::optional<Rows> chosenRows;
    for (Placement rough : roughs)
        for (Interpretation interpretation : interpretations) {
            Rows rows = Normalised(picture, content, measured, interpretation);
            const Found found = Refine(rows, rough, known.has_value());
            if (!Clear(found) || !BarsBeside(rows, found, inset))
                continue;
            if (chosen && chosen->code != found.code)
                return reading;   // two codes fit in two places: neither can be vouched for
            if (!chosen || Better(found.fit, chosen->fit)) {
                chosen = found;
                chosenRows.emplace(std::move(rows));
            }
        }
    if (chosen)
        Report(*chosenRows, *chosen, reading);
    return reading;
}

}  // namespace

BandReading ReadBandByGeometry(const Picture &picture, BandReading reading)
{
    if (picture.rows < BandRows)
        return reading;
    const std::optional<Span> content = ContentSpan(picture);
    return content ? ReadBetween(picture, *content, std::nullopt, std::move(reading)) : reading;
}

BandReading ReadBandAt(const Picture &picture, const BandGeometry &geometry, BandReading reading)
{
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
    return ReadBetween(near, {geometry.left, right}, Placement{geometry.top, geometry.pitch}, std::move(reading));
}

}  // namespace band
