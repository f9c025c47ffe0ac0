#include "decoder/scaled_rows.h"

#include <algorithm>
#include <cmath>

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
        return 1;
    case Kernel::Bicubic:
        return 2;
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

}  // namespace

double KernelWeight(Kernel kernel, double x)
{
    switch (kernel) {
    case Kernel::Nearest:
        return std::fabs(x) < 0.5 ? 1 : 0;
    case Kernel::Bilinear:
        return std::max(0.0, 1 - std::fabs(x));
    case Kernel::Bicubic:
        return Cubic(x);
    default:
        return std::fabs(x) < 3 ? Sinc(x) * Sinc(x / 3) : 0;
    }
}

double KernelReach(Kernel kernel, double pitch)
{
    return Radius(kernel) / std::min(1.0, pitch);
}

DrawnRow DrawRow(const std::array<int, BandRows> &codeRows, Placement placement, Kernel kernel, AboveBand above,
                 int row)
{
    DrawnRow drawn{{0, 0, 0}, 0, {}};
    // The picture row's centre in code rows, each code row's centre at a whole number.
    const double centre = (row + 0.5 - placement.top) / placement.pitch - 0.5;
    auto add = [&](int codeRow, double weight) {
        if (codeRow >= BandRows) {
            drawn.unknownWeight += std::fabs(weight);
            return;
        }
        const int index = codeRow >= 0 ? codeRows[codeRow] : above == AboveBand::FirstRow ? codeRows[0] : 0;
        const Rgb &colour = PaletteColour(index);
        drawn.rgb[0] += weight * colour.r / 255.0;
        drawn.rgb[1] += weight * colour.g / 255.0;
        drawn.rgb[2] += weight * colour.b / 255.0;
        if (codeRow >= 0)
            drawn.weights[codeRow] += weight;
        else if (above == AboveBand::FirstRow)
            drawn.weights[0] += weight;
    };
    if (kernel == Kernel::Nearest) {
        add(static_cast<int>(std::floor(centre + 0.5)), 1);
    } else {
        const double shrink = std::min(1.0, placement.pitch), reach = KernelReach(kernel, placement.pitch);
        double weights[64];   // every one read is written first
        const int first = static_cast<int>(std::ceil(centre - reach));
        const int last = static_cast<int>(std::floor(centre + reach));
        const int count = std::min(64, last - first + 1);
        double sum = 0;
        for (int i = 0; i < count; ++i)
            sum += weights[i] = KernelWeight(kernel, (centre - (first + i)) * shrink);
        for (int i = 0; i < count && sum != 0; ++i)
            add(first + i, weights[i] / sum);
    }
    for (double &value : drawn.rgb)
        value = std::clamp(value, 0.0, 1.0);
    return drawn;
}

}  // namespace band
