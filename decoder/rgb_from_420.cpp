#include "rgb_from_420.h"

#include <algorithm>

namespace band {

namespace {

// A channel this near the lowest or highest code value may have been clipped there: it
// says nothing more.
constexpr double RailMargin = 2.0 / 255;

bool OnLowRail(double channel, const Rails &rails)
{
    return channel <= rails.low + RailMargin;
}

bool OnRail(double channel, const Rails &rails)
{
    return OnLowRail(channel, rails) || channel >= rails.high - RailMargin;
}

int ClippedChannels(const Triple &rgb, const Rails &rails)
{
    int clipped = 0;
    for (double channel : rgb)
        clipped += OnRail(channel, rails) ? 1 : 0;
    return clipped;
}

// The luma of a row on a rail in every channel. One on the low rail alone was made from a
// luma no brighter than it shows, one on the high rail alone from one no darker: where the
// rails lie inside black and white (RGB stretched twice), it is taken at black or white,
// as where the rails are black and white; one on both rails, as it shows.
double FlatLuma(const Triple &rgb, double asClipped, const Rails &rails)
{
    const auto low = std::count_if(rgb.begin(), rgb.end(), [&](double c) { return OnLowRail(c, rails); });
    if (low == 3)
        return std::min(asClipped, 0.0);
    return low == 0 ? std::max(asClipped, 1.0) : asClipped;
}

// The row's luma: where some channels may have been clipped, from the others, given the
// chroma the row was made with; otherwise (none clipped, or nothing left) as its
// channels give it. The chroma is the pair's, and the conversion may blend the next
// pair's into each row, so the estimate is held to what clipping allows: lifting
// channels to the low rail only raises the luma they give, cutting them to the high one
// only lowers it.
double SurvivingLuma(const Triple &rgb, double cb, double cr, Matrix matrix, const Rails &rails)
{
    const double asClipped = RgbToYCbCr(rgb, matrix)[0];
    const int clipped = ClippedChannels(rgb, rails);
    if (clipped == 0)
        return asClipped;
    if (clipped == 3)
        return FlatLuma(rgb, asClipped, rails);
    const Triple offsets = YCbCrToRgb({0, cb, cr}, matrix);
    double sum = 0;
    bool low = false, high = false;
    for (int c = 0; c < 3; ++c) {
        if (!OnRail(rgb[c], rails))
            sum += rgb[c] - offsets[c];
        else if (OnLowRail(rgb[c], rails))
            low = true;
        else
            high = true;
    }
    double luma = sum / (3 - clipped);
    if (low && !high)
        luma = std::min(luma, asClipped);
    if (high && !low)
        luma = std::max(luma, asClipped);
    return std::clamp(luma, 0.0, 1.0);
}

// How far short of its rail the chroma may leave a clipped channel: rounding, and chroma
// the conversion blended in from the neighbouring pair.
constexpr double ClipTolerance = 4.0 / 255;

// Whether a row on a rail in every channel is what `cb`, `cr` make of its luma.
bool FlatAsMade(const Triple &rgb, double luma, double cb, double cr, Matrix matrix, const Rails &rails)
{
    const Triple made = YCbCrToRgb({luma, cb, cr}, matrix);
    for (int c = 0; c < 3; ++c) {
        if (OnLowRail(rgb[c], rails) && made[c] > rails.low + RailMargin + ClipTolerance)
            return false;
        if (!OnLowRail(rgb[c], rails) && made[c] < rails.high - RailMargin - ClipTolerance)
            return false;
    }
    return true;
}

}  // namespace

PairYCbCr PairFromRgb(const Triple &top, const Triple &bottom, bool hasBottom, Matrix matrix, const Rails &rails)
{
    const Triple topYCbCr = RgbToYCbCr(top, matrix);
    if (!hasBottom)
        return {topYCbCr[0], 0, topYCbCr[1], topYCbCr[2]};
    const Triple bottomYCbCr = RgbToYCbCr(bottom, matrix);
    const int topRails = ClippedChannels(top, rails), bottomRails = ClippedChannels(bottom, rails);
    if (topRails == 0 && bottomRails == 0)  // neither clipped
        return {topYCbCr[0], bottomYCbCr[0], (topYCbCr[1] + bottomYCbCr[1]) / 2, (topYCbCr[2] + bottomYCbCr[2]) / 2};
    // The pair's chroma from the row that clipped less; where both clipped alike, from the
    // brighter, since chroma pushes a dark row's channels further below black than a
    // bright row's above white.
    const bool fromTop = topRails != bottomRails ? topRails < bottomRails : topYCbCr[0] >= bottomYCbCr[0];
    const Triple &clearer = fromTop ? topYCbCr : bottomYCbCr, &other = fromTop ? bottomYCbCr : topYCbCr;
    // A row at 0 or 1 in every channel shows none of the chroma it was made with, so it
    // must be what the pair's chroma makes of its luma. Where it is not, the clearer row's
    // chroma is the next pair's, blended in by the conversion, and the flat row's own is
    // the pair's: RGB drawn as it is, a colour over black, reads so.
    const Triple &otherRgb = fromTop ? bottom : top;
    if (ClippedChannels(otherRgb, rails) == 3 &&
        !FlatAsMade(otherRgb, FlatLuma(otherRgb, other[0], rails), clearer[1], clearer[2], matrix, rails))
        return {topYCbCr[0], bottomYCbCr[0], other[1], other[2]};
    return {SurvivingLuma(top, clearer[1], clearer[2], matrix, rails),
            SurvivingLuma(bottom, clearer[1], clearer[2], matrix, rails), clearer[1], clearer[2]};
}

}  // namespace band
