// A row's measure is the same whatever layout holds its samples: 8-bit samples 1 to 4 bytes
// apart, alone or interleaved with other components, and 16-bit words 1 to 4 words apart,
// each against the same samples 5 apart, which no shortcut reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "row_measure.h"

namespace {

using band::ComponentMeasure;
using band::Samples;

struct Row {
    const char *name;
    std::vector<int> samples;
};

// Rows of one level with strays put where shortcuts over whole chunks of pixels could miss
// them (first sample, last sample, a tail past the last chunk), near the share that makes a
// row not one colour, and rows that are not one colour at all.
std::vector<Row> Rows(int count, int maxLevel)
{
    std::minstd_rand random(static_cast<unsigned>(count));
    auto level = [&](int base, int spread) {
        const int value = base + static_cast<int>(random() % (2 * spread + 1)) - spread;
        return std::min(maxLevel, std::max(0, value));
    };
    const int base = maxLevel / 3, far = maxLevel - 1, tolerance = maxLevel > 255 ? 128 : 32;
    std::vector<Row> rows;
    rows.push_back({"one level", std::vector<int>(count, base)});
    rows.push_back({"stray first", std::vector<int>(count, base)});
    rows.back().samples.front() = far;
    rows.push_back({"stray last", std::vector<int>(count, base)});
    rows.back().samples.back() = far;
    rows.push_back({"at the tolerance's edges", std::vector<int>(count, base)});
    for (int x = 0; x < count; ++x)
        rows.back().samples[x] = x % 2 ? base + tolerance : base - tolerance;
    rows.push_back({"one past the tolerance", std::vector<int>(count, base)});
    rows.back().samples[count / 2] = base + tolerance + 1;
    for (int share : {4, 5, 6, 9, 10, 11, 30}) {  // strays in hundredths of the row
        rows.push_back({"strays spread", std::vector<int>(count)});
        std::vector<int> &samples = rows.back().samples;
        for (int x = 0; x < count; ++x)
            samples[x] = static_cast<int>(random() % 100) < share ? far : level(base, 3);
        samples.front() = samples[count / 2] = samples.back() = base;  // alike where a glance looks
    }
    rows.push_back({"near the top, strays near the bottom", std::vector<int>(count, maxLevel - 5)});
    for (int x = 0; x < count; x += 16)
        rows.back().samples[x] = 5;
    rows.push_back({"strays bunched at the end", std::vector<int>(count, base)});
    for (int x = count - count / 12; x < count; ++x)
        rows.back().samples[x] = far;
    rows.push_back({"noise", std::vector<int>(count)});
    for (int &sample : rows.back().samples)
        sample = level(maxLevel / 2, maxLevel / 2);
    return rows;
}

// `samples` written `step` bytes apart from byte `offset`, `bytes` wide each; `filler`
// everywhere else, and in the bits of a word above `depth`. The line ends with the last
// pixel, so that a sanitizer sees any byte read past it.
std::vector<std::uint8_t> Lay(const std::vector<int> &samples, int step, int offset, int bytes, int depth,
                              std::uint8_t filler)
{
    std::vector<std::uint8_t> line(samples.size() * step, filler);
    const int high = bytes == 2 ? (filler << 8 | filler) & ~((1 << depth) - 1) & 0xFFFF : 0;
    for (std::size_t x = 0; x < samples.size(); ++x) {
        const int word = samples[x] | high;
        line[x * step + offset] = static_cast<std::uint8_t>(word & 255);
        if (bytes == 2)
            line[x * step + offset + 1] = static_cast<std::uint8_t>(word >> 8);
    }
    return line;
}

// Strays are exact up to a tenth of the row; past it, only known to be past it.
void ExpectSameMeasure(const ComponentMeasure &reference, const ComponentMeasure &measured, const std::string &what)
{
    EXPECT_EQ(measured.typical, reference.typical) << what;
    EXPECT_EQ(measured.count, reference.count) << what;
    const int limit = reference.count / 10;
    if (reference.strays <= limit)
        EXPECT_EQ(measured.strays, reference.strays) << what;
    else
        EXPECT_GT(measured.strays, limit) << what;
}

constexpr int Counts[] = {1, 15, 16, 17, 63, 64, 65, 129, 1920, 1921};

TEST(RowMeasure, EveryByteLayoutMeasuresAsSamplesFiveApart)
{
    for (int count : Counts)
        for (const Row &row : Rows(count, 255)) {
            const std::vector<std::uint8_t> apart = Lay(row.samples, 5, 0, 1, 8, 0);
            const ComponentMeasure reference = band::MeasureComponentRow({apart.data(), 0, 5, 1, 0}, count, 0, 8);
            for (int step = 1; step <= 4; ++step)
                for (int offset = 0; offset < step; ++offset) {
                    const std::vector<std::uint8_t> line = Lay(row.samples, step, offset, 1, 8, 0xEE);
                    const std::string what = std::string(row.name) + ", " + std::to_string(count) + " samples " +
                        std::to_string(step) + " bytes apart from byte " + std::to_string(offset);
                    ExpectSameMeasure(
                        reference, band::MeasureComponentRow({line.data() + offset, 0, step, 1, 0}, count, 0, 8), what);
                    // The same line read as one component of several, as packed RGB and nv12 are.
                    Samples components[3];
                    ComponentMeasure measures[3];
                    for (int c = 0; c < step && c < 3; ++c)
                        components[c] = {line.data() + (offset + c) % step, 0, step, 1, 0};
                    const int componentCount = std::min(step, 3);
                    band::MeasureComponentRows(components, componentCount, count, 0, 8, measures);
                    ExpectSameMeasure(reference, measures[0], what + ", read with the others beside it");
                }
        }
}

TEST(RowMeasure, EveryWordLayoutMeasuresAsWordsFiveApart)
{
    for (int depth : {8, 10, 16})
        // Bits above the depth clear, all set, or only the lowest of them set.
        for (std::uint8_t filler : {std::uint8_t{0}, std::uint8_t{0xFF}, std::uint8_t{0x01}})
            for (int count : Counts)
                for (const Row &row : Rows(count, (1 << depth) - 1)) {
                    const std::vector<std::uint8_t> apart = Lay(row.samples, 10, 0, 2, depth, filler);
                    const ComponentMeasure reference =
                        band::MeasureComponentRow({apart.data(), 0, 10, 2, 0}, count, 0, depth);
                    for (int words = 1; words <= 4; ++words) {
                        const std::vector<std::uint8_t> line = Lay(row.samples, 2 * words, 0, 2, depth, filler);
                        ExpectSameMeasure(
                            reference, band::MeasureComponentRow({line.data(), 0, 2 * words, 2, 0}, count, 0, depth),
                            std::string(row.name) + ", " + std::to_string(count) + " words " + std::to_string(words) +
                                " apart, depth " + std::to_string(depth) + ", filler " + std::to_string(filler));
                    }
                }
}

// A row of 15 equal cells, each a level `rise` above the last, rising or falling: its typical
// value is the middle cell's, for narrow and wide spreads of level alike.
TEST(RowMeasure, TheTypicalValueIsTheMiddleOfCellsAcrossTheRow)
{
    for (int rise : {1, 4, 8, 16})
        for (bool falling : {false, true})
            for (int count : {15, 16, 17, 64, 1920, 1921}) {
                std::vector<int> samples(static_cast<std::size_t>(count));
                for (int x = 0; x < count; ++x) {
                    const int cell = x * 15 / count;
                    samples[x] = 20 + rise * (falling ? 14 - cell : cell);
                }
                for (int step : {1, 3, 5}) {
                    const std::vector<std::uint8_t> line = Lay(samples, step, 0, 1, 8, 0);
                    EXPECT_EQ(band::MeasureComponentRow({line.data(), 0, step, 1, 0}, count, 0, 8).typical,
                              20 + 7 * rise)
                        << "rise " << rise << (falling ? " falling" : " rising") << ", " << count << " samples " << step
                        << " apart";
                }
            }
}

// Two components of one line are measured together only where their samples interleave;
// lines that merely lie near each other (planes a step or more apart, lines of another
// stride) are measured each alone, as they would be one at a time.
TEST(RowMeasure, ComponentsThatDoNotInterleaveMeasureAsEachAlone)
{
    struct Case {
        int step, apart;
        std::ptrdiff_t secondStride;
    };
    const Case cases[] = {{1, 1, 0}, {2, 2, 0}, {2, 3, 0}, {3, 5, 0}, {2, 1, 64}};
    for (const Case &c : cases)
        for (int count : Counts) {
            std::vector<int> samples(static_cast<std::size_t>(count));
            for (int x = 0; x < count; ++x)
                samples[x] = x % 7 == 0 ? 200 : 40 + x % 3;
            // Two rows of the line, row 1 read, so that each component's stride counts.
            std::vector<std::uint8_t> lines = Lay(samples, c.step, 0, 1, 8, 0x80);
            const auto stride = static_cast<std::ptrdiff_t>(lines.size());
            lines.insert(lines.end(), lines.begin(), lines.end());
            lines.resize(lines.size() + 128, 0x80);
            const Samples components[2] = {{lines.data(), stride, c.step, 1, 0},
                                           {lines.data() + c.apart, stride + c.secondStride, c.step, 1, 0}};
            ComponentMeasure together[2];
            band::MeasureComponentRows(components, 2, count, 1, 8, together);
            for (int i = 0; i < 2; ++i)
                ExpectSameMeasure(band::MeasureComponentRow(components[i], count, 1, 8), together[i],
                                  "step " + std::to_string(c.step) + ", " + std::to_string(c.apart) +
                                      " bytes apart, component " + std::to_string(i) + ", " + std::to_string(count) +
                                      " samples");
        }
}

}  // namespace
