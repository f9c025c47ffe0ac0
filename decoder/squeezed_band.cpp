#include "squeezed_band.h"

#include <cmath>

#include "band_placements.h"
#include "palette.h"

namespace band::search {
namespace {

// Every colour of the band holds no blue, and a scaler's blends of them hold none either;
// a row with more than this (0-1) is the picture's.
constexpr double MostBlue = 0.15;
// The share of red to green that the rows' sums may show: the codes' own lie from 1.5
// (start) to 2.33 (interlace).
constexpr double LeastRedShare = 1.2, MostRedShare = 2.8;
// Below this a band is no more than a row or two of blended colour.
constexpr double LeastPitch = 0.1;

Triple RgbOf(const Rows &rows, int row)
{
    const Triple &v = rows.normalised[row];
    return IsYCbCr(rows.picture) ? YCbCrToRgb(v, rows.interpretation.matrix) : v;
}

// A code's red and green summed over its rows, 0-1 a row: what a scaler that shrinks the
// band keeps of them, each picture row a share of the code rows it covers.
struct Sums {
    double red = 0, green = 0;
};

Sums CodeSums(Code code)
{
    Sums sums;
    for (const Triple &colour : ColoursOf(code)) {
        sums.red += colour[0];
        sums.green += colour[1];
    }
    return sums;
}

}  // namespace

std::optional<Placement> SqueezedBand(const Rows &rows)
{
    const int count = static_cast<int>(rows.measured.size());
    // The band's first row, below any bar: the first one bright enough to be coloured.
    int first = 0;
    while (first < count && LumaOf(rows, first) < MinPeakLuma)
        if (!rows.measured[first++].uniform)
            return std::nullopt;
    // Its rows: each one colour, with no blue, fewer than a band at MinPitch takes.
    const int most = static_cast<int>(BandRows * MinPitch);
    Sums seen;
    double redCentre = 0, greenCentre = 0;
    int end = first;
    for (; end < count && end - first <= most && rows.measured[end].uniform; ++end) {
        const Triple rgb = RgbOf(rows, end);
        if (rgb[2] > MostBlue)
            break;
        seen.red += std::max(0.0, rgb[0]);
        seen.green += std::max(0.0, rgb[1]);
        redCentre += std::max(0.0, rgb[0]) * (end + 0.5);
        greenCentre += std::max(0.0, rgb[1]) * (end + 0.5);
    }
    if (end == first || end - first > most || seen.green <= 0)
        return std::nullopt;
    // Red first (rows 0 to 6 in every code), green and yellow below it (rows 8 to 14).
    const Triple top = RgbOf(rows, first);
    const double share = seen.red / seen.green;
    if (top[1] > top[0] / 2 || greenCentre / seen.green <= redCentre / seen.red || share < LeastRedShare ||
        share > MostRedShare)
        return std::nullopt;
    // The code whose sums are shared most alike gives the pitch.
    Sums nearest = CodeSums(AllCodes[0]);
    for (Code code : AllCodes) {
        const Sums sums = CodeSums(code);
        if (std::fabs(sums.red / sums.green - share) < std::fabs(nearest.red / nearest.green - share))
            nearest = sums;
    }
    const double pitch = (seen.red + seen.green) / (nearest.red + nearest.green);
    if (pitch < LeastPitch || pitch >= MinPitch || BandRows * pitch > end - first + 1)
        return std::nullopt;
    return Placement{static_cast<double>(first), pitch};
}

}  // namespace band::search
