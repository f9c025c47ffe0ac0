// The band's rows as a scaler draws them when one code row covers `pitch` picture rows:
// each picture row a weighted mix of the code rows around it, by the scaler's kernel,
// widened by 1 / pitch when shrinking as FFmpeg's scaler widens it (area averaging: each
// code row's share of the picture row); or, where two scalers drew the band, a mix by the
// capture's kernel of the screen's rows, each as the host's stretch drew it.
#pragma once

#include <array>
#include <vector>

#include "levels.h"
#include "palette.h"
#include "scaler_kernel.h"

namespace band {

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
// height; `barAdded` where a host scaled the picture alone and then put a bar above it;
// `screen`, where two scalers drew it, how (the pitch then their mean).
struct Placement {
    double top;
    double pitch;
    bool barAdded = false;
    ScreenRows screen{};
};

// The band's foot, in picture rows.
double FootOf(const Placement &placement);

// Whether `kernel` at `placement` draws each picture row as one code row: nearest-neighbour
// all the way, the host's stretch too where two scalers drew the band.
inline bool DrawsSharp(const Placement &placement, Kernel kernel)
{
    return kernel == Kernel::Nearest && (placement.screen.pitch <= 0 || placement.screen.host == Kernel::Nearest);
}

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
// interlacers take nothing else), its reach cut at the picture's top as theirs is. Where
// two scalers drew the band, `kernel` is the capture's: it mixes the screen's rows (clipped,
// as a screen holds them), each drawn by the host as the placement's screen says.
DrawnRow DrawRow(const RowColours &colours, const Placement &placement, Kernel kernel, AboveBand above, int row,
                 const std::vector<Triple> &below = {});

// A scaler's weights on its source rows for one picture row: `count` rows from `first`,
// normalised; none where they sum to nothing.
struct SourceWeights {
    int first = 0, count = 0;
    double weights[64];  // every one read is written first
};

// The weights on picture row `row` of a scaler with `kernel` whose source rows are `pitch`
// picture rows each from `top` (not a lowpass).
SourceWeights WeightsOn(Kernel kernel, double top, double pitch, int row);

// How many code rows either side of its centre a picture row draws on, at `pitch`.
double KernelReach(Kernel kernel, double pitch);

// How many picture rows above the band's top a picture row drawn at `placement` by
// `kernel` may take in.
double ReachAbove(const Placement &placement, Kernel kernel);

// The kernel's weight at `x` source rows from a picture row's centre when enlarging, unnormalised;
// area averaging's is bilinear's.
double KernelWeight(Kernel kernel, double x);

}  // namespace band
