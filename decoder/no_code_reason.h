// Why nothing read: the reason a picture's own top rows give where they spell no code, and
// the most telling of many readings' reasons, as a video's frames give them one by one.
#pragma once

#include <array>
#include <optional>

#include "band_decoder.h"

namespace band {

// What ReadBand's reading of a picture's top rows, spelling none, says of why: a band whose
// rows run off a picture shorter than the band (CutOff); 16 rows that differ from the
// nearest code in a few rows (FitsNoCode, those codes and the first row that differs);
// otherwise NoBandRows.
NoCodeReason TopRowsReason(const BandReading &reading);

// Whether `a` tells more than `b`: a band cut off by the picture's edge, then one too small,
// then rows fitted that fit no code (the nearer the more telling), then top rows that fit
// none, then no band at all.
bool MoreTelling(const NoCodeReason &a, const NoCodeReason &b);

// Over a video's frames that read no code: the most telling reason, the first of equals,
// and how many frames gave each kind.
class NoCodeTally {
public:
    void Add(const NoCodeReason &why);
    const std::optional<NoCodeReason> &MostTelling() const { return telling_; }
    long Frames(NoCodeKind kind) const { return frames_[static_cast<int>(kind)]; }

private:
    std::optional<NoCodeReason> telling_;
    std::array<long, 4> frames_{};
};

}  // namespace band
