#include "refined_fit.h"

#include <algorithm>
#include <cmath>

namespace band::search {
namespace {

// A band about this near one row a code row may be a woven frame's, blurred by a lowpass.
constexpr double LowpassPitchSlack = 0.1;

// The lowpasses that may have blurred the rows: the one over a 4:2:0 picture only there.
// The complex lowpass's 4:2:0 chroma is not drawn as the interlacer makes it: fitted, it let
// a row half way to yellow pass for a code. Such a band reads as none.
bool MayHaveBlurred(const Rows &rows, Kernel kernel)
{
    const bool of420 = IsYCbCr(rows.picture) && rows.picture.chromaShiftY == 1;
    return kernel == Kernel::LowpassOf420 ? of420 : !(kernel == Kernel::ComplexLowpass && of420);
}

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

}  // namespace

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

Found FitAt(const Rows &rows, Placement placement)
{
    if (placement.screen.pitch > 0)
        return FitScreens(rows, {placement});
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

Found FitScreens(const Rows &rows, const std::vector<Placement> &placements)
{
    Fits fits;
    for (const Placement &placement : placements)
        for (int c = 0; c < 3; ++c)
            for (Kernel kernel : AllKernels)
                fits.Try(rows, c, placement, kernel);
    return fits.Margined();
}

}  // namespace band::search
