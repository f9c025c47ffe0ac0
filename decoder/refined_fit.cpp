#include "refined_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace band::search {
namespace {

// A band about this near one row a code row may be a woven frame's, blurred by a lowpass.
constexpr double LowpassPitchSlack = 0.1;

// The lowpasses that may have blurred the rows: the one over a 4:2:0 picture only there.
// The complex lowpass's 4:2:0 chroma is not drawn as the interlacer makes it: fitted, it let
// a row half way to yellow pass for a code. Such a band reads as none.
bool MayHaveBlurred(const Rows &rows, Kernel kernel)
{
    const bool of420 = HasChromaPairs(rows.picture);
    return kernel == Kernel::LowpassOf420 ? of420 : !(kernel == Kernel::ComplexLowpass && of420);
}

// Whether `placement` lies on the side of one row a code row that the fits about a
// placement keep to: below it (`below`) only about a placement found there, a shrunk band's
// or one followed from it, where the wrong bands nearest a code are ruled out too; about a
// train of peaks or a band standing at one row a code row, at one row or more.
bool OnItsSide(Placement placement, bool below)
{
    return (placement.pitch < 1) == below;
}

// Where `code` fits best about `rough` (a train of peaks'), roughly, with one kernel.
Placement RoughFit(const Rows &rows, Code code, Placement rough)
{
    Placement centre = rough;
    double bestTotal = Infinity;
    for (int j = -5; j <= 5; ++j)
        for (int k = -4; k <= 4; ++k) {
            const Placement placement{rough.top + j * 0.1 * rough.pitch, rough.pitch * (1 + 0.01 * k)};
            if (!OnItsSide(placement, false))
                continue;
            const Fit fit = FitOf(rows, ColoursOf(code), placement, Kernel::Bilinear);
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
            if (!OnItsSide(placement, best.placement.pitch < 1))
                continue;
            const Fit fit = FitOf(rows, ColoursOf(best.code), placement, best.kernel, best.fit.worst + AsWell);
            if (fit.everyRowSeen && fit.worst <= best.fit.worst + AsWell) {
                top += placement.top;
                pitch += placement.pitch;
                ++count;
            }
        }
    return {top / count, pitch / count, best.placement.barAdded};
}

// The wrong bands nearest a code, of the kinds a recording may show instead of it (the
// presentation matrix's wrong bands), in any of its rows: a black row red or yellow, a red
// row dark red, a green row cyan or half way to yellow, a yellow row white or half way to
// white, and the row that tells the codes apart blue. Where one chroma sample serves a row
// pair (`pairs`), a yellow row half way to white moves the pair's chroma no farther than
// lossy coding moves a code's (0.6-0.8 tolerances at 0.93 rows a code row through x264 at
// crf 23, where the code itself lies 0.5-0.8 off): it is not told apart there, as the
// matrix judges it only where the recording is lossless.
std::vector<RowColours> NearMissesOf(Code code, bool pairs)
{
    struct Kind {
        Triple from, to;
        bool toldInPairs;
    };
    constexpr Triple Black{0, 0, 0}, Red{1, 0, 0}, Green{0, 1, 0}, Yellow{1, 1, 0};
    constexpr Kind Kinds[] = {{Black, Red, true},          {Black, Yellow, true},      {Red, {0.5, 0, 0}, true},
                              {Green, {0, 1, 1}, true},    {Green, {0.5, 1, 0}, true}, {Yellow, {1, 1, 1}, true},
                              {Yellow, {1, 1, 0.5}, false}};
    std::vector<RowColours> misses;
    auto add = [&](int row, const Triple &colour) {
        RowColours miss = ColoursOf(code);
        miss[row] = colour;
        misses.push_back(miss);
    };
    for (int row = 0; row < BandRows; ++row)
        for (const Kind &kind : Kinds)
            if (ColoursOf(code)[row] == kind.from && (kind.toldInPairs || !pairs))
                add(row, kind.to);
    add(DistinguishingRow, {0, 0, 1});
    return misses;
}

// However closely a code fits, a wrong band is told from it only where it lies farther off
// than this (in tolerances): rounding and a kernel's mismatch leave a code's own rows up to
// 0.25 off where they are not coded lossily.
constexpr double NearMissFloor = 0.25;

// The wrong bands nearest `code` in `rows`' layout, kept for the life of the program:
// followed geometries key their predictions by the rows drawn.
const std::vector<RowColours> &NearMisses(const Rows &rows, Code code)
{
    static const std::vector<RowColours> misses[2][3] = {
        {NearMissesOf(band::AllCodes[0], false), NearMissesOf(band::AllCodes[1], false),
         NearMissesOf(band::AllCodes[2], false)},
        {NearMissesOf(band::AllCodes[0], true), NearMissesOf(band::AllCodes[1], true),
         NearMissesOf(band::AllCodes[2], true)}};
    return misses[HasChromaPairs(rows.picture)][static_cast<int>(code) - 1];
}

// Each placement a fit about `about` steps finely through: a twenty-fifth of a code row
// and 0.4% of the pitch apart, two steps either way.
template <typename Fitter>
void AboutFinely(Placement about, Fitter fit)
{
    for (int j = -2; j <= 2; ++j)
        for (int k = -2; k <= 2; ++k)
            fit(Placement{about.top + j * 0.04 * about.pitch, about.pitch * (1 + 0.004 * k), about.barAdded});
}

// How near the wrong bands nearest `best`'s code come to the rows: each fitted at its
// placement with each kernel the search tries there and, where `finely`, the nearest few
// about it finely too, as the code was.
double NearestMiss(const Rows &rows, const Found &best, bool finely)
{
    constexpr std::size_t RefinedMisses = 3;
    struct Miss {
        double worst;
        Kernel kernel;
        const RowColours *colours;
    };
    const std::size_t refined = finely ? RefinedMisses : 1;
    // The nearest so far, nearest first: a fit farther than the last of them is left
    // unfinished, as it cannot be among the nearest.
    std::array<double, RefinedMisses> nearest;
    nearest.fill(Infinity);
    std::vector<Miss> misses;
    for (const RowColours &colours : NearMisses(rows, best.code)) {
        Miss miss{Infinity, best.kernel, &colours};
        for (Kernel kernel : KernelsAt(best.placement.pitch)) {
            const double cutoff = std::min(miss.worst, nearest[refined - 1]);
            const double worst = FitOf(rows, colours, best.placement, kernel, cutoff).worst;
            if (worst < miss.worst)
                miss = {worst, kernel, &colours};
        }
        misses.push_back(miss);
        if (miss.worst < nearest[refined - 1]) {
            nearest[refined - 1] = miss.worst;
            std::sort(nearest.begin(), nearest.begin() + static_cast<std::ptrdiff_t>(refined));
        }
    }
    const auto nearer = [](const Miss &a, const Miss &b) { return a.worst < b.worst; };
    std::partial_sort(misses.begin(), misses.begin() + static_cast<std::ptrdiff_t>(refined), misses.end(), nearer);
    for (std::size_t i = 0; finely && i < refined; ++i)
        AboutFinely(best.placement, [&](Placement placement) {
            misses[i].worst = std::min(
                misses[i].worst, FitOf(rows, *misses[i].colours, placement, misses[i].kernel, misses[i].worst).worst);
        });
    return std::min_element(misses.begin(), misses.end(), nearer)->worst;
}

// The best fit of any code so far, and each code's nearest fit: what the best code's
// margin is taken against.
struct Fits {
    bool below;  // the side of one row a code row the fits keep to
    Found best{};
    double nearest[3] = {Infinity, Infinity, Infinity};

