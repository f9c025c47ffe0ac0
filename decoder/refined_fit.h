// Which code fits about a placement: takes the normalised rows and a placement where rows
// could start, gives the best fit of any code about it, finely placed, with its margin
// against the nearest fit of any other code and, below one row a code row, against the
// wrong bands nearest it; or at the placements where two scalers could have drawn it, as
// they are.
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
    double margin = 0;  // against the nearest other code: 1 - worst / its worst
    // Below one row a code row, where a code row makes up too little of the rows to be told
    // by the tolerances alone, against the nearest of the wrong bands nearest the code, its
    // worst taken as at least NearMissFloor: negative where one fits as well. 1 elsewhere.
    double nearMissMargin = 1;
    // Below one row a code row, each 4:2:0 chroma row one field's (a frame the stream calls
    // woven): it spans twice the code rows a frame's pair does.
    bool fieldChromaShrunk = false;
};

// The best fit of every code about `rough`: the pitch and top roughly with one kernel
// (unless `rough` is where a code was read before), then finely with each; the best
// code's margins against the nearest fit of any other and of the wrong bands nearest it.
Found Refine(const Rows &rows, Placement rough, bool readBefore, std::optional<Placement> sharp);

// The best fit of every code at `placement`, where a search placed the band, with each
// kernel the search tries there, and none about it: a dozen fits or so, where Refine runs
// hundreds (in a frame woven of 4:2:0 fields, the wrong bands nearest the code fitted
// finely about it as Refine fits them). Where two scalers drew the band, each kernel is
// the capture's.
Found FitAt(const Rows &rows, Placement placement);

// The best fit of every code at any of `placements`, where two scalers could have drawn the
// band (ScreenPlacements), with each kernel as the capture's; none about them.
Found FitScreens(const Rows &rows, const std::vector<Placement> &placements);

}  // namespace band::search
