/*
 * Brings samples of different depths and ranges to one scale, and turns normalised triples from
 * R'G'B' to Y'CbCr and back. Both directions share one set of weights, so that each undoes the
 * other.
 */
#include "levels.h"

namespace band {

namespace {

struct Scale {
    double zero, span;
};

// Video levels put black at 16 and full intensity at 235 (chroma 16-240 about 128),
// scaled up with the depth; full range uses every code value.
Scale ScaleOf(bool chroma, int depth, bool limitedRange)
{
    // Needs a depth of at least 8, as a negative shift is undefined. At 10 bits the unit is 4:
    // limited black is 64, white 940.
    const double unit = static_cast<double>(1 << (depth - 8));
    const double top = static_cast<double>((1 << depth) - 1);
    if (limitedRange)
        return chroma ? Scale{128 * unit, 224 * unit} : Scale{16 * unit, 219 * unit};
    return chroma ? Scale{128 * unit, top} : Scale{0, top};
}

struct LumaWeights {
    double red, blue;
};

LumaWeights WeightsOf(Matrix matrix)
{
    // Green takes the rest of 1, here 0.587 or 0.7152, so a grey's luma equals its value.
    return matrix == Matrix::Bt601 ? LumaWeights{0.299, 0.114} : LumaWeights{0.2126, 0.0722};
}

}  // namespace

Triple Normalise(const Triple &values, ColourModel model, int depth, bool limitedRange)
{
    Triple normalised{};
    for (int i = 0; i < 3; ++i) {
        const Scale scale = ScaleOf(model == ColourModel::YCbCr && i > 0, depth, limitedRange);
        normalised[i] = (values[i] - scale.zero) / scale.span;
    }
    return normalised;
}

Triple RgbToYCbCr(const Triple &rgb, Matrix matrix)
{
    const LumaWeights k = WeightsOf(matrix);
    const double y = k.red * rgb[0] + (1 - k.red - k.blue) * rgb[1] + k.blue * rgb[2];
    // The divisors bound chroma to half: pure blue has y = k.blue, hence Cb 0.5.
    return {y, (rgb[2] - y) / (2 * (1 - k.blue)), (rgb[0] - y) / (2 * (1 - k.red))};
}

Triple YCbCrToRgb(const Triple &ycbcr, Matrix matrix)
{
    const LumaWeights k = WeightsOf(matrix);
    const double y = ycbcr[0], cb = ycbcr[1], cr = ycbcr[2];
    const double red = y + 2 * (1 - k.red) * cr;
    const double blue = y + 2 * (1 - k.blue) * cb;
    // Solves the luma equation for green, so red and blue must come first.
    const double green = (y - k.red * red - k.blue * blue) / (1 - k.red - k.blue);
    return {red, green, blue};
}

}  // namespace band
