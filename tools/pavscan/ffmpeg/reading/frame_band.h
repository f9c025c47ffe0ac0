// A decoded frame's top rows as the band decoder reads them: the 16 the plug-in paints,
// or the top quarter (16 rows at least) and a band stretched below it, where a
// presentation may have put the band.
// Little-endian RGB and Y'CbCr of 8 to 16 bits a sample,
// planar, semi-planar or packed, are read where they lie, 4:2:0 chroma included as it is,
// wherever every sample read is proven to lie inside the frame's lines and buffers;
// anything else has only those rows converted.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "band_decoder.h"
#include "band_geometry.h"
#include "field_sequence.h"
#include "search_budget.h"

struct AVFrame;
struct SwsContext;

namespace media {

// Where the band is looked for. At the top rows only, in microseconds a frame. Anywhere
// a presentation may have put it (stretched, below a bar, between bars), in milliseconds
// where it finds one: a single picture. Followed, for a video's frames: at the top rows,
// then where an earlier frame's band was found (or, where none was, left possible), and
// only where neither reads, anywhere, as often as SearchBudget allows.
enum class BandSearch { TopRows, Anywhere, Followed };

inline BandSearch SearchFor(bool stillImage)
{
    return stillImage ? BandSearch::Anywhere : BandSearch::Followed;
}

// What to take instead of what the frame says; Unknown takes the frame's word.
struct LevelsChoice {
    band::Matrix matrix = band::Matrix::Unknown;
    band::Range range = band::Range::Unknown;
};

class FrameBand {
public:
    explicit FrameBand(const LevelsChoice &choice);
    ~FrameBand();
    FrameBand(const FrameBand &) = delete;
    FrameBand &operator=(const FrameBand &) = delete;

    // Points into `frame` or into this object: valid while the frame is unchanged and until
    // the next Map of the top rows alone or, for a search, of the rows searched. Throws
    // InputError for a pixel format that cannot even be converted.
    band::Picture Map(const AVFrame &frame, BandSearch search = BandSearch::TopRows);

    // The band read from the rows Map gives, searched for as `search` says; Followed
    // carries where it was found from one frame to the next.
    band::BandReading Read(const AVFrame &frame, BandSearch search);

private:
    // Rows converted for a layout the decoder cannot read as it is. The top rows and the
    // rows searched each keep their own converter, which a converter for the other
    // number of rows would otherwise replace, at the cost of building one, on every frame
    // searched.
    struct Conversion {
        SwsContext *converter = nullptr;
        std::vector<std::uint8_t> rows;
    };

    band::Picture Convert(const AVFrame &frame, int rows, Conversion &conversion);
    band::BandReading Follow(const AVFrame &frame);

    LevelsChoice choice_;
    std::optional<band::FollowedGeometry> found_;  // where the band was last found (or left possible) off the top rows
    band::FieldPictureSequence fields_;            // a video's pictures, each perhaps one field
    SearchBudget searches_;
    Conversion topRows_, searchedRows_;
};

}  // namespace media
