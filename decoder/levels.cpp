/*
 * Maps samples linearly onto one scale, and converts between R'G'B' and Y'CbCr on it; Normalise
 * and RailsOf share ScaleOf, so clipping limits compare directly with normalised samples.
 */
#include "levels.h"

namespace band {

namespace {

struct Scale {
    double zero, span;
};

// The sample value the levels take for 0 (black, or no chroma) and the span from it to 1, at
// the picture's depth.
Scale ScaleOf(bool chroma, int depth, SampleLevels levels)
{
    // Needs a depth of at least 8; at 10 bits the unit is 4, so limited luma runs from 64 to 940.
    const double unit = static_cast<double>(1 << (depth - 8));
    const double top = static_cast<double>((1 << depth) - 1);
    switch (levels) {
    case SampleLevels::Limited:
        return chroma ? Scale{128 * unit, 224 * unit} : Scale{16 * unit, 219 * unit};
    case SampleLevels::StretchedTwice:  // RGB only: 0 and top were 16 and 235 before the stretch
        // At 8 bits zero is about -18.6 and span 296.9, so sample 0 gives 16/255 and 255 gives
        // 235/255.
        return {-16 * top / 219, top * top / (219 * unit)};
    case SampleLevels::Full:
        break;
    }
    return chroma ? Scale{128 * unit, top} : Scale{0, top};
}

struct LumaWeights {
    double red, blue;
};

LumaWeights WeightsOf(Matrix matrix)
{
    return matrix == Matrix::Bt601 ? LumaWeights{0.299, 0.114} : LumaWeights{0.2126, 0.0722};
}

}  // namespace

Triple Normalise(const Triple &values, ColourModel model, int depth, SampleLevels levels)
{
    Triple normalised{};
    for (int i = 0; i < 3; ++i) {
        const Scale scale = ScaleOf(model == ColourModel::YCbCr && i > 0, depth, levels);
        normalised[i] = (values[i] - scale.zero) / scale.span;
    }
    return normalised;
}

Rails RailsOf(SampleLevels levels, int depth)
{
    // Taken with luma's scale, so the rails don't hold for YCbCr chroma.
    const Scale scale = ScaleOf(false, depth, levels);
    return {-scale.zero / scale.span, ((1 << depth) - 1 - scale.zero) / scale.span};
}

Triple RgbToYCbCr(const Triple &rgb, Matrix matrix)
{
    const LumaWeights k = WeightsOf(matrix);
    const double y = k.red * rgb[0] + (1 - k.red - k.blue) * rgb[1] + k.blue * rgb[2];
    // The divisors bound chroma to half: pure blue in BT.709 gives 0.9278 / 1.8556 = 0.5.
    return {y, (rgb[2] - y) / (2 * (1 - k.blue)), (rgb[0] - y) / (2 * (1 - k.red))};
}

Triple YCbCrToRgb(const Triple &ycbcr, Matrix matrix)
{
    const LumaWeights k = WeightsOf(matrix);
    const double y = ycbcr[0], cb = ycbcr[1], cr = ycbcr[2];
    const double red = y + 2 * (1 - k.red) * cr;
    const double blue = y + 2 * (1 - k.blue) * cb;
    // Solves the luma sum for green, so red and blue must come first.
    const double green = (y - k.red * red - k.blue * blue) / (1 - k.red - k.blue);
    return {red, green, blue};
}

}  // namespace band
