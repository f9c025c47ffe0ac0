#include "decoder/colour_match.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "decoder/palette.h"

namespace band {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

struct Coefficients {
    double kr, kb;
};

Coefficients CoefficientsOf(Matrix matrix)
{
    return matrix == Matrix::Bt601 ? Coefficients{0.299, 0.114} : Coefficients{0.2126, 0.0722};
}

Triple ToYCbCr(const Rgb &colour, Coefficients k)
{
    const double r = colour.r / 255.0, g = colour.g / 255.0, b = colour.b / 255.0;
    const double y = k.kr * r + (1 - k.kr - k.kb) * g + k.kb * b;
    return {y, (b - y) / (2 * (1 - k.kb)), (r - y) / (2 * (1 - k.kr))};
}

using PaletteTriples = std::array<Triple, PaletteSize>;

const PaletteTriples &PaletteIn(Matrix matrix)
{
    static const PaletteTriples bt601 = [] {
        PaletteTriples colours{};
        for (int i = 0; i < PaletteSize; ++i)
            colours[i] = ToYCbCr(PaletteColour(i), CoefficientsOf(Matrix::Bt601));
        return colours;
    }();
    static const PaletteTriples bt709 = [] {
        PaletteTriples colours{};
        for (int i = 0; i < PaletteSize; ++i)
            colours[i] = ToYCbCr(PaletteColour(i), CoefficientsOf(Matrix::Bt709));
        return colours;
    }();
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
    return SquareBeyond(Square(measured - expected), LumaAllowance);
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
    return {nearest, distance, runnerUpDistance > 0 ? 1.0 - distance / runnerUpDistance : 0.0};
}

// The average chroma of two palette colours, as a 4:2:0 sample of the pair would hold it.
struct PairChroma {
    double cb, cr, square;   // square: cb * cb + cr * cr
};
using PairChromas = std::array<std::array<PairChroma, PaletteSize>, PaletteSize>;

PairChromas PairChromasOf(const PaletteTriples &palette)
{
    PairChromas pairs{};
    for (int top = 0; top < PaletteSize; ++top)
        for (int bottom = 0; bottom < PaletteSize; ++bottom) {
            const double cb = (palette[top][1] + palette[bottom][1]) / 2, cr = (palette[top][2] + palette[bottom][2]) / 2;
            pairs[top][bottom] = {cb, cr, cb * cb + cr * cr};
        }
    return pairs;
}

const PairChromas &PairChromasIn(Matrix matrix)
{
    static const PairChromas bt601 = PairChromasOf(PaletteIn(Matrix::Bt601));
    static const PairChromas bt709 = PairChromasOf(PaletteIn(Matrix::Bt709));
    return matrix == Matrix::Bt601 ? bt601 : bt709;
}

// How far the chroma (cb, cr) lies from a pair's average chroma at any strength between
// half and double. Scalers and encoders weigh the two rows differently and let
// neighbouring pairs bleed in, so the strength of a pair's chroma varies; its hue still
// shows which colours were mixed.
constexpr double MinChromaGain = 1.0, MaxChromaGain = 2.0;

double SquareFromChroma(double cb, double cr, const PairChroma &mean)
{
    double gain = mean.square > 0 ? (cb * mean.cb + cr * mean.cr) / mean.square : 1;
    gain = gain < MinChromaGain ? MinChromaGain : gain > MaxChromaGain ? MaxChromaGain : gain;
    return ChromaSquare(cb, cr, gain * mean.cb, gain * mean.cr);
}

}  // namespace

PaletteMatch MatchRgb(const Triple &rgb)
{
    double squares[PaletteSize];
    for (int i = 0; i < PaletteSize; ++i) {
        const Rgb &colour = PaletteColour(i);
        squares[i] = Square(rgb[0] - colour.r / 255.0) + Square(rgb[1] - colour.g / 255.0) +
                     Square(rgb[2] - colour.b / 255.0);
    }
    return Nearest(squares);
}

PaletteMatch MatchYCbCr(const Triple &ycbcr, Matrix matrix)
{
    const PaletteTriples &palette = PaletteIn(matrix);
    double squares[PaletteSize];
    for (int i = 0; i < PaletteSize; ++i)
        squares[i] = LumaSquare(ycbcr[0], palette[i][0]) + ChromaSquare(ycbcr[1], ycbcr[2], palette[i][1], palette[i][2]);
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
    // Per row colour, the best distance over every colour of the other row. Pairs are
    // tried nearest in luma first, so that a pair whose luma alone is already farther
    // than both its colours' best can be passed over: the result is the same.
    int topOrder[PaletteSize], bottomOrder[PaletteSize];
    for (int i = 0; i < PaletteSize; ++i)
        topOrder[i] = bottomOrder[i] = i;
    std::sort(topOrder, topOrder + PaletteSize, [&](int a, int b) { return topLuma[a] < topLuma[b]; });
    std::sort(bottomOrder, bottomOrder + PaletteSize, [&](int a, int b) { return bottomLuma[a] < bottomLuma[b]; });
    double topSquares[PaletteSize], bottomSquares[PaletteSize];
    for (int i = 0; i < PaletteSize; ++i)
        topSquares[i] = bottomSquares[i] = Infinity;
    for (int top : topOrder)
        for (int bottom : bottomOrder) {
            const double luma = topLuma[top] + bottomLuma[bottom];
            if (luma >= topSquares[top] && luma >= bottomSquares[bottom])
                continue;
            // The chroma sample stands for both rows, so its error counts twice.
            const double square = luma + 2 * SquareFromChroma(cb, cr, pairs[top][bottom]);
            topSquares[top] = square < topSquares[top] ? square : topSquares[top];
            bottomSquares[bottom] = square < bottomSquares[bottom] ? square : bottomSquares[bottom];
        }
    return {Nearest(topSquares), Nearest(bottomSquares)};
}

}  // namespace band