    // Code `c` fitted at `placement` with `kernel`, where it lies on the fits' side. A fit
    // worse than both this code's nearest and the best so far changes neither: it is left
    // unfinished.
    void Try(const Rows &rows, int c, Placement placement, Kernel kernel)
    {
        if (!OnItsSide(placement, below))
            return;
        const Fit fit =
            FitOf(rows, ColoursOf(band::AllCodes[c]), placement, kernel, std::max(nearest[c], best.fit.worst));
        nearest[c] = std::min(nearest[c], fit.worst);
        if (fit.everyRowSeen && Better(fit, best.fit))
            best = {band::AllCodes[c], placement, kernel, fit, 0};
    }

    // The best code with its margins against the nearest fit of any other and, below one
    // row a code row, of the wrong bands nearest it, fitted `finely` where the codes were;
    // none where no code fitted.
    Found Margined(const Rows &rows, bool finely) const
    {
        if (best.code == Code::None)
            return best;
        double other = Infinity;
        for (int c = 0; c < 3; ++c)
            if (band::AllCodes[c] != best.code)
                other = std::min(other, nearest[c]);
        Found found = best;
        found.margin = other > 0 ? 1 - best.fit.worst / other : 0;
        if (best.placement.pitch < 1)
            found.nearMissMargin = 1 - std::max(best.fit.worst, NearMissFloor) / NearestMiss(rows, best, finely);
        found.fieldChromaShrunk = best.placement.pitch < 1 && HasFieldChroma(rows.picture);
        return found;
    }
};

}  // namespace

