// Finds the band where a presentation put it: stretched down the picture (each code row
// `pitch` rows tall, its edges blended by the scaler, or uneven where two scalers drew it),
// below a black bar, between black bars at the sides. Portable C++: no platform calls.
#pragma once

#include <memory>

#include "band_decoder.h"

namespace band {

// `reading` as ReadBand made it from the picture's top rows, which spelled no code; the
// picture readable, as ReadBand requires. Where the rows below, taken as a scaler would
// have drawn each code, fit one code clearly and no other: that code read at its
// geometry; otherwise `reading` as it is, but for its `why` where the search saw more than
// the top rows did (a band cut off, one too small, the code nearest). Its first step,
// measuring the rows and finding where they might hold a band, is cheap (tens to hundreds
// of microseconds at 1080p; each row that might start a band shrunk below one row a code
// row, one colour and brighter than the row above it, adds about 0.3 ms, 1.5 where the
// rows' luma comes near a band's); the fits of the codes there are not (about a
// millisecond each), nor, where none fits evenly, the search for where two scalers could
// have drawn the band (a few milliseconds). `fits`, where given, is raised by the number
// of fits run (that search counted as the fits it costs): none where no rows look like a
// band at all.
BandReading ReadBandByGeometry(const Picture &picture, BandReading reading, int *fits = nullptr);

// The same, with the search left out: the code read only where the rows about `geometry`
// (one that a search reported) fit it as clearly as a search requires: at its top and
// pitch as they are, with each kernel the search tries there, and only where no code fits
// there clearly, finely about them. Where they fit one code alone, only a little beyond
// the tolerances (a frame smeared by lossy coding): a reading of no code that leaves that
// code possible, its rows in doubt not ruled out (RowReading::possibleColours), so that a
// detector may count the frame where other frames vouch for it. Otherwise `reading` as it
// is: a band that moved farther or changed its stretch is for a search to find again. A
// geometry that two scalers drew (BandGeometry::screen) is read as they drew it, and
// refitted only so.
// Tens of microseconds where the band fits where it was found (below one row a code row,
// where the wrong bands nearest the code are fitted there too, 0.3-0.4 ms; in a frame woven
// of 4:2:0 fields, where they are fitted finely about it, 0.75-1 ms at 720x576), about a
// millisecond where it is refitted, whatever the width (the fits go row by row); a search
// of a picture 1920 wide takes 12-17.
BandReading ReadBandAt(const Picture &picture, const BandGeometry &geometry, BandReading reading);

// ReadBandByGeometry for one of a video's frames: where no code fits clearly but the fits of
// one code alone are doubtful, as ReadBandAt finds them, its reading of no code that leaves
// that code possible, at the best of those fits' geometry.
BandReading ReadFrameByGeometry(const Picture &picture, BandReading reading, int *fits = nullptr);

// ReadBandAt for a video's frames, one after another, at one geometry: what a fit there
// predicts of each code's rows does not depend on the frame, so it is drawn once and kept;
// so is what each row showed against it, until that row (or, where it took them in, the
// rows below the band) measures otherwise; a frame whose measured rows are the previous
// frame's reads as that frame did. Each reading is exactly ReadBandAt's.
class FollowedGeometry {
public:
    explicit FollowedGeometry(const BandGeometry &geometry);
    ~FollowedGeometry();
    FollowedGeometry(FollowedGeometry &&) noexcept;
    FollowedGeometry &operator=(FollowedGeometry &&) noexcept;

    const BandGeometry &Geometry() const { return geometry_; }
    BandReading Read(const Picture &picture, BandReading reading);
    // The same for a picture ReadBand can read whose top rows spell no code, without their
    // reading (tens of microseconds at 1080p): where the band reads here, exactly as given
    // that reading; where it does not, no code.
    BandReading Read(const Picture &picture);

    struct Kept;  // what it keeps: defined beside the fits

private:
    BandGeometry geometry_;
    std::unique_ptr<Kept> kept_;
};

// Whether `topRows`, ReadBand's reading of the picture's 16 top rows, shows what a band
// stretched or shrunk from the top would: every row that a band shrunk to half a row a code
// row still covers (the first 8) one colour, and somewhere among them a row an eighth of
// the range lighter or darker than the one above it.
bool LooksStretchedFromTheTop(const BandReading &topRows);

}  // namespace band
