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
// The levels a picture's samples were read at: full range uses every code value; video
// levels put black at 16 and full intensity at 235 (chroma 16-240 about 128), scaled up
// with the depth. RGB stretched twice was at full range when a display or capture took it
// for video levels and stretched it again: 16-235 spread over every code value, what lay
// beyond clipped.
enum class SampleLevels { Full, Limited, StretchedTwice };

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

// Why a reading spells no code, as far as the reading and any search of the picture saw.
enum class NoCodeKind {
    NoBandRows,  // no rows that look like a band's
    TooSmall,    // rows of a band's colours, squeezed too small to tell its rows apart
    CutOff,      // a band whose foot lies past the picture's last row
    FitsNoCode,  // rows that look like a band, yet fit no code
};

// The kind and its numbers: plain values, set only where a reading ends without a code.
struct NoCodeReason {
    NoCodeKind kind = NoCodeKind::NoBandRows;
    // TooSmall, CutOff, and FitsNoCode where a search fitted the rows: where the band lay.
    double top = 0, pitch = 0;
    int rows = 0;          // CutOff: how many rows the picture has
    unsigned nearest = 0;  // FitsNoCode: the codes nearest the rows, bit 1 << Code each
    int row = -1;          // FitsNoCode: the code row that lies farthest off
    double off = 0;        // FitsNoCode, fitted: how far that row lies, in tolerances (1: at the edge)
    bool fitted = false;   // FitsNoCode: found by a search, not at the picture's own top rows
    int colour = -1;       // FitsNoCode at the top rows: the palette colour that row matched, -1 none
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
    // RGB read as full range that a display or capture stretched again as if it were video
    // levels (16-235 spread over 0-255, the rest clipped); limitedRange is then false.
    bool stretchedTwice = false;
    // Where the code is None: why.
    NoCodeReason why = {};
    // The codes, bit 1 << Code each, that the picture's own 16 top rows leave possible without
    // spelling any (at most a few rows in doubt, none ruled out); kept where a search or a
    // followed geometry then reads the band, so that a reader may tell whether those rows,
    // read as they stand, would have shown its code too.
    unsigned topRowsPossible = 0;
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

// The levels `reading` took its samples at.
SampleLevels LevelsOf(const BandReading &reading);

// "whole", "top", "bottom".
const char *FieldName(BandField field);

}  // namespace band
