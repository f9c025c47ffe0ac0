// Reads the signal band back out of a picture: which code its top 16 rows spell,
// and how clearly. Portable C++: no platform calls, so it builds anywhere.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "band_facts.h"
#include "scaler_kernel.h"

namespace band {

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
    std::ptrdiff_t stride;  // may be negative (bottom-up storage)
    int step;
    int bytes;
    int shift;
};

// Any planar, semi-planar or packed picture of 8 to 16 bits a sample.
struct Picture {
    ColourModel model;
    Samples components[3];  // red, green, blue; or Y', Cb, Cr
    int width;              // in full-resolution samples
    int rows;               // full-resolution rows given, from the top
    int depth;              // bits a sample, 8 to 16
    int chromaShiftX;       // log2 of the chroma subsampling across: 4:2:2 and 4:2:0 have 1
    int chromaShiftY;       // log2 of the chroma subsampling down: 4:2:0 has 1 (at most 1)
    // A stream's tags, often wrong (capture cards mistag range): read first, and where the
    // band does not read so, the other readings are tried. Unknown: every reading is tried.
    Matrix matrix;  // Y'CbCr, and RGB that may have come from 4:2:0
    Range range;    // RGB and Y'CbCr alike
    // The user's choice rather than a tag: read only as given (where not Unknown).
    bool matrixForced = false;
    bool rangeForced = false;
    // The stream says the picture is a frame woven from two fields (FFmpeg's interlaced
    // frame): it is read as one, its 4:2:0 chroma as the frame's rows' or as each field's,
    // and never as one field shown alone or deinterlaced. Unsaid, every layout is tried.
    bool interlaced = false;
};

Picture PictureOf(const PixelRows &rows);

struct RowReading {
    // The row's typical value at the picture's depth: R, G, B or Y', Cb, Cr. Where one
    // chroma row serves two rows (4:2:0), Cb and Cr are that row pair's.
    std::array<int, 3> measured;
    int paletteIndex;  // the palette colour it matched (0 black .. 6 cyan), -1 for none
    const char *colourName;
    double margin;  // how much nearer the match is than the next-nearest colour, 0..1
    bool uniform;   // the row is one solid colour across its width
    // Bit i: the row's typical value does not rule out palette colour i, though it may match
    // none clearly; 0 where not worked out (only the matched colour, if any, then counts).
    unsigned possibleColours = 0;
};

// Where the band was read: its top edge and one code row's height, in picture rows (a
// scaled band's in fractions), and the columns [left, right) between any bars at the
// sides, right 0 for as far as the picture goes.
// Field: Whole for a frame read as it stands; Top or Bottom where only one field's rows
// carried the band (an interlaced picture, or one field shown as a picture).
enum class BandField { Whole, Top, Bottom };

// How two scalers drew a band whose code rows came out uneven (rows of 2 and 3 picture rows
// in a pattern, say): a host stretched the band onto its screen with `host`'s kernel, then a
// capture scaled the whole screen, `pitch` picture rows a screen row. A sharp stretch
// (Nearest) drew each screen row as one code row: code row k from screen row `firstRows[k]`
// on (its top edge `firstRows[k] * pitch` picture rows down), `firstRows[16]` the band's
// foot. A filtered one mixed the code rows evenly about the band's top and mean pitch.
struct ScreenRows {
    double pitch = 0;  // 0: one scaler drew the band
    Kernel host = Kernel::Nearest;
    std::array<std::int16_t, BandRows + 1> firstRows{};
};

struct BandGeometry {
    double top;
    double pitch;  // where two scalers left the code rows uneven, their mean
    int left;
    int right;
    BandField field = BandField::Whole;
    // How two scalers drew the band, where they did: a reading at this geometry draws its
    // rows so again.
    ScreenRows screen{};

    bool UnevenPitch() const { return screen.pitch > 0; }
};

struct BandReading {
    Code code;                     // None unless all 16 rows spell one code
    std::vector<RowReading> rows;  // one per row read (up to 16)
    ColourModel model;
    int depth;
    bool limitedRange;  // read as video levels (16-235 at 8 bits)
    Matrix matrix;      // the matrix the rows were read with (Y'CbCr, or chromaPerRowPair)
    // 4:2:0, or RGB converted from it: each row pair was decided together.
    bool chromaPerRowPair;
    BandGeometry geometry = {0, 1, 0, 0};  // the picture's own top rows unless found elsewhere
};

// The code the top 16 rows spell: as the plug-in paints them; as a frame woven from two
// fields whose 4:2:0 chroma rows belong to alternate fields; or, where the top field
// carries the code and a deinterlacer rebuilt the bottom field's rows from it, from the
// top field (geometry.field Top).
BandReading ReadBand(const Picture &picture);

// ReadBand, and where the top rows spell no code, the band searched for wherever a
// presentation may have put it in the rows given: stretched down the picture, below a
// black bar, between bars at the sides. Milliseconds a picture where it finds one.
BandReading ReadBandAnywhere(const Picture &picture);
BandReading ReadBand(const PixelRows &picture);

// "BT.601", "BT.709", "unknown".
const char *MatrixName(Matrix matrix);

// "whole", "top", "bottom".
const char *FieldName(BandField field);

}  // namespace band
