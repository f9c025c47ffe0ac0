#include "decoder/levels.h"

namespace band {

namespace {

struct Scale {
    double zero, span;
};

// Video levels put black at 16 and full intensity at 235 (chroma 16-240 about 128),
// scaled up with the depth; full range uses every code value.
Scale ScaleOf(bool chroma, int depth, bool limitedRange)
{
    const double unit = static_cast<double>(1 << (depth - 8));
    const double top = static_cast<double>((1 << depth) - 1);
    if (limitedRange)
        return chroma ? Scale{128 * unit, 224 * unit} : Scale{16 * unit, 219 * unit};
    return chroma ? Scale{128 * unit, top} : Scale{0, top};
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

}  // namespace band
