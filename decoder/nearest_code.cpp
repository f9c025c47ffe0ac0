#include "nearest_code.h"

#include "palette.h"

namespace band::search {
namespace {

// A code whose farthest row lies this many times as far as the nearest code's, with as large
// a share of its rows beyond the tolerances, is told apart from it, as the verdict's margin asks.
constexpr double ToldApart = 2;

bool SameShareOff(const Fit &a, const Fit &b)
{
    return static_cast<long>(a.rowsOff) * b.rowsCompared == static_cast<long>(b.rowsOff) * a.rowsCompared;
}

// The kernels of the commonest scalers: for a reading of none, a Lanczos filter rings near
// enough a cubic's.
constexpr Kernel Kernels[] = {Kernel::Nearest, Kernel::Bilinear, Kernel::Bicubic};

}  // namespace

std::optional<Nearest> NearestCode(const Rows &rows, const std::vector<Placement> &placements)
{
    Fit best[3];
    Placement at[3] = {};
    for (int c = 0; c < 3; ++c)
        for (const Placement &placement : placements)
            for (Kernel kernel : Kernels) {
                const Fit fit = WholeFitOf(rows, ColoursOf(AllCodes[c]), placement, kernel);
                if (fit.worstRow >= 0 && (best[c].worstRow < 0 || Nearer(fit, best[c]))) {
                    best[c] = fit;
                    at[c] = placement;
                }
            }
    int nearest = -1;
    for (int c = 0; c < 3; ++c)
        if (best[c].worstRow >= 0 && (nearest < 0 || Nearer(best[c], best[nearest])))
            nearest = c;
    if (nearest < 0)
        return std::nullopt;
    const Fit &fit = best[nearest];
    Nearest found{0, at[nearest], fit.worst, fit.worstRow};
    for (int c = 0; c < 3; ++c)
        if (best[c].worstRow >= 0 && SameShareOff(best[c], fit) && best[c].worst <= ToldApart * fit.worst)
            found.codes |= 1u << static_cast<int>(AllCodes[c]);
    return found;
}

}  // namespace band::search
