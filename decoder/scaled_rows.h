// The band's rows as a scaler draws them when one code row covers `pitch` picture rows:
// each picture row a weighted mix of the code rows around it, by the scaler's kernel.
#pragma once

#include <array>

#include "decoder/levels.h"
#include "decoder/palette.h"

namespace band {

enum class Kernel { Nearest, Bilinear, Bicubic, Lanczos };

inline constexpr Kernel AllKernels[] = {Kernel::Nearest, Kernel::Bilinear, Kernel::Bicubic, Kernel::Lanczos};

// Where the band lies down the picture, in picture rows: its top edge and one code row's height.
struct Placement {
    double top;
    double pitch;
};

// What lies above the band: a black bar, or the band's own first row repeated, as a scaler
// repeats the edge of a picture that the band starts.
enum class AboveBand { Black, FirstRow };

struct DrawnRow {
    Triple rgb;                             // normalised, clipped as the scaler clips
    double unknownWeight;                   // the kernel's weight on rows below the band, in any colour
    std::array<double, BandRows> weights;   // each code row's share of the picture row
};

// Picture row `row` of the code whose palette indices are `codeRows`.
DrawnRow DrawRow(const std::array<int, BandRows> &codeRows, Placement placement, Kernel kernel, AboveBand above,
                 int row);

// How many code rows either side of its centre a picture row draws on, at `pitch`.
double KernelReach(Kernel kernel, double pitch);

// The kernel's weight at `x` source rows from a picture row's centre when enlarging, unnormalised.
double KernelWeight(Kernel kernel, double x);

}  // namespace band
