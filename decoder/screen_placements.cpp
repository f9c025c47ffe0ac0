#include "screen_placements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "band_placements.h"
#include "palette.h"

namespace band::search {
namespace {

// Each edge lies within a picture row of the even line through them all, and within half a
// code row, with what measuring it from blended rows may be off: between two scalers the
// edges moved up to a row either way (rows of 2 and 5 between rows of 3), no farther, so
// that a band missing a row, or with a row twice as tall, does not pass for one drawn unevenly.
constexpr double MaxEdgeShift = 1, EdgeSlack = 0.15;
// A screen row is half a picture row to three (2160 rows captured at 1080, 360 at 1080).
constexpr double MinScreenPitch = 0.5, MaxScreenPitch = 3;
// Where a filtered host's screen rows drift less than this many rows against the picture's
// over the band, one scaler drew it, as the even fits do: the capture's sampling there would
// only free a row or two to lie elsewhere.
constexpr double MinDrift = 1;
// Blended rows place an edge to a few hundredths: measured edges lie this near the screen's rows.
constexpr double LatticeSlack = 0.12;
// The screen's pitch is searched in steps this fine: a capture's nearest-neighbour sampling
// of a filtered band's last rows moves by a row within a few thousandths; a filtered
// capture's drawing changes little within a hundredth, and is refined in FineSteps steps
// either way, a tenth of the search's each.
constexpr double ScreenPitchStep = 0.0005, FilteredCaptureStep = 0.02;
constexpr int FineSteps = 10;
// With a filtered capture, whose screen pitch trades off against the mean pitch, the two are
// searched together, the mean pitch in steps this coarse, this many either way about the
// even fit's (which may lie 0.6% off a smooth band's).
constexpr int CoarsePitchSteps = 4;
constexpr double CoarsePitchStep = 0.003;
// Then the mean pitch is searched in steps of a thousandth about the best, this many either
// way, and refined with the screen's this many: the profile's last rows move by a tenth of
// a row for 0.3%.
constexpr int PitchSearchSteps = 12, PitchSteps = 3;
constexpr double PitchStep = 0.001;
// A coloured row's brightest luma, as a share of its colour's (blurred, it falls short; coded
// lossily, it may ring a little past).
constexpr double MinLevelShare = 0.5, MaxLevelShare = 1.15, LevelSlack = 0.05;
// A band whose luma lies farther than this from the two scalers' drawing is not theirs:
// twice the fit's luma tolerance, as the fit itself decides.
constexpr double ScanBound = 0.15;
// A followed geometry's filtered screen is searched again only this share either way of its pitch.
constexpr double FoundScreenSlack = 0.02;
// A placement given within this share of the edges' line is the band's (a smooth band's
// edges lie a fifth of a row or so off their line).
constexpr double NearLine = 0.01;
// The capture's kernels the screen's pitch is searched with.
constexpr Kernel Captures[] = {Kernel::Nearest, Kernel::Bilinear, Kernel::Bicubic};

double DrawnLuma(const Rows &rows, const Triple &rgb)
{
    return RgbToYCbCr(rgb, IsYCbCr(rows.picture) ? rows.interpretation.matrix : Matrix::Bt709)[0];
}

// The brightest (or darkest) luma of the rows centred in [from, to]; the row nearest its
// middle where none is.
double Extreme(const Rows &rows, double from, double to, bool brightest)
{
    const int count = static_cast<int>(rows.measured.size());
    int first = std::max(0, static_cast<int>(std::ceil(from - 0.5)));
    int last = std::min(count - 1, static_cast<int>(std::floor(to - 0.5)));
    if (first > last)
        first = last = std::clamp(static_cast<int>((from + to) / 2), 0, count - 1);
    double level = LumaOf(rows, first);
    for (int row = first + 1; row <= last; ++row)
        level = brightest ? std::max(level, LumaOf(rows, row)) : std::min(level, LumaOf(rows, row));
    return level;
}

// Where the luma crosses half way from `from` (the level above an edge) to `to` (below it),
// nearest `at` and within `reach` of it; none where it does not.
std::optional<double> Crossing(const Rows &rows, double at, double reach, double from, double to)
{
    const int count = static_cast<int>(rows.measured.size());
    const double half = (from + to) / 2;
    std::optional<double> nearest;
    const int first = std::max(0, static_cast<int>(std::floor(at - reach - 0.5)));
    const int last = std::min(count - 2, static_cast<int>(std::ceil(at + reach - 0.5)));
    for (int row = first; row <= last; ++row) {
        const double a = LumaOf(rows, row) - half, b = LumaOf(rows, row + 1) - half;
        if (from > to ? !(a >= 0 && b < 0) : !(a <= 0 && b > 0))
            continue;
        const double edge = row + 0.5 + a / (a - b);
        if (std::fabs(edge - at) <= reach && (!nearest || std::fabs(edge - at) < std::fabs(*nearest - at)))
            nearest = edge;
    }
    return nearest;
}

// The code rows' edges as the picture shows them about `even`: edge k where code rows k - 1
// and k differ in luma (edge 0 below a bar, edge 16 above a picture that differs from the
// band's black foot), none where they do not. Rows 0-13 alternate coloured and black in
// every code: each of their edges must show, or the rows are no band. An edge lies where
// the luma crosses half way between the levels its rows reach; or, with `ownColours`, half
// way between their own colours (a capture that blurs a code row one screen row tall
// short of its colour moves the first), where the luma crosses there.
std::optional<std::array<std::optional<double>, BandRows + 1>> MeasuredEdges(const Rows &rows, Placement even,
                                                                             bool ownColours)
{
    const int count = static_cast<int>(rows.measured.size());
    const double reach = MaxEdgeShift + EdgeSlack + 0.5;
    // Code row k's level, as the picture shows it and as its colour is, and the picture's below the band.
    std::array<double, BandRows + 1> shown{}, own{};
    for (int k = 0; k < BandRows; ++k) {
        const double from = even.top + k * even.pitch - 0.5, to = even.top + (k + 1) * even.pitch + 0.5;
        // Row 14 is coloured or black as the code is, its colour taken as shown; row 15 is black.
        const bool coloured = k % 2 == 0 && (k < BandRows - 2 || Extreme(rows, from, to, true) >= MinPeakLuma);
        shown[k] = Extreme(rows, from, to, coloured);
        own[k] = k == BandRows - 2 ? shown[k] : DrawnLuma(rows, ColoursOf(Code::Start)[static_cast<std::size_t>(k)]);
        // Rows 0-12 are red, green or yellow as every code's are: blurred, but not brighter nor
        // much dimmer (a cheap test that leaves most wrong placements of a train unfitted).
        if (k % 2 == 0 && k < BandRows - 2 &&
            (shown[k] < MinLevelShare * own[k] || shown[k] > MaxLevelShare * own[k] + LevelSlack))
            return std::nullopt;
    }
    const int below = static_cast<int>(std::floor(even.top + BandRows * even.pitch + reach));
    shown[BandRows] = own[BandRows] = below < count ? LumaOf(rows, below) : shown[BandRows - 1];
    const int bar = static_cast<int>(std::floor(even.top - reach));
    const double barLevel = bar >= 0 ? LumaOf(rows, bar) : shown[0];
    std::array<std::optional<double>, BandRows + 1> edges;
    for (int k = 0; k <= BandRows; ++k) {
        const double from = k == 0 ? barLevel : shown[k - 1], to = shown[k];
        const bool shows = std::fabs(from - to) >= MinPeakLuma;
        const double at = even.top + k * even.pitch;
        if (shows && ownColours && k > 0)
            edges[k] = Crossing(rows, at, reach, own[k - 1], own[k]);
        if (shows && !edges[k])
            edges[k] = Crossing(rows, at, reach, from, to);
        const bool mustShow = (k >= 1 && k <= BandRows - 3) || (k == 0 && even.top >= 0.5) ||
            (shows && k >= BandRows - 2 && k < BandRows);
        if (mustShow && !edges[k])
            return std::nullopt;
    }
    return edges;
}

// The widest screen pitch, from `widest` down, whose rows every edge lies on: the middle of
// the first run of such pitches.
std::optional<double> ScreenPitchOf(const std::vector<double> &edges, double widest)
{
    std::optional<double> high, low;
    const int steps = static_cast<int>((widest - MinScreenPitch) / ScreenPitchStep);
    for (int i = 0; i <= steps; ++i) {
        const double pitch = widest - i * ScreenPitchStep;
        const bool onRows = std::all_of(edges.begin(), edges.end(), [&](double edge) {
            return std::fabs(edge - pitch * std::round(edge / pitch)) <= LatticeSlack;
        });
        if (onRows) {
            high = high ? high : pitch;
            low = pitch;
        } else if (high) {
            break;
        }
    }
    return high ? std::optional<double>((*high + *low) / 2) : std::nullopt;
}

// The code rows' edges that the picture shows, and the even line through them.
struct ShownEdges {
    std::array<std::optional<double>, BandRows + 1> edges;
    Placement line;
};

// The edges shown about `even` (between their own colours or not, as MeasuredEdges), measured
// twice: about `even`, then about the line through them, least squares; each within
// MaxEdgeShift of that line. None where they are not.
std::optional<ShownEdges> EdgesAbout(const Rows &rows, Placement even, bool ownColours)
{
    ShownEdges shown{{}, even};
    for (int pass = 0; pass < 2; ++pass) {
        const auto measured = MeasuredEdges(rows, shown.line, ownColours);
        if (!measured)
            return std::nullopt;
        shown.edges = *measured;
        LineThroughRows line;
        for (int k = 0; k <= BandRows; ++k)
            if (shown.edges[k])
                line.Add(k, *shown.edges[k]);
        shown.line = line.Line();
    }
    if (shown.line.pitch < MinPitch)
        return std::nullopt;
    const double shift = std::min(MaxEdgeShift, shown.line.pitch / 2) + EdgeSlack;
    for (int k = 0; k <= BandRows; ++k)
        if (shown.edges[k] && std::fabs(*shown.edges[k] - (shown.line.top + k * shown.line.pitch)) > shift)
            return std::nullopt;
    return shown;
}

// A sharp host's band: its edges as shown, on the rows of the widest screen they all lie
// on; edges that do not show, on the line through those that do.
std::optional<Placement> SharpScreen(const ShownEdges &shown)
{
    const Placement &line = shown.line;
    std::vector<double> edges;
    for (const std::optional<double> &edge : shown.edges)
        if (edge)
            edges.push_back(*edge);
    const std::optional<double> screenPitch = ScreenPitchOf(edges, std::min(MaxScreenPitch, line.pitch));
    if (!screenPitch)
        return std::nullopt;
    ScreenRows screen{*screenPitch, Kernel::Nearest, {}};
    for (int k = 0; k <= BandRows; ++k) {
        // A band at the picture's top starts at the screen's.
        const double edge = k == 0 && line.top < 0.5 ? 0 : shown.edges[k] ? *shown.edges[k] : line.top + k * line.pitch;
        screen.firstRows[k] = static_cast<std::int16_t>(std::lround(edge / *screenPitch));
        if (k > 0 && screen.firstRows[k] <= screen.firstRows[k - 1])
            return std::nullopt;
    }
    const double top = screen.firstRows[0] * *screenPitch;
    return Placement{top, (screen.firstRows[BandRows] * *screenPitch - top) / BandRows, false, screen};
}

// The luma a filtered host's stretch leaves along each code's rows, tabulated finely from a
// code row above the band, in code rows; and where the codes' rows first differ.
class HostProfile {
public:
    HostProfile(const Rows &rows, Kernel host, AboveBand above) : alike_(BandRows - 2 - KernelReach(host, 1) + 0.5)
    {
        const Placement fine{Above * Steps, Steps};
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < Size; ++i)
                luma_[c][i] = DrawnLuma(rows, DrawRow(ColoursOf(AllCodes[c]), fine, host, above, i).rgb);
    }

