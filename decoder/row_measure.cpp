#include "decoder/row_measure.h"

#include <algorithm>

namespace band {

namespace {

// A sample this close to the row's median counts as the same colour: wide enough for
// capture noise and rounding, far below the distance between palette colours.
constexpr int SameColourTolerance8Bit = 32;
// The median is taken over this many samples spread evenly across the row: a row that is
// one colour but for a few strays has that colour at nearly every probe, and a row that
// is not one colour shows up in the stray count over every sample, whatever the probes say.
constexpr int MedianProbes = 15;

template <typename Sample>
int ProbedMedian(Sample sample, int count)
{
    int probes[MedianProbes] = {};
    const int probeCount = std::min(count, MedianProbes);
    const double spacing = static_cast<double>(count) / probeCount;
    for (int i = 0; i < probeCount; ++i)
        probes[i] = sample(static_cast<int>((i + 0.5) * spacing));
    std::nth_element(probes, probes + probeCount / 2, probes + probeCount);
    return probes[probeCount / 2];
}

// Samples within `tolerance` of `median`. Branch-free, in unsigned arithmetic that wraps
// the range check into one comparison, so the compiler can vectorise it.
template <typename Sample>
int CountNear(Sample sample, int count, int median, int tolerance)
{
    const unsigned low = static_cast<unsigned>(median - tolerance), width = 2u * static_cast<unsigned>(tolerance);
    int near = 0;
    for (int x = 0; x < count; ++x)
        near += static_cast<unsigned>(sample(x)) - low <= width;
    return near;
}

// The common case, whole 8-bit samples, in byte-wide lanes: counts kept in a byte for
// at most 255 samples at a time (240: whole vectors of 16 or 32 lanes, no scalar tail).
template <int Step>
int CountNearBytes(const std::uint8_t *line, int count, int median, int tolerance)
{
    const int lowest = std::max(0, median - tolerance), highest = std::min(255, median + tolerance);
    const auto low = static_cast<std::uint8_t>(lowest), width = static_cast<std::uint8_t>(highest - lowest);
    int near = 0;
    constexpr int Block = 240;
    for (int blockStart = 0; blockStart < count; blockStart += Block) {
        const int blockEnd = std::min(count, blockStart + Block);
        std::uint8_t blockNear = 0;
        for (int x = blockStart; x < blockEnd; ++x)
            blockNear += static_cast<std::uint8_t>(line[x * Step] - low) <= width;
        near += blockNear;
    }
    return near;
}

template <typename Sample>
ComponentMeasure Measure(Sample sample, int count, int tolerance)
{
    const int median = ProbedMedian(sample, count);
    return {static_cast<double>(median), count - CountNear(sample, count, median, tolerance), count};
}

}  // namespace

ComponentMeasure MeasureComponentRow(const Samples &samples, int count, int row, int depth)
{
    const std::uint8_t *line = samples.top + row * samples.stride;
    const int tolerance = SameColourTolerance8Bit << (depth - 8);
    if (samples.bytes == 1 && samples.shift == 0 && samples.step >= 1 && samples.step <= 4) {
        const int step = samples.step;
        const int median = ProbedMedian([=](int x) { return static_cast<int>(line[x * step]); }, count);
        static constexpr int (*ByStep[])(const std::uint8_t *, int, int, int) = {
            CountNearBytes<1>, CountNearBytes<2>, CountNearBytes<3>, CountNearBytes<4>};
        return {static_cast<double>(median), count - ByStep[step - 1](line, count, median, tolerance), count};
    }

    const int mask = (1 << depth) - 1, shift = samples.shift, step = samples.step;
    if (samples.bytes == 1)
        return Measure([=](int x) { return (line[x * step] >> shift) & mask; }, count, tolerance);
    return Measure(
        [=](int x) {
            const std::uint8_t *p = line + x * step;
            return ((p[0] | p[1] << 8) >> shift) & mask;
        },
        count, tolerance);
}

}  // namespace band
