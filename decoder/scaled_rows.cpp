#include "scaled_rows.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace band {

namespace {

constexpr double Pi = 3.14159265358979323846;

// The kernels' reach in source rows when enlarging; shrinking widens them by 1 / pitch.
double Radius(Kernel kernel)
{
    switch (kernel) {
    case Kernel::Nearest:
        return 0.5;
    case Kernel::Bilinear:
    case Kernel::Area:
        return 1;
    case Kernel::Bicubic:
    case Kernel::ComplexLowpass:
        return 2;
    case Kernel::Lowpass:
    case Kernel::LowpassOf420:
        return 1;
    default:
        return 3;
    }
}

double Sinc(double x)
{
    return x == 0 ? 1 : std::sin(Pi * x) / (Pi * x);
}

// A cubic of the Mitchell-Netravali family with B = 0, C = 0.6: FFmpeg's scaler's default.
double Cubic(double x)
{
    constexpr double B = 0, C = 0.6;
    x = std::fabs(x);
    if (x < 1)
        return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6;
    if (x < 2)
        return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6;
    return 0;
}

double Lanczos(double x)
{
    return std::fabs(x) < 3 ? Sinc(x) * Sinc(x / 3) : 0;
}

// Lanczos-3 tabulated and interpolated: a fit draws thousands of rows, and the sines
// would take most of its time. Steps of 1/1024 keep it within 1e-6 of the exact weight.
class LanczosTable {
public:
    LanczosTable()
    {
        for (int i = 0; i < Size; ++i)
            values_[i] = Lanczos(static_cast<double>(i) / Steps);
    }

    double operator()(double x) const
    {
        const double at = std::fabs(x) * Steps;
        if (at >= Size - 1)
            return 0;
        const int i = static_cast<int>(at);
        return values_[i] + (at - i) * (values_[i + 1] - values_[i]);
    }

private:
    static constexpr int Steps = 1024, Size = 3 * Steps + 1;
    std::array<double, Size> values_;
};

}  // namespace

double KernelWeight(Kernel kernel, double x)
{
    static const LanczosTable lanczos;
    switch (kernel) {
    case Kernel::Nearest:
        return std::fabs(x) < 0.5 ? 1 : 0;
    case Kernel::Bilinear:
    case Kernel::Area:
        return std::max(0.0, 1 - std::fabs(x));
    case Kernel::Bicubic:
        return Cubic(x);
    case Kernel::Lowpass:
    case Kernel::LowpassOf420:
        return std::fabs(x) < 1.5 ? (std::fabs(x) < 0.5 ? 2 : 1) : 0;
    case Kernel::ComplexLowpass:
        return std::fabs(x) < 2.5 ? (std::fabs(x) < 0.5 ? 6 : std::fabs(x) < 1.5 ? 2 : -1) : 0;
    default:
        return lanczos(x);
    }
}

double KernelReach(Kernel kernel, double pitch)
{
    // Shrinking, area averaging takes in every code row that overlaps the picture row.
    if (kernel == Kernel::Area && pitch < 1)
        return 0.5 / pitch + 0.5;
    return Radius(kernel) / std::min(1.0, pitch);
}

