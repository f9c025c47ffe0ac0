// The ways a scaler may have drawn a picture's rows, which the fits compare each row by.
#pragma once

#include "scaled_rows.h"
#include "search_types.h"

namespace band::search {

// How a scaler made the rows it drew. Working in RGB it clips each row there, and a 4:2:0
// picture's chroma is then filtered down over row pairs by `chromaFilter`. Working in
// Y'CbCr, converting as it scales, it clips nothing and scales the chroma with the band
// to half as many rows.
struct Rendering {
    bool inYCbCr;
    Kernel chromaFilter;
};
inline constexpr Rendering Renderings[] = {
    {false, Kernel::Nearest}, {false, Kernel::Bilinear}, {false, Kernel::Bicubic}, {true, Kernel::Nearest}};
inline constexpr int RenderingCount = 4;

// The renderings that can have made `picture`'s rows: RGB only one way, Y'CbCr both ways.
inline int RenderingsOf(const Picture &picture)
{
    if (!IsYCbCr(picture))
        return 1;
    return picture.chromaShiftY == 1 ? RenderingCount : 2;
}

inline Rendering RenderingAt(const Picture &picture, int index)
{
    return IsYCbCr(picture) && picture.chromaShiftY == 0 && index == 1 ? Renderings[RenderingCount - 1]
                                                                       : Renderings[index];
}

}  // namespace band::search
