#include "row_measure.h"

#include <algorithm>
#include <cstdint>

namespace band {

namespace {

// A sample this close to the row's median counts as the same colour: wide enough for
// capture noise and rounding, far below the distance between palette colours.
constexpr int SameColourTolerance8Bit = 32;
// The median is taken over this many samples spread evenly across the row: a row that is
// one colour but for a few strays has that colour at nearly every probe, and a row that
// is not one colour shows up in the stray count over every sample, whatever the probes say.
constexpr int MedianProbes = 15;

// Readers ask only whether a row's strays stay under a few percent: past a tenth, the count
// may stop.
int StrayLimit(int count)
{
    return count / 10;
}

// Whether samples [0, chunked) hold more than half the probes, the median probe among
// them: where they are all alike, their value is the median, without probing.
bool ChunksHoldMedian(int chunked, int count)
{
    return chunked > count / 2 + 1;
}

// The median of the probes, and whether every probe lies within `tolerance` of it: a row
// that is one colour but for noise, as lossy coding leaves a band row.
struct Probed {
    int median;
    bool allNear;
};

// Probes this close together, noise about one level, are counted into a histogram.
constexpr int NarrowSpread = 64;

template <typename Sample>
Probed Probe(Sample sample, int count, int tolerance)
{
    int probes[MedianProbes] = {};
    const int probeCount = std::min(count, MedianProbes);
    const double spacing = static_cast<double>(count) / probeCount;
    int lowest = 0, highest = 0;
    for (int i = 0; i < probeCount; ++i) {
        probes[i] = sample(static_cast<int>((i + 0.5) * spacing));
        lowest = i == 0 || probes[i] < lowest ? probes[i] : lowest;
        highest = i == 0 || probes[i] > highest ? probes[i] : highest;
    }
    int median = lowest;
    if (highest - lowest < NarrowSpread) {  // counted up, where selecting would mispredict at every step
        int counts[NarrowSpread] = {};
        for (int i = 0; i < probeCount; ++i)
            ++counts[probes[i] - lowest];
        for (int below = counts[0]; below <= probeCount / 2; below += counts[median - lowest])
            ++median;
    } else {
        std::nth_element(probes, probes + probeCount / 2, probes + probeCount);
        median = probes[probeCount / 2];
    }
    return {median, lowest >= median - tolerance && highest <= median + tolerance};
}

// Samples [from, to) farther than `tolerance` from `median`. Branch-free, in unsigned
// arithmetic that wraps the range check into one comparison, so the compiler can
// vectorise it. Stops once they pass `limit`.
template <typename Sample>
int CountStrays(Sample sample, int from, int to, int median, int tolerance, int limit)
{
    const unsigned low = static_cast<unsigned>(median - tolerance), width = 2u * static_cast<unsigned>(tolerance);
    int strays = 0;
    constexpr int Block = 256;
    for (int blockStart = from; blockStart < to && strays <= limit; blockStart += Block) {
        const int blockEnd = std::min(to, blockStart + Block);
        int near = 0;
        for (int x = blockStart; x < blockEnd; ++x)
            near += static_cast<unsigned>(sample(x)) - low <= width;
        strays += blockEnd - blockStart - near;
    }
    return strays;
}

template <typename Sample>
ComponentMeasure Measure(Sample sample, int count, int tolerance)
{
    const int median = Probe(sample, count, tolerance).median;
    return {static_cast<double>(median), CountStrays(sample, 0, count, median, tolerance, StrayLimit(count)), count};
}

// Rows are read in one of two ways. A row likely one colour is read through once for its
// range, which shows that it lies within the median's bounds in half the operations that
// counting takes; any other is counted from its start, which for a row that is not one
// colour stops within a block or two. Likely one colour: its first, middle and last
// samples (`bytes` wide, `step` apart) alike, as the band's own rows are, which needs no
// probing either where the range shows a single level; or else every probe near the
// median, as noise leaves a band row.
bool LikelyAlike(const std::uint8_t *line, int step, int bytes, int count)
{
    const std::uint8_t *middle = line + static_cast<std::ptrdiff_t>(count / 2) * step,
                       *last = line + static_cast<std::ptrdiff_t>(count - 1) * step;
    return std::equal(line, line + bytes, middle) && std::equal(line, line + bytes, last);
}

// Whole 8-bit samples `Step` bytes apart, the common case.

struct ByteBounds {
    std::uint8_t lowest, highest;  // the samples that count as the median's colour
};

ByteBounds BoundsAbout(int median, int tolerance)
{
    return {static_cast<std::uint8_t>(std::max(0, median - tolerance)),
            static_cast<std::uint8_t>(std::min(255, median + tolerance))};
}

// Strays among samples [from, to), in byte-wide lanes: counts kept in a byte for at most
// 255 samples at a time (240: whole vectors of 16 or 32 lanes, no scalar tail). Stops
// once they pass `limit`.
template <int Step>
int CountStrayBytes(const std::uint8_t *line, int from, int to, ByteBounds bounds, int limit)
{
    const std::uint8_t low = bounds.lowest, width = static_cast<std::uint8_t>(bounds.highest - bounds.lowest);
    int strays = 0;
    constexpr int Block = 240;
    for (int blockStart = from; blockStart < to && strays <= limit; blockStart += Block) {
        const int blockEnd = std::min(to, blockStart + Block);
        std::uint8_t blockNear = 0;
        for (int x = blockStart; x < blockEnd; ++x)
            blockNear += static_cast<std::uint8_t>(line[x * Step] - low) <= width;
        strays += blockEnd - blockStart - blockNear;
    }
    return strays;
}

// The least and greatest byte at each offset within a pixel, over whole chunks of pixels:
// a row of one colour lies within its bounds throughout, which two vector operations a
// chunk show, where counting takes four.
template <int Step>
constexpr int ChunkPixels = Step == 1 ? 64 : 16;

template <int Step>
struct LaneRange {
    std::uint8_t lowest[Step], highest[Step];
};

// Bytes [0, 2 * Half) folded onto [0, Half), and so on down to one pixel's `Step` lanes: a
// chunk holds a power of two of pixels.
template <int Step, int Half>
void FoldLanes(std::uint8_t *lowest, std::uint8_t *highest)
{
    for (int i = 0; i < Half; ++i) {
        lowest[i] = lowest[i + Half] < lowest[i] ? lowest[i + Half] : lowest[i];
        highest[i] = highest[i + Half] > highest[i] ? highest[i + Half] : highest[i];
    }
    if constexpr (Half / 2 >= Step)
        FoldLanes<Step, Half / 2>(lowest, highest);
}

// Compiled on its own and with `pixels` restricted, so that the compiler keeps the bounds
// in registers: inlined, or with bytes read through a pointer that might alias them, it
// spilled them to memory at every chunk.
template <int Step>
[[gnu::noinline]] LaneRange<Step> RangeOfLanes(const std::uint8_t *__restrict pixels, int chunks)
{
    constexpr int Bytes = ChunkPixels<Step> * Step;
    std::uint8_t lowest[Bytes], highest[Bytes];
    std::fill(lowest, lowest + Bytes, std::uint8_t{255});
    std::fill(highest, highest + Bytes, std::uint8_t{0});
    for (int chunk = 0; chunk < chunks; ++chunk, pixels += Bytes)
        for (int i = 0; i < Bytes; ++i) {
            // By value: std::min's references would keep the compiler from vectorising.
            const std::uint8_t value = pixels[i];
            lowest[i] = value < lowest[i] ? value : lowest[i];
            highest[i] = value > highest[i] ? value : highest[i];
        }
    FoldLanes<Step, Bytes / 2>(lowest, highest);
    LaneRange<Step> range{};
    std::copy(lowest, lowest + Step, range.lowest);
    std::copy(highest, highest + Step, range.highest);
    return range;
}

// Whole little-endian 16-bit samples `Step` words apart (deep planar Y'CbCr, 16-bit RGB),
// their bytes taken as lanes: where every high byte is the same, the low bytes' range is
// the samples' own.
template <int Step>
ComponentMeasure MeasureWords(const std::uint8_t *line, int count, int depth, int tolerance)
{
    const int mask = (1 << depth) - 1;
    auto sample = [=](int x) {
        const std::uint8_t *p = line + 2 * Step * x;
        return (p[0] | p[1] << 8) & mask;
    };
    const bool glancedAlike = LikelyAlike(line, 2 * Step, 2, count);
    const Probed probed = glancedAlike ? Probed{0, true} : Probe(sample, count, tolerance);
    if (!probed.allNear)
        return {static_cast<double>(probed.median),
                CountStrays(sample, 0, count, probed.median, tolerance, StrayLimit(count)), count};
    constexpr int PixelBytes = 2 * Step;
    // Only bytes from the first sample read to the last lie inside the line for certain.
    const int chunks = std::min(count, ((count - 1) * PixelBytes + 2) / PixelBytes) / ChunkPixels<PixelBytes>;
    const LaneRange<PixelBytes> range = RangeOfLanes<PixelBytes>(line, chunks);
    const int high = range.lowest[1] << 8;
    const bool alike = range.lowest[0] == range.highest[0] && range.lowest[1] == range.highest[1];
    const int median = !glancedAlike                                         ? probed.median
        : alike && ChunksHoldMedian(chunks * ChunkPixels<PixelBytes>, count) ? (high + range.lowest[0]) & mask
                                                                             : Probe(sample, count, tolerance).median;
    // A word with bits set above the depth is no measure of its sample: such rows are
    // counted sample by sample.
    const bool chunksNear = range.lowest[1] == range.highest[1] && high + range.highest[0] <= mask &&
        high + range.lowest[0] >= median - tolerance && high + range.highest[0] <= median + tolerance;
    const int counted = chunksNear ? chunks * ChunkPixels<PixelBytes> : 0;
    return {static_cast<double>(median), CountStrays(sample, counted, count, median, tolerance, StrayLimit(count)),
            count};
}

// Components whose samples lie in one line, `offsets` bytes past `base`, `Step` bytes a pixel.
template <int Step>
void MeasureInterleaved(const std::uint8_t *base, const int *offsets, int componentCount, int count, int tolerance,
                        ComponentMeasure *measures)
{
    auto sampler = [=](int c) {
        const std::uint8_t *line = base + offsets[c];
        return [=](int x) { return static_cast<int>(line[x * Step]); };
    };
    bool glancedAlike = true;
    for (int c = 0; c < componentCount; ++c)
        glancedAlike = glancedAlike && LikelyAlike(base + offsets[c], Step, 1, count);
    Probed probed[3] = {};
    bool rangeFirst = true;
    for (int c = 0; c < componentCount && !glancedAlike; ++c) {
        probed[c] = Probe(sampler(c), count, tolerance);
        rangeFirst = rangeFirst && probed[c].allNear;
    }
    if (!rangeFirst) {
        for (int c = 0; c < componentCount; ++c) {
            const ByteBounds bounds = BoundsAbout(probed[c].median, tolerance);
            const int strays = CountStrayBytes<Step>(base + offsets[c], 0, count, bounds, StrayLimit(count));
            measures[c] = {static_cast<double>(probed[c].median), strays, count};
        }
        return;
    }
    // Only bytes from the first sample read to the last lie inside the line for certain.
    const int readable = (count - 1) * Step + *std::max_element(offsets, offsets + componentCount) + 1;
    const int chunks = std::min(count, readable / Step) / ChunkPixels<Step>;
    const LaneRange<Step> range = RangeOfLanes<Step>(base, chunks);
    for (int c = 0; c < componentCount; ++c) {
        const std::uint8_t *line = base + offsets[c];
        const std::uint8_t lowest = range.lowest[offsets[c]], highest = range.highest[offsets[c]];
        const int median = !glancedAlike ? probed[c].median
            : lowest == highest && ChunksHoldMedian(chunks * ChunkPixels<Step>, count)
            ? lowest
            : Probe(sampler(c), count, tolerance).median;
        const ByteBounds bounds = BoundsAbout(median, tolerance);
        const bool chunksNear = lowest >= bounds.lowest && highest <= bounds.highest;
        const int counted = chunksNear ? chunks * ChunkPixels<Step> : 0;
        const int strays = CountStrayBytes<Step>(line, counted, count, bounds, StrayLimit(count));
        measures[c] = {static_cast<double>(median), strays, count};
    }
}

// The byte offset of each component's samples from the first one's in the same line of
// whole 8-bit samples, all `step` bytes a pixel; false where they do not lie so.
bool InterleavedOffsets(const Samples *components, int componentCount, const std::uint8_t *const *lines, int *offsets,
                        int &first)
{
    const Samples &any = components[0];
    if (any.bytes != 1 || any.shift != 0 || any.step < 1 || any.step > 4)
        return false;
    first = 0;
    for (int c = 0; c < componentCount; ++c) {
        const Samples &samples = components[c];
        if (samples.bytes != 1 || samples.shift != 0 || samples.step != any.step)
            return false;
        if (reinterpret_cast<std::uintptr_t>(lines[c]) < reinterpret_cast<std::uintptr_t>(lines[first]))
            first = c;
    }
    // Compared as integers: planes need not share a buffer.
    const auto start = reinterpret_cast<std::uintptr_t>(lines[first]);
    for (int c = 0; c < componentCount; ++c) {
        const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(lines[c]) - start;
        if (offset >= static_cast<std::uintptr_t>(any.step))
            return false;
        offsets[c] = static_cast<int>(offset);
    }
    return true;
}

}  // namespace

ComponentMeasure MeasureComponentRow(const Samples &samples, int count, int row, int depth)
{
    ComponentMeasure measure{};
    MeasureComponentRows(&samples, 1, count, row, depth, &measure);
    return measure;
}

void MeasureComponentRows(const Samples *components, int componentCount, int count, int row, int depth,
                          ComponentMeasure *measures)
{
    const int tolerance = SameColourTolerance8Bit << (depth - 8);
    const std::uint8_t *lines[3] = {};
    for (int c = 0; c < componentCount; ++c)
        lines[c] = components[c].top + row * components[c].stride;
    int offsets[3] = {}, first = 0;
    if (InterleavedOffsets(components, componentCount, lines, offsets, first)) {
        static constexpr void (*ByStep[])(const std::uint8_t *, const int *, int, int, int, ComponentMeasure *) = {
            MeasureInterleaved<1>, MeasureInterleaved<2>, MeasureInterleaved<3>, MeasureInterleaved<4>};
        ByStep[components[0].step - 1](lines[first], offsets, componentCount, count, tolerance, measures);
        return;
    }
    if (componentCount > 1) {  // each alone, perhaps still in bytes
        for (int c = 0; c < componentCount; ++c)
            MeasureComponentRows(&components[c], 1, count, row, depth, &measures[c]);
        return;
    }
    const std::uint8_t *line = lines[0];
    const int mask = (1 << depth) - 1, shift = components[0].shift, step = components[0].step;
    if (components[0].bytes == 2 && shift == 0 && step % 2 == 0 && step >= 2 && step <= 8) {
        static constexpr ComponentMeasure (*ByStep[])(const std::uint8_t *, int, int, int) = {
            MeasureWords<1>, MeasureWords<2>, MeasureWords<3>, MeasureWords<4>};
        *measures = ByStep[step / 2 - 1](line, count, depth, tolerance);
        return;
    }
    if (components[0].bytes == 1) {
        *measures = Measure([=](int x) { return (line[x * step] >> shift) & mask; }, count, tolerance);
        return;
    }
    *measures = Measure(
        [=](int x) {
            const std::uint8_t *p = line + x * step;
            return ((p[0] | p[1] << 8) >> shift) & mask;
        },
        count, tolerance);
}

}  // namespace band
