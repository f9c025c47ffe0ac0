// Which code fits about a placement: takes the normalised rows and a placement where rows
// could start, gives the best fit of any code about it, finely placed, with its margin
// against the nearest fit of any other code; or at the placements where two scalers could
// have drawn it, as they are.
#pragma once

#include <optional>
#include <vector>

#include "code_fit.h"

namespace band::search {

struct Found {
    Code code = Code::None;
    Placement placement{};
    Kernel kernel = Kernel::Bilinear;
    Fit fit;
    double margin = 0;
};

// The best fit of every code about `rough`: the pitch and top roughly with one kernel
// (unless `rough` is where a code was read before), then finely with each; the best
// code's margin against the nearest fit of any other.
Found Refine(const Rows &rows, Placement rough, bool readBefore, std::optional<Placement> sharp);

// The best fit of every code at `placement`, where a search placed the band, with each
// kernel the search tries there, and none about it: a dozen fits or so, where Refine runs
// hundreds. Where two scalers drew the band, each kernel is the capture's.
Found FitAt(const Rows &rows, Placement placement);

// The best fit of every code at any of `placements`, where two scalers could have drawn the
// band (ScreenPlacements), with each kernel as the capture's; none about them.
Found FitScreens(const Rows &rows, const std::vector<Placement> &placements);

}  // namespace band::search
