#include "content_span.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace band::search {
namespace {

// Columns probed for the band's left and right edges, and how many changes down a column
// mark it as showing the picture rather than a bar.
constexpr int ColumnProbes = 48;
constexpr int MinColumnChanges = 6;
// As in the top rows' reading: a sample this far from the one above it (wider than capture
// noise goes) is a change.
constexpr int ChangeTolerance8Bit = 32;

// One component's samples down column `x`: row `y`'s lies `y >> shiftY` lines below `first`.
struct ColumnSamples {
    const std::uint8_t *first;
    std::ptrdiff_t stride;
    int bytes, shift, shiftY;
};

ColumnSamples ColumnOf(const Picture &picture, int component, int x)
{
    const bool chroma = component > 0 && IsYCbCr(picture);
    const Samples &samples = picture.components[component];
    const int across = chroma ? x >> picture.chromaShiftX : x;
    return {samples.top + static_cast<std::ptrdiff_t>(across) * samples.step, samples.stride, samples.bytes,
            samples.shift, chroma ? picture.chromaShiftY : 0};
}

// Whether column `x` changes often enough down the rows to be picture rather than a bar.
// Each change is measured from the samples at the last one, not from the row above: a
// smooth gradient, which a vertical lowpass leaves without a single steep step (and the
// band above it nearly flat), is picture too. `Bytes` a sample in every component, or 0
// where they differ.
template <int Bytes>
bool ShowsPictureIn(const Picture &picture, int x)
{
    const int tolerance = ChangeTolerance8Bit << (picture.depth - 8), mask = (1 << picture.depth) - 1;
    const ColumnSamples columns[3] = {ColumnOf(picture, 0, x), ColumnOf(picture, 1, x), ColumnOf(picture, 2, x)};
    auto sample = [&](int c, int y) {
        const ColumnSamples &column = columns[c];
        const std::uint8_t *p = column.first + (y >> column.shiftY) * column.stride;
        const int bytes = Bytes == 0 ? column.bytes : Bytes;
        const int raw = bytes == 1 ? p[0] : p[0] | p[1] << 8;
        return (raw >> column.shift) & mask;
    };
    int level[3] = {sample(0, 0), sample(1, 0), sample(2, 0)};
    int now[3] = {level[0], level[1], level[2]};
    const int shiftY = columns[1].shiftY;
    int changes = 0;
    for (int y = 1; y < picture.rows && changes < MinColumnChanges; ++y) {
        now[0] = sample(0, y);
        bool changed = std::abs(now[0] - level[0]) > tolerance;
        // Where a row shares the row above's chroma, only its luma can change: that chroma
        // either set the level or lay within the tolerance of it.
        if ((y >> shiftY) != ((y - 1) >> shiftY))
            for (int c = 1; c < 3; ++c) {
                now[c] = sample(c, y);
                changed = changed || std::abs(now[c] - level[c]) > tolerance;
            }
        if (changed) {
            ++changes;
            std::copy(now, now + 3, level);
        }
    }
    return changes >= MinColumnChanges;
}

bool ShowsPicture(const Picture &picture, int x)
{
    const Samples *c = picture.components;
    const bool narrow = c[0].bytes == 1 && c[1].bytes == 1 && c[2].bytes == 1;
    return narrow ? ShowsPictureIn<1>(picture, x) : ShowsPictureIn<0>(picture, x);
}

}  // namespace

std::optional<Span> ContentSpan(const Picture &picture)
{
    const int probes = std::min(ColumnProbes, picture.width);
    // Past either end, the picture's edge.
    auto probeX = [&](int i) {
        return i < 0      ? -1
            : i >= probes ? picture.width
                          : static_cast<int>((2 * i + 1) * static_cast<long long>(picture.width) / (2 * probes));
    };
    auto narrow = [&](int left, int right) { return 2 * (right + 1 - left) < picture.width; };
    // Only the outermost probes that show picture matter, so each side is probed inwards,
    // and only until the columns left between the probes tried could not make half the width.
    int first = 0, last = probes - 1;
    while (first <= last && !ShowsPicture(picture, probeX(first)))
        if (narrow(probeX(first++) + 1, probeX(last + 1) - 1))
            return std::nullopt;
    if (first > last)
        return std::nullopt;
    while (last > first && !ShowsPicture(picture, probeX(last)))
        if (narrow(probeX(first - 1) + 1, probeX(last--) - 1))
            return std::nullopt;
    int left = probeX(first - 1) + 1, right = probeX(last + 1) - 1;
    while (left < probeX(first) && !ShowsPicture(picture, left))
        if (narrow(++left, right))
            return std::nullopt;
    while (right > probeX(last) && !ShowsPicture(picture, right))
        if (narrow(left, --right))
            return std::nullopt;
    if (narrow(left, right))
        return std::nullopt;
    return Span{left, right + 1};
}

}  // namespace band::search
