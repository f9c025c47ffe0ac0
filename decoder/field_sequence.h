// One field shown as a picture (fields separated, a field doubled to the frame's height)
// looks just as the bottom field of a band one row lower does, or as the top field of a
// band whose bottom field is not black. In a stream of pictures the field's partner tells
// them apart: a field picture reads only right after one that could be its partner, a
// black field at the top as the band's bottom field is (doubled where this one is), or a
// field picture that read (a stream of top fields alone). Portable C++: no platform calls.
#pragma once

#include <optional>

#include "band_decoder.h"

namespace band {

class FieldPictureSequence {
public:
    // `frame`: ReadBand's reading of `picture`, the stream's next picture. `frame` itself
    // where it read, or where the picture does not read as a field beside its partner;
    // but right after a top field that read, a picture of black rows as many as that
    // field's is its bottom field, and reads as its code (field Bottom).
    BandReading Read(const Picture &picture, BandReading frame);

private:
    int blackRowsBefore_ = 0;               // rows read black from the top of the picture before
    bool fieldBefore_ = false;              // the picture before read as a field
    std::optional<BandReading> topBefore_;  // the picture before, a top field that read
};

}  // namespace band
