// Finds the band where a presentation put it: stretched down the picture (each code row
// `pitch` rows tall, its edges blended by the scaler), below a black bar, between black
// bars at the sides. Portable C++: no platform calls.
#pragma once

#include <memory>

#include "decoder/band_decoder.h"

namespace band {

// `reading` as ReadBand made it from the picture's top rows, which spelled no code; the
// picture readable, as ReadBand requires. Where the rows below, taken as a scaler would
// have drawn each code, fit one code clearly and no other: that code read at its
// geometry; otherwise `reading` as it is.
BandReading ReadBandByGeometry(const Picture &picture, BandReading reading);

// The same, with the search left out: the code read only where the rows about `geometry`
// (one that a search reported) fit it as clearly as a search requires; otherwise `reading`
// as it is. About a millisecond whatever the width (the fits go row by row), where a
// search of a picture 1920 wide takes 12-17.
BandReading ReadBandAt(const Picture &picture, const BandGeometry &geometry, BandReading reading);

// ReadBandAt for a video's frames, one after another, at one geometry: what a fit there
// predicts of each code's rows does not depend on the frame, so it is drawn once and kept;
// a frame whose measured rows are the previous frame's reads as that frame did. Each
// reading is exactly ReadBandAt's.
class FollowedGeometry {
public:
    explicit FollowedGeometry(const BandGeometry &geometry);
    ~FollowedGeometry();
    FollowedGeometry(FollowedGeometry &&) noexcept;
    FollowedGeometry &operator=(FollowedGeometry &&) noexcept;

    const BandGeometry &Geometry() const { return geometry_; }
    BandReading Read(const Picture &picture, BandReading reading);

    struct Kept;   // what it keeps: defined beside the fits

private:
    BandGeometry geometry_;
    std::unique_ptr<Kept> kept_;
};

// Whether `topRows`, ReadBand's reading of the picture's 16 top rows, shows what a band
// stretched from the top would: every row one colour, not all matching the same colour.
bool LooksStretchedFromTheTop(const BandReading &topRows);

}  // namespace band