    // Code `c`'s at `at` code rows below the band's top edge.
    double At(int c, double at) const
    {
        const double index = std::clamp((at + Above) * Steps - 0.5, 0.0, Size - 1.0);
        const int i = std::min(static_cast<int>(index), Size - 2);
        return luma_[c][i] + (index - i) * (luma_[c][i + 1] - luma_[c][i]);
    }

    // Whether every code's is alike at `at` code rows below the band's top edge and above.
    bool Alike(double at) const { return at <= alike_; }

private:
    static constexpr int Above = 1, Steps = 32, Size = (Above + BandRows) * Steps;
    double alike_;
    std::array<std::array<double, Size>, 3> luma_;
};

// How far the rows' luma, from row `last` up to `first`, lies from `profile` at `top` and
// `pitch` as a capture with `capture` drew it from a screen of `screenPitch`, each row from
// the nearest code's (the search favours no code, and rows 0-13 alike in every code decide
// most of it): the squares of its rows' distances summed (a capture that filters moves each
// row a little, where the farthest row alone hardly tells two screens apart). Infinite
// where a row lies past ScanBound; past `bound`, left unfinished.
double ScreenMisfit(const std::vector<double> &luma, const HostProfile &profile, Placement at, double screenPitch,
                    Kernel capture, int first, int last, double bound)
{
    auto shown = [&](int c, int screenRow) {
        return profile.At(c, ((std::max(0, screenRow) + 0.5) * screenPitch - at.top) / at.pitch);
    };
    double squares = 0;
    for (int row = last; row >= first && squares < bound; --row) {
        // Nearest-neighbour and enlarging bilinear captures, which most of the search tries,
        // drawn directly.
        const double centre = (row + 0.5) / screenPitch - 0.5;
        const bool alike =
            profile.Alike(((centre + KernelReach(capture, screenPitch) + 1) * screenPitch - at.top) / at.pitch);
        double off = Infinity;
        for (int c = 0; c < (alike ? 1 : 3); ++c) {
            double drawn = 0;
            if (capture == Kernel::Nearest) {
                drawn = shown(c, static_cast<int>(std::floor(centre + 0.5)));
            } else if (capture == Kernel::Bilinear && screenPitch >= 1) {
                const int below = static_cast<int>(std::floor(centre));
                drawn = shown(c, below) + (centre - below) * (shown(c, below + 1) - shown(c, below));
            } else {
                const SourceWeights source = WeightsOn(capture, 0, screenPitch, row);
                for (int i = 0; i < source.count; ++i)
                    drawn += source.weights[i] * shown(c, source.first + i);
            }
            off = std::min(off, std::fabs(luma[static_cast<std::size_t>(row)] - drawn));
        }
        if (off > ScanBound)
            return Infinity;
        squares += off * off;
    }
    return squares;
}

// A filtered host's band: the screen's pitch, from `fewest` to `most` picture rows, searched
// with each capture kernel about the even pitch, then both pitches refined about the best;
// none where no drawing comes within ScanBound of the rows.
std::optional<Placement> FilteredScreen(const Rows &rows, Placement even, Kernel host, double fewest, double most)
{
    const int count = static_cast<int>(rows.measured.size());
    const bool bar = even.top >= 0.5;
    const HostProfile profile(rows, host, bar ? AboveBand::AddedBar : AboveBand::FirstRow);
    std::vector<double> luma(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row)
        luma[static_cast<std::size_t>(row)] = LumaOf(rows, row);
    // The host's sub-rectangle of the screen starts on a screen row.
    auto placed = [&](double pitch, double screenPitch) {
        return Placement{bar ? screenPitch * std::round(even.top / screenPitch) : 0, pitch};
    };
    // The rows that no row below the band reaches.
    auto misfit = [&](Placement at, double screenPitch, Kernel capture, double bound) {
        const double reached = at.top + (BandRows + 0.5 - KernelReach(host, 1)) * at.pitch -
            (KernelReach(capture, screenPitch) + 1) * screenPitch;
        const int first = std::max(0, static_cast<int>(std::ceil(at.top - 0.5)));
        const int last = std::min(count - 1, static_cast<int>(std::floor(reached - 0.5)));
        return last < first ? Infinity : ScreenMisfit(luma, profile, at, screenPitch, capture, first, last, bound);
    };
    double best = Infinity, bestPitch = even.pitch, bestScreen = 0;
    Kernel bestCapture = Kernel::Nearest;
    auto tryAt = [&](double pitch, double screenPitch, Kernel capture) {
        // A screen whose rows drift less than MinDrift against the picture's over the band
        // is one scaler's drawing, for the even fits.
        const double drift = std::fabs(1 / screenPitch - 1) * (even.top + BandRows * pitch);
        if (screenPitch < fewest || screenPitch > std::min(most, pitch) || drift < MinDrift)
            return;
        const double off = misfit(placed(pitch, screenPitch), screenPitch, capture, best);
        if (off < best) {
            best = off;
            bestPitch = pitch;
            bestScreen = screenPitch;
            bestCapture = capture;
        }
    };
    // Every screen pitch with each capture kernel about the even pitch: a nearest-neighbour
    // capture's finely, a filtered one's coarsely and with the mean pitch, which it trades
    // off against.
    for (Kernel capture : Captures) {
        const bool filtered = capture != Kernel::Nearest;
        const double step = filtered ? FilteredCaptureStep : ScreenPitchStep;
        for (int p = filtered ? -CoarsePitchSteps : 0; p <= (filtered ? CoarsePitchSteps : 0); ++p) {
            const double pitch = even.pitch * (1 + p * CoarsePitchStep);
            const int steps = static_cast<int>((std::min(most, pitch) - fewest) / step);
            for (int i = 0; i <= steps; ++i)
                tryAt(pitch, fewest + i * step, capture);
        }
    }
    if (bestScreen == 0)
        return std::nullopt;
    // Then the mean pitch at the best screen pitch, and both finely about the best.
    const double fine = bestCapture == Kernel::Nearest ? ScreenPitchStep : FilteredCaptureStep / FineSteps;
    const Kernel capture = bestCapture;
    for (const auto &[pitchSteps, screenSteps] : {std::pair{PitchSearchSteps, 0}, std::pair{PitchSteps, FineSteps}}) {
        const double pitch = bestPitch, screenPitch = bestScreen;
        for (int p = -pitchSteps; p <= pitchSteps; ++p)
            for (int i = -screenSteps; i <= screenSteps; ++i)
                tryAt(pitch * (1 + p * PitchStep), screenPitch + i * fine, capture);
    }
    Placement placement = placed(bestPitch, bestScreen);
    placement.screen = {bestScreen, host, {}};
    return placement;
}

}  // namespace