namespace {

// The kernel's weight at `x` code rows from a picture row's centre, when a code row covers
// `shrink` picture rows (1 when enlarging): the enlarging kernel widened by 1 / shrink, as
// FFmpeg's scaler widens it; area averaging's, the share of the code row inside the picture row.
double ShrinkingWeight(Kernel kernel, double x, double shrink)
{
    if (kernel != Kernel::Area || shrink >= 1)
        return KernelWeight(kernel, x * shrink);
    const double half = 0.5 / shrink;
    return std::max(0.0, std::min(x + 0.5, half) - std::max(x - 0.5, -half));
}

// Source row `row` of the picture about a band whose top is row `top`: the code's rows,
// what lies above the band, or below it where `below` knows; nothing where unknown.
std::optional<Triple> SourceRow(const RowColours &colours, int top, AboveBand above, int row,
                                const std::vector<Triple> &below)
{
    const int codeRow = row - top;
    if (codeRow >= BandRows) {
        const std::size_t known = static_cast<std::size_t>(codeRow - BandRows);
        return known < below.size() ? std::optional<Triple>(below[known]) : std::nullopt;
    }
    return codeRow >= 0 ? colours[codeRow] : above != AboveBand::Black ? colours[0] : Triple{0, 0, 0};
}

// Picture row `row` as an interlacer's lowpass draws it from the progressive picture's rows,
// each field's first row (two with the complex filter) taking itself for the row above.
DrawnRow DrawLowpassed(const RowColours &colours, const Placement &placement, Kernel kernel, AboveBand above, int row,
                       const std::vector<Triple> &below)
{
    DrawnRow drawn{{0, 0, 0}, {}, 0, {}};
    const int top = static_cast<int>(std::lround(placement.top));
    const bool complex = kernel == Kernel::ComplexLowpass;
    const int reach = complex ? 2 : 1;
    const bool firstRows = row < 2 * reach;
    std::optional<Triple> ycbcr[5];
    for (int i = -reach; i <= reach; ++i) {
        const int from = firstRows && i < 0 ? row : row + i;
        const std::optional<Triple> rgb = SourceRow(colours, top, above, from, below);
        if (rgb)
            ycbcr[i + 2] = RgbToYCbCr(*rgb, Matrix::Bt601);
        const double weight = KernelWeight(kernel, i) / (complex ? 8.0 : 4.0);
        const int codeRow = from - top;
        if (!rgb)
            drawn.unknownWeight += std::fabs(weight);
        else if (codeRow >= 0 && codeRow < BandRows)
            drawn.weights[codeRow] += weight;
        else if (codeRow < 0 && above != AboveBand::Black)
            drawn.weights[0] += weight;
    }
    Triple mixed{0, 0, 0};
    for (int c = 0; c < 3; ++c) {
        for (int i = -reach; i <= reach; ++i)
            if (ycbcr[i + 2])
                mixed[c] += KernelWeight(kernel, i) / (complex ? 8.0 : 4.0) * (*ycbcr[i + 2])[c];
        // Kept from sharpening: no further from the neighbours' mean than the row itself.
        if (complex && ycbcr[1] && ycbcr[2] && ycbcr[3]) {
            const double self = (*ycbcr[2])[c], neighbours = (*ycbcr[1])[c] + (*ycbcr[3])[c];
            mixed[c] = neighbours > 2 * self ? std::max(mixed[c], self) : std::min(mixed[c], self);
        }
    }
    drawn.unclipped = drawn.rgb = YCbCrToRgb(mixed, Matrix::Bt601);
    for (double &value : drawn.rgb)
        value = std::clamp(value, 0.0, 1.0);
    return drawn;
}

// WeightsOn's weights, here where DrawRow can take them in.
inline SourceWeights Weights(Kernel kernel, double top, double pitch, int row)
{
    SourceWeights source;
    // The picture row's centre in source rows, each source row's centre at a whole number.
    const double centre = (row + 0.5 - top) / pitch - 0.5;
    if (kernel == Kernel::Nearest) {
        source.first = static_cast<int>(std::floor(centre + 0.5));
        source.count = 1;
        source.weights[0] = 1;
        return source;
    }
    const double shrink = std::min(1.0, pitch), reach = KernelReach(kernel, pitch);
    source.first = static_cast<int>(std::ceil(centre - reach));
    const int last = static_cast<int>(std::floor(centre + reach));
    source.count = std::min(64, last - source.first + 1);
    double sum = 0;
    for (int i = 0; i < source.count; ++i)
        sum += source.weights[i] = ShrinkingWeight(kernel, centre - (source.first + i), shrink);
    if (sum == 0)
        source.count = 0;
    for (int i = 0; i < source.count; ++i)
        source.weights[i] /= sum;
    return source;
}

}  // namespace

SourceWeights WeightsOn(Kernel kernel, double top, double pitch, int row)
{
    return Weights(kernel, top, pitch, row);
}

