// What the stages of the band's search share: the picture's columns between the bars, the
// pitches a band may have, and the reach of 4:2:0 chroma filters.
#pragma once

#include <limits>

#include "band_decoder.h"

namespace band::search {

inline constexpr double Infinity = std::numeric_limits<double>::infinity();

// Presentations stretch the band to at most eight rows a code row, and captures at a fixed,
// lower resolution shrink it to as little as half a row (a 2160-line screen on a 1080-line
// card). Shrinking, a kernel's wider reach lets a wrong row hide in its neighbours: a code
// there reads only with a margin against the wrong bands nearest it (refined_fit), and a
// nearest-neighbour scaler, which drops code rows, reads none. Below half a row a code row
// the band is not looked for.
inline constexpr double MinPitch = 0.5, MaxPitch = 8;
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

// 4:2:0: a chroma row to each pair of rows.
inline bool HasChromaPairs(const Picture &picture)
{
    return IsYCbCr(picture) && picture.chromaShiftY == 1;
}

// 4:2:0 whose chroma rows are each one field's, as interlaced encoders code a woven frame.
inline bool HasFieldChroma(const Picture &picture)
{
    return HasChromaPairs(picture) && picture.interlaced;
}

}  // namespace band::search