std::vector<Placement> ScreenPlacements(const Rows &rows, Placement even, bool sharpHost, const ScreenRows *found,
                                        int *fits)
{
    std::vector<Placement> placements;
    // A sharp host's edges lie on the screen's rows where its colours meet; a filtered
    // host's band is placed by where its levels meet, as an even line through them.
    const std::optional<ShownEdges> shown = even.pitch >= MinPitch ? EdgesAbout(rows, even, sharpHost) : std::nullopt;
    if (!shown)
        return placements;
    if (sharpHost) {
        if (const std::optional<Placement> sharp = SharpScreen(*shown))
            placements.push_back(*sharp);
        return placements;
    }
    if (fits != nullptr)
        *fits += FilteredSearchFits;
    // An even fit places a smooth band better than its edges do, where it found the band.
    const Placement &line = shown->line;
    const bool nearLine = std::fabs(even.top - line.top) < 0.5 && std::fabs(even.pitch / line.pitch - 1) < NearLine;
    const double fewest = found ? found->pitch * (1 - FoundScreenSlack) : MinScreenPitch;
    const double most = found ? found->pitch * (1 + FoundScreenSlack) : MaxScreenPitch;
    for (Kernel host : {Kernel::Bilinear, Kernel::Bicubic})
        if (!found || found->host == host)
            if (const std::optional<Placement> filtered =
                    FilteredScreen(rows, nearLine ? even : line, host, fewest, most))
                placements.push_back(*filtered);
    return placements;
}

}  // namespace band::search