namespace {

// Source row `codeRow` of the band (above it, what `above` says; below it, `below` where
// known) added to `drawn` with `weight`.
inline void AddSourceRow(DrawnRow &drawn, const RowColours &colours, AboveBand above, int codeRow, double weight,
                         const std::vector<Triple> &below)
{
    if (codeRow >= BandRows) {
        const std::size_t known = static_cast<std::size_t>(codeRow - BandRows);
        if (known >= below.size()) {
            drawn.unknownWeight += std::fabs(weight);
            return;
        }
        for (int c = 0; c < 3; ++c)
            drawn.rgb[c] += weight * below[known][c];
        return;
    }
    const Triple colour = codeRow >= 0 ? colours[codeRow] : above != AboveBand::Black ? colours[0] : Triple{0, 0, 0};
    for (int c = 0; c < 3; ++c)
        drawn.rgb[c] += weight * colour[c];
    if (codeRow >= 0)
        drawn.weights[codeRow] += weight;
    else if (above != AboveBand::Black)
        drawn.weights[0] += weight;
}

// The mix kept as it is, and clipped as a scaler working in RGB clips it.
void Clip(DrawnRow &drawn)
{
    drawn.unclipped = drawn.rgb;
    for (double &value : drawn.rgb)
        value = std::clamp(value, 0.0, 1.0);
}

// Screen row `row` as the host drew it onto the screen of `placement`: sharp, the one code
// row the screen's rows give it; filtered, its kernel's mix at the band's top and mean
// pitch, in screen rows.
DrawnRow DrawScreenRow(const RowColours &colours, const Placement &placement, AboveBand above, int row,
                       const std::vector<Triple> &below)
{
    const ScreenRows &screen = placement.screen;
    // A host stretches its picture into its part of the screen: a bar above it is the
    // screen's own, the band's top edge sharp on it.
    if (screen.host != Kernel::Nearest)
        return DrawRow(colours, {placement.top / screen.pitch, placement.pitch / screen.pitch}, screen.host,
                       above == AboveBand::Black ? AboveBand::AddedBar : above, row, below);
    const auto &first = screen.firstRows;
    int codeRow = static_cast<int>(std::upper_bound(first.begin(), first.end(), row) - first.begin()) - 1;
    if (codeRow == BandRows)
        codeRow += static_cast<int>(std::floor((row - first[BandRows]) * screen.pitch / placement.pitch));
    DrawnRow drawn{{0, 0, 0}, {}, 0, {}};
    // The bar's rows hold none of the picture scaled below them.
    if (codeRow >= 0 || above != AboveBand::AddedBar)
        AddSourceRow(drawn, colours, above, codeRow, 1, below);
    Clip(drawn);
    return drawn;
}

// Picture row `row` as a capture with `kernel` drew it from the screen's rows, the screen's
// top row at the picture's; above it, that row repeated, as scalers take a picture's edge.
DrawnRow DrawCaptured(const RowColours &colours, const Placement &placement, Kernel kernel, AboveBand above, int row,
                      const std::vector<Triple> &below)
{
    const SourceWeights source = Weights(kernel, 0, placement.screen.pitch, row);
    DrawnRow drawn{{0, 0, 0}, {}, 0, {}};
    for (int i = 0; i < source.count; ++i) {
        const double weight = source.weights[i];
        const DrawnRow shown = DrawScreenRow(colours, placement, above, std::max(0, source.first + i), below);
        for (int c = 0; c < 3; ++c)
            drawn.rgb[c] += weight * shown.rgb[c];
        for (int k = 0; k < BandRows; ++k)
            drawn.weights[k] += weight * shown.weights[k];
        drawn.unknownWeight += std::fabs(weight) * shown.unknownWeight;
    }
    Clip(drawn);
    return drawn;
}

}  // namespace

DrawnRow DrawRow(const RowColours &colours, const Placement &placement, Kernel kernel, AboveBand above, int row,
                 const std::vector<Triple> &below)
{
    if (IsLowpass(kernel))
        return DrawLowpassed(colours, placement, kernel, above, row, below);
    if (placement.screen.pitch > 0)
        return DrawCaptured(colours, placement, kernel, above, row, below);
    // The bar's rows hold none of the picture scaled below them.
    if (above == AboveBand::AddedBar && row + 0.5 < placement.top)
        return {{0, 0, 0}, {}, 0, {}};
    DrawnRow drawn{{0, 0, 0}, {}, 0, {}};
    const SourceWeights source = Weights(kernel, placement.top, placement.pitch, row);
    for (int i = 0; i < source.count; ++i)
        AddSourceRow(drawn, colours, above, source.first + i, source.weights[i], below);
    Clip(drawn);
    return drawn;
}

double FootOf(const Placement &placement)
{
    const ScreenRows &screen = placement.screen;
    return screen.pitch > 0 && screen.host == Kernel::Nearest ? screen.firstRows[BandRows] * screen.pitch
                                                              : placement.top + BandRows * placement.pitch;
}

double ReachAbove(const Placement &placement, Kernel kernel)
{
    const ScreenRows &screen = placement.screen;
    if (screen.pitch <= 0)
        return (KernelReach(kernel, placement.pitch) + 0.5) * placement.pitch;
    const double host = screen.host == Kernel::Nearest ? 0 : KernelReach(screen.host, placement.pitch / screen.pitch);
    return (host + 0.5) * placement.pitch + (KernelReach(kernel, screen.pitch) + 0.5) * screen.pitch;
}

}  // namespace band
