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
DrawnRow DrawLowpassed(const RowColours &colours, Placement placement, Kernel kernel, AboveBand above, int row,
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

}  // namespace

DrawnRow DrawRow(const RowColours &colours, Placement placement, Kernel kernel, AboveBand above, int row,
                 const std::vector<Triple> &below)
{
    if (IsLowpass(kernel))
        return DrawLowpassed(colours, placement, kernel, above, row, below);
    DrawnRow drawn{{0, 0, 0}, {}, 0, {}};
    // The bar's rows hold none of the picture scaled below them.
    if (above == AboveBand::AddedBar && row + 0.5 < placement.top)
        return drawn;
    // The picture row's centre in code rows, each code row's centre at a whole number.
    const double centre = (row + 0.5 - placement.top) / placement.pitch - 0.5;
    auto add = [&](int codeRow, double weight) {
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
        const Triple colour = codeRow >= 0 ? colours[codeRow]
            : above != AboveBand::Black    ? colours[0]
                                           : Triple{0, 0, 0};
        for (int c = 0; c < 3; ++c)
            drawn.rgb[c] += weight * colour[c];
        if (codeRow >= 0)
            drawn.weights[codeRow] += weight;
        else if (above != AboveBand::Black)
            drawn.weights[0] += weight;
    };
    if (kernel == Kernel::Nearest) {
        add(static_cast<int>(std::floor(centre + 0.5)), 1);
    } else {
        const double shrink = std::min(1.0, placement.pitch), reach = KernelReach(kernel, placement.pitch);
        double weights[64];  // every one read is written first
        const int first = static_cast<int>(std::ceil(centre - reach));
        const int last = static_cast<int>(std::floor(centre + reach));
        const int count = std::min(64, last - first + 1);
        double sum = 0;
        for (int i = 0; i < count; ++i)
            sum += weights[i] = ShrinkingWeight(kernel, centre - (first + i), shrink);
        for (int i = 0; i < count && sum != 0; ++i)
            add(first + i, weights[i] / sum);
    }
    drawn.unclipped = drawn.rgb;
    for (double &value : drawn.rgb)
        value = std::clamp(value, 0.0, 1.0);
    return drawn;
}

}  // namespace band