Found Refine(const Rows &rows, Placement rough, bool readBefore, std::optional<Placement> sharp)
{
    Fits fits{readBefore && rough.pitch < 1};
    for (int c = 0; c < 3; ++c) {
        const Placement centre = readBefore ? rough : RoughFit(rows, band::AllCodes[c], rough);
        auto fitAbout = [&](Placement about, Kernel kernel) {
            AboutFinely(about, [&](Placement placement) { fits.Try(rows, c, placement, kernel); });
        };
        for (Kernel kernel : KernelsAt(centre.pitch))
            fitAbout(centre, kernel);
        // A host that scaled the picture alone and put a bar above it left the band's top
        // edge sharp on the bar, on a whole row: its first row repeated there, not blended.
        if (centre.top >= 1 && centre.pitch > 1 + LowpassPitchSlack)
            for (Kernel kernel : KernelsAt(centre.pitch))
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
    Found found = fits.Margined(rows, true);
    if (found.code != Code::None && !IsLowpass(found.kernel))
        found.placement = MiddleOfBest(rows, found);
    return found;
}

Found FitAt(const Rows &rows, Placement placement)
{
    if (placement.screen.pitch > 0)
        return FitScreens(rows, {placement});
    Fits fits{placement.pitch < 1};
    for (int c = 0; c < 3; ++c) {
        for (Kernel kernel : KernelsAt(placement.pitch))
            fits.Try(rows, c, placement, kernel);
        if (placement.top >= 1 && placement.pitch > 1 + LowpassPitchSlack)
            for (Kernel kernel : KernelsAt(placement.pitch))
                if (kernel != Kernel::Nearest)
                    fits.Try(rows, c, {placement.top, placement.pitch, true}, kernel);
        if (std::fabs(placement.pitch - 1) <= LowpassPitchSlack)
            for (Kernel kernel : Lowpasses)
                if (MayHaveBlurred(rows, kernel))
                    fits.Try(rows, c, {std::round(placement.top), 1}, kernel);
    }
    // Where each 4:2:0 chroma row is one field's, it spans twice the code rows a frame's
    // does, and a wrong band there may fit its code within the tolerances: the wrong bands
    // nearest the code are fitted finely about it, as the search fits them.
    return fits.Margined(rows, HasFieldChroma(rows.picture));
}

Found FitScreens(const Rows &rows, const std::vector<Placement> &placements)
{
    // Two scalers stretch the band: above one row a code row.
    Fits fits{false};
    for (const Placement &placement : placements)
        for (int c = 0; c < 3; ++c)
            for (Kernel kernel : EnlargingKernels)
                fits.Try(rows, c, placement, kernel);
    return fits.Margined(rows, false);
}

}  // namespace band::search
