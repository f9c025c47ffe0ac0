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

// Byte order of one 8-bit RGB pixel in memory.
enum class PixelOrder { Rgb, Bgr, Rgbx, Bgrx };

// The top rows of an 8-bit RGB picture, top row first.
struct PixelRows {
    const std::uint8_t *pixels;
    int width;
    int rows;               // how many rows `pixels` holds (16 or more to read a band)
    std::ptrdiff_t stride;  // bytes from one row to the next
    PixelOrder order;
};

enum class ColourModel { Rgb, YCbCr };
// Unknown: the decoder reads the rows both ways and keeps the one they fit better.
enum class Matrix { Unknown, Bt601, Bt709 };
enum class Range { Unknown, Limited, Full };

// Where one colour component's samples lie: sample x of row y starts at
// top + y * stride + x * step, is `bytes` wide (2: a little-endian word) and holds its
// value in bits shift .. shift + depth - 1.
struct Samples {
    const std::uint8_t *top;
    std::ptrdiff_t stride;   // may be negative (bottom-up storage)
    int step;
    int bytes;
    int shift;
};

// Any planar, semi-planar or packed picture of 8 to 16 bits a sample.
struct Picture {
    ColourModel model;
    Samples components[3];   // red, green, blue; or Y', Cb, Cr
    int width;               // in full-resolution samples
    int rows;                // full-resolution rows given, from the top
    int depth;               // bits a sample, 8 to 16
    int chromaShiftX;        // log2 of the chroma subsampling across: 4:2:2 and 4:2:0 have 1
    int chromaShiftY;        // log2 of the chroma subsampling down: 4:2:0 has 1 (at most 1)
    Matrix matrix;           // Y'CbCr only
    Range range;             // Unknown: judged from the rows (RGB and Y'CbCr alike)
};

Picture PictureOf(const PixelRows &rows);

struct Rgb {
    std::uint8_t r, g, b;
};

struct RowReading {
    // The row's typical value at the picture's depth: R, G, B or Y', Cb, Cr. Where one
    // chroma row serves two rows (4:2:0), Cb and Cr are that row pair's.
    std::array<int, 3> measured;
    int paletteIndex;          // the palette colour it matched (0 black .. 6 cyan), -1 for none
    const char *colourName;
    double margin;             // how much nearer the match is than the next-nearest colour, 0..1
    bool uniform;              // the row is one solid colour across its width
};

struct BandReading {
    Code code;                      // None unless all 16 rows spell one code
    std::vector<RowReading> rows;   // one per row read (up to 16)
    ColourModel model;
    int depth;
    bool limitedRange;              // read as video levels (16-235 at 8 bits)
    Matrix matrix;                  // the matrix the rows were read with (Y'CbCr only)
    bool chromaPerRowPair;          // 4:2:0: each row pair was decided together
};

BandReading ReadBand(const Picture &picture);
BandReading ReadBand(const PixelRows &picture);

// For lossless pictures: a row reads as a palette colour only where every pixel is
// within `tolerance` of it in each channel (0: exactly equal), with margin 1 and
// `measured` its first pixel; otherwise as none (-1), margin 0, not uniform. Reads
// the rows given, up to 16; fewer spell no code.
BandReading ReadBandExactly(const PixelRows &picture, int tolerance);

// "BT.601", "BT.709", "unknown".
const char *MatrixName(Matrix matrix);

}  // namespace band
