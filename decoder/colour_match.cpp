#include "colour_match.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "palette.h"

namespace band {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

using PaletteTriples = std::array<Triple, PaletteSize>;

PaletteTriples PaletteThrough(Matrix matrix)
{
    PaletteTriples colours{};
    for (int i = 0; i < PaletteSize; ++i) {
        const Rgb &colour = PaletteColour(i);
        colours[i] = RgbToYCbCr({colour.r / 255.0, colour.g / 255.0, colour.b / 255.0}, matrix);
    }
    return colours;
}

const PaletteTriples &PaletteIn(Matrix matrix)
{
    static const PaletteTriples bt601 = PaletteThrough(Matrix::Bt601), bt709 = PaletteThrough(Matrix::Bt709);
    return matrix == Matrix::Bt601 ? bt601 : bt709;
}

double Square(double value)
{
    return value * value;
}

// What capture and compression leave on a row even where it is one clean colour: luma
// ringing at each of the band's edges and chroma bled in from the rows around it. A
// difference this small counts as none, so that it does not read as doubt; palette
// colours lie at least 0.07 apart in luma and 0.12 in chroma where luma cannot tell them.
constexpr double LumaAllowance = 0.02, ChromaAllowance = 0.05;

double SquareBeyond(double square, double allowance)
{
    const double beyond = std::sqrt(square) - allowance;
    return beyond > 0 ? beyond * beyond : 0;
}

double LumaSquare(double measured, double expected)
{
    const double beyond = std::fabs(measured - expected) - LumaAllowance;
    return beyond > 0 ? beyond * beyond : 0;
}

double ChromaSquare(double cb, double cr, double expectedCb, double expectedCr)
{
    return SquareBeyond(Square(cb - expectedCb) + Square(cr - expectedCr), ChromaAllowance);
}

// The nearest and the runner-up of a list of squared distances, as a match.
PaletteMatch Nearest(const double (&squares)[PaletteSize])
{
    int nearest = 0;
    double best = Infinity, runnerUp = Infinity;
    for (int i = 0; i < PaletteSize; ++i) {
        if (squares[i] < best) {
            runnerUp = best;
            best = squares[i];
            nearest = i;
        } else if (squares[i] < runnerUp) {
            runnerUp = squares[i];
        }
    }
    const double distance = 255 * std::sqrt(best), runnerUpDistance = 255 * std::sqrt(runnerUp);
    unsigned possible = 1u << nearest;
    for (int i = 0; i < PaletteSize; ++i)
        if (squares[i] < 4 * best)  // less than twice as far
            possible |= 1u << i;
    return {nearest, distance, runnerUpDistance > 0 ? 1.0 - distance / runnerUpDistance : 0.0, possible};
}

// The average chroma of two palette colours, as a 4:2:0 sample of the pair would hold it.
struct PairChroma {
    double cb, cr, inverseSquare;  // 1 / (cb * cb + cr * cr), 0 where that is 0
};
using PairChromas = std::array<std::array<PairChroma, PaletteSize>, PaletteSize>;

PairChromas PairChromasOf(const PaletteTriples &palette)
{
    PairChromas pairs{};
    for (int top = 0; top < PaletteSize; ++top)
        for (int bottom = 0; bottom < PaletteSize; ++bottom) {
            const double cb = (palette[top][1] + palette[bottom][1]) / 2,
                         cr = (palette[top][2] + palette[bottom][2]) / 2;
            const double square = cb * cb + cr * cr;
            pairs[top][bottom] = {cb, cr, square > 0 ? 1 / square : 0};
        }
    return pairs;
}

const PairChromas &PairChromasIn(Matrix matrix)
{
    static const PairChromas bt601 = PairChromasOf(PaletteIn(Matrix::Bt601));
    static const PairChromas bt709 = PairChromasOf(PaletteIn(Matrix::Bt709));
    return matrix == Matrix::Bt601 ? bt601 : bt709;
}

// How far the chroma (cb, cr) lies from a pair's average chroma at any strength from
// itself to double. Scalers and encoders weigh the two rows differently and let
// neighbouring pairs bleed in, so the strength of a pair's chroma varies; its hue still
// shows which colours were mixed.
constexpr double MinChromaGain = 1.0, MaxChromaGain = 2.0;

double SquareFromChroma(double cb, double cr, const PairChroma &mean)
{
    double gain = mean.inverseSquare > 0 ? (cb * mean.cb + cr * mean.cr) * mean.inverseSquare : 1;
    gain = gain < MinChromaGain ? MinChromaGain : gain > MaxChromaGain ? MaxChromaGain : gain;
    return ChromaSquare(cb, cr, gain * mean.cb, gain * mean.cr);
}

// The best distance found so far for each colour of one row, and the second smallest of
// them. Only the two nearest colours decide the row's match and margin, so a distance at
// or beyond Relevant(colour) changes nothing.
struct RowBests {
    double squares[PaletteSize] = {Infinity, Infinity, Infinity, Infinity, Infinity, Infinity, Infinity};
    double smallest = Infinity, secondSmallest = Infinity;  // of `squares`, equal values counted apart

