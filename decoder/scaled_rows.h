// The band's rows as a scaler draws them when one code row covers `pitch` picture rows:
// each picture row a weighted mix of the code rows around it, by the scaler's kernel,
// widened by 1 / pitch when shrinking as FFmpeg's scaler widens it (area averaging: each
// code row's share of the picture row).
#pragma once

#include <array>
#include <vector>

#include "levels.h"
#include "palette.h"

namespace band {

// The scalers' kernels, and the vertical lowpasses an interlacer blurs a progressive
// picture's rows with before weaving it: [1 2 1] / 4, or [-1 2 6 2 -1] / 8 kept from
// sharpening a row past itself; and [1 2 1] / 4 over a picture already 4:2:0, which
// blurs its chroma rows, one a row pair, as rows of their own. The lowpasses draw at one
// row a code row only. Area averaging shrinks by each code row's share of a picture row
// and enlarges as bilinear does.
enum class Kernel { Nearest, Bilinear, Bicubic, Lanczos, Area, Lowpass, ComplexLowpass, LowpassOf420 };

using Kernels = std::array<Kernel, 4>;
inline constexpr Kernels EnlargingKernels = {Kernel::Nearest, Kernel::Bilinear, Kernel::Bicubic, Kernel::Lanczos};
inline constexpr Kernels ShrinkingKernels = {Kernel::Bilinear, Kernel::Bicubic, Kernel::Lanczos, Kernel::Area};

// The kernels a scaler may have drawn with at `pitch`: shrinking, nearest-neighbour drops
// code rows (such a band reads as none) and area averaging differs from bilinear.
inline const Kernels &KernelsAt(double pitch)
{
    return pitch < 1 ? ShrinkingKernels : EnlargingKernels;
}

inline constexpr Kernel Lowpasses[] = {Kernel::Lowpass, Kernel::ComplexLowpass, Kernel::LowpassOf420};

inline bool IsLowpass(Kernel kernel)
{
    return kernel == Kernel::Lowpass || kernel == Kernel::ComplexLowpass || kernel == Kernel::LowpassOf420;
}

// Where the band lies down the picture, in picture rows: its top edge and one code row's
// height; `barAdded` where a host scaled the picture alone and then put a bar above it.
struct Placement {
    double top;
    double pitch;
    bool barAdded = false;
};

// What lies above the band: a black bar, or the band's own first row repeated, as a scaler
// repeats the edge of a picture that the band starts; or both, as a bar added above a
// picture scaled alone: black rows above the top edge, the first row repeated below it.
enum class AboveBand { Black, FirstRow, AddedBar };

struct DrawnRow {
    Triple rgb;                            // normalised, clipped as a scaler working in RGB clips
    Triple unclipped;                      // the kernel's mix as it is, as a scaler working in Y'CbCr keeps it
    double unknownWeight;                  // the kernel's weight on rows below the band, in any colour
    std::array<double, BandRows> weights;  // each code row's share of the picture row
};

// Picture row `row` of the band whose rows are `colours`. Source rows below the
// band are unknown, but for the first few where `below` gives them (normalised RGB, the
// first row below the band first). A lowpass draws about a whole top, in Y'CbCr (the
// interlacers take nothing else), its reach cut at the picture's top as theirs is.
DrawnRow DrawRow(const RowColours &colours, Placement placement, Kernel kernel, AboveBand above, int row,
                 const std::vector<Triple> &below = {});

// How many code rows either side of its centre a picture row draws on, at `pitch`.
double KernelReach(Kernel kernel, double pitch);

// The kernel's weight at `x` source rows from a picture row's centre when enlarging, unnormalised;
// area averaging's is bilinear's.
double KernelWeight(Kernel kernel, double x);

}  // namespace band
