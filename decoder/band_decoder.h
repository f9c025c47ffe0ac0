// Reads the signal band back out of a picture: which code its top 16 rows spell,
// and how clearly. Portable C++: no platform calls, so it builds anywhere.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace band {

enum class Code { None, Start, Interlace, Stop };

// "start", "interlace", "stop", "none".
const char *CodeName(Code code);

// Byte order of one pixel in memory.
enum class PixelOrder { Rgb, Bgr, Rgbx, Bgrx };

// The top rows of a picture, top row first.
struct PixelRows {
    const std::uint8_t *pixels;
    int width;
    int rows;               // how many rows `pixels` holds (16 or more to read a band)
    std::ptrdiff_t stride;  // bytes from one row to the next
    PixelOrder order;
};

struct Rgb {
    std::uint8_t r, g, b;
};

struct RowReading {
    Rgb measured;          // the row's typical colour
    int paletteIndex;      // the palette colour it matched (0 black .. 6 cyan), -1 for none
    const char *colourName;
    double margin;         // how much nearer the match is than the next-nearest colour, 0..1
    bool uniform;          // the row is one solid colour across its width
};

struct BandReading {
    Code code;                      // None unless all 16 rows spell one code
    std::vector<RowReading> rows;   // one per row read (up to 16)
    bool limitedRange;              // the rows fit 16-235 video levels better than 0-255
};

BandReading ReadBand(const PixelRows &picture);

}  // namespace band