    double Relevant(int colour) const { return squares[colour] < secondSmallest ? squares[colour] : secondSmallest; }

    // One distance lowered: the two smallest follow from the two before.
    void Offer(int colour, double square)
    {
        const double was = squares[colour];
        if (square >= was)
            return;
        squares[colour] = square;
        if (was > secondSmallest) {  // not one of the two: the new one may join them
            secondSmallest = square < secondSmallest ? std::max(square, smallest) : secondSmallest;
            smallest = std::min(square, smallest);
        } else if (was == smallest) {  // the smallest went lower still
            smallest = square;
        } else {  // the second smallest went lower
            secondSmallest = std::max(square, smallest);
            smallest = std::min(square, smallest);
        }
    }
};

}  // namespace

PaletteMatch MatchRgb(const Triple &rgb)
{
    double squares[PaletteSize];
    for (int i = 0; i < PaletteSize; ++i) {
        const Rgb &colour = PaletteColour(i);
        squares[i] =
            Square(rgb[0] - colour.r / 255.0) + Square(rgb[1] - colour.g / 255.0) + Square(rgb[2] - colour.b / 255.0);
    }
    return Nearest(squares);
}

PaletteMatch MatchYCbCr(const Triple &ycbcr, Matrix matrix)
{
    const PaletteTriples &palette = PaletteIn(matrix);
    double squares[PaletteSize];
    for (int i = 0; i < PaletteSize; ++i)
        squares[i] =
            LumaSquare(ycbcr[0], palette[i][0]) + ChromaSquare(ycbcr[1], ycbcr[2], palette[i][1], palette[i][2]);
    return Nearest(squares);
}

PairMatch MatchYCbCrPair(double yTop, double yBottom, bool hasBottom, double cb, double cr, Matrix matrix)
{
    const PaletteTriples &palette = PaletteIn(matrix);
    const PairChromas &pairs = PairChromasIn(matrix);
    double topLuma[PaletteSize], bottomLuma[PaletteSize];
    for (int i = 0; i < PaletteSize; ++i) {
        topLuma[i] = LumaSquare(yTop, palette[i][0]);
        bottomLuma[i] = hasBottom ? LumaSquare(yBottom, palette[i][0]) : 0;
    }
    // Per row colour, the best distance over every colour of the other row. A row's match
    // and margin rest on its two nearest colours only, so a pair whose luma alone puts it
    // at or beyond what it could change, in both rows, is passed over; trying the pairs
    // nearest in luma first makes that most of them.
    int topOrder[PaletteSize], bottomOrder[PaletteSize];
    for (int i = 0; i < PaletteSize; ++i)
        topOrder[i] = bottomOrder[i] = i;
    std::sort(topOrder, topOrder + PaletteSize, [&](int a, int b) { return topLuma[a] < topLuma[b]; });
    std::sort(bottomOrder, bottomOrder + PaletteSize, [&](int a, int b) { return bottomLuma[a] < bottomLuma[b]; });
    RowBests tops, bottoms;
    for (int top : topOrder) {
        // Colours come in rising luma: once one is out of reach, so are all after it.
        const double nearestLuma = topLuma[top] + bottomLuma[bottomOrder[0]];
        if (nearestLuma >= tops.secondSmallest && nearestLuma >= bottoms.secondSmallest)
            break;
        for (int bottom : bottomOrder) {
            const double luma = topLuma[top] + bottomLuma[bottom];
            if (luma >= tops.Relevant(top) && luma >= bottoms.secondSmallest)
                break;
            if (luma >= tops.Relevant(top) && luma >= bottoms.Relevant(bottom))
                continue;
            // The chroma sample stands for both rows, so its error counts twice.
            const double square = luma + 2 * SquareFromChroma(cb, cr, pairs[top][bottom]);
            tops.Offer(top, square);
            bottoms.Offer(bottom, square);
        }
    }
    const double(&topSquares)[PaletteSize] = tops.squares;
    const double(&bottomSquares)[PaletteSize] = bottoms.squares;
    return {Nearest(topSquares), Nearest(bottomSquares)};
}

}  // namespace band
