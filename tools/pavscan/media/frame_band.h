// A decoded frame's top 16 rows as the band decoder reads them. Little-endian RGB and
// Y'CbCr of 8 to 16 bits a sample, planar, semi-planar or packed, are read where they
// lie, 4:2:0 chroma included as it is, wherever every sample read is proven to lie inside
// the frame's lines and buffers; anything else has only those rows converted.
#pragma once

#include <cstdint>
#include <vector>

#include "decoder/band_decoder.h"

struct AVFrame;
struct SwsContext;

namespace media {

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

    // Points into `frame` or into this object: valid while both are unchanged.
    // Throws InputError for a pixel format that cannot even be converted.
    band::Picture Map(const AVFrame &frame);

private:
    band::Picture Convert(const AVFrame &frame, int rows);

    LevelsChoice choice_;
    SwsContext *converter_ = nullptr;
    std::vector<std::uint8_t> converted_;
};

}  // namespace media
