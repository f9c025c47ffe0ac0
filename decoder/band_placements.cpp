#include "band_placements.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "palette.h"

namespace band::search {
namespace {

// Rows this near in luma are one level, as lossy coding leaves a row drawn over several.
constexpr double PeakFlatness = 0.02;
// Peaks place the band only roughly: a pitch this much short of one row a code row may
// still fit. Below one row a code row the peaks merge: the rows' luma places the band there.
constexpr double RoughPitchSlack = 0.05;
// The band's coloured rows 0, 2, .. 12 are taken as a train of peaks spaced alike within this share.
constexpr double MaxGapDeviation = 0.3;
// A band standing one row a code row below a bar steps up from it: the row above its first
// is at most this share of its luma (a linear lowpass leaves a half).
constexpr double MaxStandingStepShare = 0.75;
// The band's rows 0-13 as the nearest shrinking kernel draws them lie this near the rows'
// luma (root mean square, 0-1) at the nearest placement: lossless 0.001-0.022 (lanczos the
// farthest, whose taps FFmpeg cuts at the picture's top rather than repeat its edge row),
// through x264 at crf 23 up to 0.03 (a lone frame at preset medium), MJPEG at q 5 0.005.
// Rows that hold no band lie farther: a sky's smooth gradient 0.067, waves 0.25.
constexpr double MaxShrunkLumaRms = 0.04;
// Scanned coarsely, bilinear's nearest lies within 0.05 of any kernel's band (area averaging
// at 0.75 rows a code row the farthest), within 0.035 of one coded lossily by bilinear or
// bicubic; rows farther from it than this are not scanned with the other kernels (a train
// of coloured stripes 0.09 to 0.47 off).
constexpr double MaxCoarseLumaRms = 0.1;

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

// Whether `count` peaks are spaced alike, as a band's coloured rows are: each gap within
// MaxGapDeviation of their mean.
bool EvenlySpaced(const double *peaks, int count)
{
    const double gap = (peaks[count - 1] - peaks[0]) / (count - 1);
    for (int i = 1; i < count; ++i)
        if (std::fabs(peaks[i] - peaks[i - 1] - gap) > MaxGapDeviation * gap)
            return false;
    return true;
}

// Whether a band placed at `top` and `pitch` fits within a picture `rows` rows tall, as far
// as peaks place it.
bool FitsWithin(double top, double pitch, int rows)
{
    return top + BandRows * pitch <= rows + pitch / 2;
}

// Whether row `row` is red, as the band's first coloured rows are in every code, however
// a scaler blended it with the black rows beside it.
bool Reddish(const Rows &rows, int row)
{
    constexpr double MinRed = 0.2, MostOtherShare = 0.5;
    const Triple &v = rows.normalised[row];
    const Triple rgb = IsYCbCr(rows.picture) ? YCbCrToRgb(v, rows.interpretation.matrix) : v;
    return rgb[0] >= MinRed && rgb[1] <= MostOtherShare * rgb[0] && rgb[2] <= MostOtherShare * rgb[0];
}

// How far the rows' luma lies from the band's rows 0-13 (alike in every code) as `kernel`
// draws them at `placement`: root mean square over the rows that take in no more than a
// tenth of the code's own rows 14 and 15 or of the picture below, the band's luma as BT.601
// or BT.709 gives it, whichever lies nearer, at levels read rightly or as the other range
// (a gain and an offset fitted within what reading one range as the other makes: 0.86 to
// 1.16 and -0.07 to 0.06); infinite over fewer than MinShrunkRows such rows.
double ShrunkLumaDistance(const Rows &rows, Placement placement, Kernel kernel)
{
    constexpr int MinShrunkRows = 6;
    constexpr double MostOfOthers = 0.1, MinGain = 0.8, MaxGain = 1.25, MostOffset = 0.1;
    constexpr Matrix Matrices[] = {Matrix::Bt601, Matrix::Bt709};
    const AboveBand above = placement.top < 0.5 ? AboveBand::FirstRow : AboveBand::Black;
    const int first = std::max(0, static_cast<int>(std::floor(placement.top)));
    const int last = std::min(static_cast<int>(rows.normalised.size()),
                              static_cast<int>(std::floor(placement.top + BandRows * placement.pitch))) -
        1;
    // Sums over the rows of the drawn luma y and the measured l, by matrix.
    struct Sums {
        double y = 0, yy = 0, l = 0, ly = 0, ll = 0;
    } sums[2];
    int count = 0;
    for (int row = first; row <= last; ++row) {
        const DrawnRow drawn = DrawRow(ColoursOf(Code::Start), placement, kernel, above, row);
        if (std::fabs(drawn.weights[BandRows - 2]) + std::fabs(drawn.weights[BandRows - 1]) + drawn.unknownWeight >
            MostOfOthers)
            continue;
        const double l = LumaOf(rows, row);
        for (int m = 0; m < 2; ++m) {
            const double y = RgbToYCbCr(drawn.unclipped, Matrices[m])[0];
            sums[m].y += y;
            sums[m].yy += y * y;
            sums[m].l += l;
            sums[m].ly += l * y;
            sums[m].ll += l * l;
        }
        ++count;
    }
    if (count < MinShrunkRows)
        return Infinity;
    double nearest = Infinity;
    for (const Sums &sum : sums) {
        const double n = count, sxx = sum.yy - sum.y * sum.y / n, sxy = sum.ly - sum.l * sum.y / n;
        const double gain = std::clamp(sxx > 0 ? sxy / sxx : 1.0, MinGain, MaxGain);
        const double offset = std::clamp((sum.l - gain * sum.y) / n, -MostOffset, MostOffset);
        const double squares = sum.ll - 2 * offset * sum.l - 2 * gain * sum.ly + n * offset * offset +
            2 * gain * offset * sum.y + gain * gain * sum.yy;
        nearest = std::min(nearest, std::sqrt(std::max(0.0, squares) / n));
    }
    return nearest;
}

}  // namespace

Placement Placed(const double *peaks, int count, int rows)
{
    auto inside = [&](int i) { return peaks[i] > 1 && peaks[i] < rows - 1; };
    int insideCount = 0;
    for (int i = 0; i < count; ++i)
        insideCount += inside(i);
    LineThroughRows line;
    for (int i = 0; i < count; ++i)
        if (insideCount < 2 || inside(i))
            line.Add(2 * i + 0.5, peaks[i]);
    return line.Line();
}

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

std::vector<Train> RoughPlacements(const std::vector<double> &peaks, int rows)
{
    constexpr int Peaks = TrainPeaks;
    std::vector<Train> placements;
    for (std::size_t first = 0; first + Peaks <= peaks.size(); ++first) {
        // Coding noise may raise a dark row between two of the band's coloured rows into a
        // peak of its own: where the peaks from `first` on are not a train, one of the next
        // ones may be passed over (0: none is).
        for (int skipped = 0; skipped < Peaks && first + Peaks + (skipped > 0) <= peaks.size(); ++skipped) {
            Train train{};
            for (int i = 0; i < Peaks; ++i)
                train.peaks[i] = peaks[first + i + (skipped > 0 && i >= skipped)];
            const double gap = (train.peaks[Peaks - 1] - train.peaks[0]) / (Peaks - 1);
            const bool even = EvenlySpaced(train.peaks.data(), Peaks);
            const double pitch = gap / 2, top = train.peaks[0] - pitch / 2;
            if (even && FitsWithin(top, pitch, rows) && pitch >= 1 - RoughPitchSlack && pitch <= MaxPitch) {
                train.rough = {top, pitch};
                placements.push_back(train);
                break;
            }
        }
    }
    return placements;
}

std::optional<Placement> CutOffPlacement(const Rows &rows, const std::vector<double> &peaks)
{
    // A band has 8 coloured rows at most (rows 0, 2, .. 14); its first 4 are red in every code.
    constexpr int MinPeaks = 4, MostPeaks = 8, RedPeaks = 4;
    const int count = static_cast<int>(peaks.size()), picture = static_cast<int>(rows.measured.size());
    for (int first = std::max(0, count - MostPeaks); first + MinPeaks <= count; ++first) {
        const int peaksSeen = count - first;
        if (!EvenlySpaced(&peaks[first], peaksSeen))
            continue;
        // Where the train of the first 7 shows, its edges place the band more finely.
        Placement placed = Placed(&peaks[first], peaksSeen, picture);
        if (peaksSeen >= TrainPeaks) {
            Train train{placed, {}};
            std::copy(&peaks[first], &peaks[first] + TrainPeaks, train.peaks.begin());
            placed = SharpPlacement(rows, train).value_or(placed);
        }
        const double top = placed.top, pitch = placed.pitch;
        if (FitsWithin(top, pitch, picture) || top < -pitch / 2 || pitch < 1 - RoughPitchSlack || pitch > MaxPitch)
            continue;
        bool red = true;
        for (int i = 0; i < std::min(RedPeaks, peaksSeen) && red; ++i)
            red = Reddish(rows, std::clamp(static_cast<int>(peaks[first + i]), 0, picture - 1));
        if (red)
            return Placement{top, pitch};
    }
    return std::nullopt;
}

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

bool StepsUp(const Rows &rows, int top)
{
    return LumaOf(rows, top) >= MinPeakLuma &&
        (top == 0 || LumaOf(rows, top - 1) <= MaxStandingStepShare * LumaOf(rows, top));
}

std::optional<Placement> ShrunkPlacement(const Rows &rows, int start)
{
    Placement nearest{};
    double distance = Infinity;
    // Tops `topStep` apart from `fromTop`, pitches `pitchStep` apart from `fromPitch`, up to
    // the ends given: the nearest, drawn by `kernel`.
    auto scan = [&](Kernel kernel, double fromTop, double toTop, double topStep, double fromPitch, double toPitch,
                    double pitchStep) {
        Placement best{};
        double bestDistance = Infinity;
        for (int j = 0; fromTop + j * topStep <= toTop; ++j)
            for (int k = 0; fromPitch + k * pitchStep <= toPitch; ++k) {
                const Placement placement{fromTop + j * topStep, fromPitch + k * pitchStep};
                const double off = ShrunkLumaDistance(rows, placement, kernel);
                if (off < bestDistance) {
                    bestDistance = off;
                    best = placement;
                }
            }
        return std::pair{best, bestDistance};
    };
    // Coarsely, a tenth of a row and a fiftieth of a row a code row apart (at the picture's
    // top, its own top among them); then finely about the nearest, as finely as a fit about a
    // placement refines.
    constexpr double CoarseTop = 0.1, CoarsePitch = 0.02, FineTop = 0.02, FinePitch = 0.004;
    // Within 2% of one row a code row, a band is for the fits about a band standing at one row
    // a code row to place.
    constexpr double MaxShrunkPitch = 0.98;
    const double fromTop = start == 0 ? -0.2 : start - 1.0, toTop = start == 0 ? 0.1 : start + 0.5;
    for (Kernel kernel : ShrinkingKernels) {
        const auto [coarse, coarseOff] = scan(kernel, fromTop, toTop, CoarseTop, MinPitch, MaxShrunkPitch, CoarsePitch);
        // Rows far from the band as bilinear draws it are not scanned with the other kernels.
        if (kernel == ShrinkingKernels[0] && coarseOff > MaxCoarseLumaRms)
            return std::nullopt;
        const auto [fine, off] = scan(kernel, coarse.top - 3 * FineTop, coarse.top + 3 * FineTop, FineTop,
                                      std::max(MinPitch, coarse.pitch - CoarsePitch),
                                      std::min(MaxShrunkPitch, coarse.pitch + CoarsePitch), FinePitch);
        if (off < distance) {
            distance = off;
            nearest = fine;
        }
    }
    if (distance > MaxShrunkLumaRms)
        return std::nullopt;
    return nearest;
}

}  // namespace band::search
