// What the stages of the band's search share: the picture's columns between the bars, the
// pitches a band may have, and the reach of 4:2:0 chroma filters.
#pragma once

#include <limits>

#include "band_decoder.h"

namespace band::search {

inline constexpr double Infinity = std::numeric_limits<double>::infinity();

// Presentations stretch the band to at most eight rows a code row. Below one row a code
// row may be lost altogether, and a shrinking kernel's wider reach lets a wrong row hide in
// its neighbours: such a band reads as none.
inline constexpr double MinPitch = 1, MaxPitch = 8;
// 4:2:0 chroma is filtered down from the rows by scalers and encoders alike: a pair's own
// mean, or a linear or cubic filter over the pairs around it, reaching this many rows past
// the pair.
inline constexpr int ChromaReach = 4;

struct Span {
    int left, right;
};

inline bool IsYCbCr(const Picture &picture)
{
    return picture.model == ColourModel::YCbCr;
}

}  // namespace band::search
