// The signal codes as a display device must see them, written out apart from the
// plug-in's table: the decoder reads bands with this one, and tests and tools hold the
// plug-in to it, so a slip in either table shows.
#pragma once

#include <array>

#include "decoder/band_decoder.h"

namespace oracle {

struct Colour {
    band::Rgb rgb;
    int index;   // in the palette
    const char *name;
};

inline constexpr Colour Black{{0, 0, 0}, 0, "black"}, Red{{255, 0, 0}, 1, "red"}, Green{{0, 255, 0}, 2, "green"},
    Yellow{{255, 255, 0}, 3, "yellow"}, White{{255, 255, 255}, 4, "white"}, Blue{{0, 0, 255}, 5, "blue"},
    Cyan{{0, 255, 255}, 6, "cyan"};

// The palette in index order.
inline constexpr Colour Palette[] = {Black, Red, Green, Yellow, White, Blue, Cyan};

inline constexpr band::Code AllCodes[] = {band::Code::Start, band::Code::Interlace, band::Code::Stop};

// The rows of `code`, top row first: rows 0-13 alike in every code, row 14 tells them apart.
constexpr std::array<Colour, 16> CodeRows(band::Code code)
{
    std::array<Colour, 16> rows = {Red,   Black, Red,    Black, Red,    Black, Red,   Black,
                                   Green, Black, Yellow, Black, Yellow, Black, Black, Black};
    rows[14] = code == band::Code::Start ? Green : code == band::Code::Interlace ? Red : Black;
    return rows;
}

}  // namespace oracle
