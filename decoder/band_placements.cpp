#include "band_placements.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace band::search {
namespace {

// Rows this near in luma are one level, as lossy coding leaves a row drawn over several.
constexpr double PeakFlatness = 0.02;
// Peaks place the band only roughly: a pitch this much short of the least may still fit.
constexpr double RoughPitchSlack = 0.05;
// The band's coloured rows 0, 2, .. 12 are taken as a train of peaks spaced alike within this share.
constexpr double MaxGapDeviation = 0.3;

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

}  // namespace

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
            bool even = true;
            for (int i = 1; i < Peaks && even; ++i)
                even = std::fabs(train.peaks[i] - train.peaks[i - 1] - gap) <= MaxGapDeviation * gap;
            const double pitch = gap / 2, top = train.peaks[0] - pitch / 2;
            const bool fits = top + BandRows * pitch <= rows + pitch / 2;
            if (even && fits && pitch >= MinPitch * (1 - RoughPitchSlack) && pitch <= MaxPitch) {
                train.rough = {top, pitch};
                placements.push_back(train);
                break;
            }
        }
    }
    return placements;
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

}  // namespace band::search
