// pavhost's default scenario as a recording of surface B shows it, made here frame by frame
// and handed to ffmpeg as raw frames: seven codes over a moving picture, each surface code
// closed by the red fill, the overlay's codes between its white and black bands. A recording
// of wrong bands paints them into the holds instead, so that nothing in it is a code.
#pragma once

#include <string>
#include <vector>

#include "band_decoder.h"
#include "rgb_picture.h"

namespace presentation {

constexpr int Rate = 60;

// What the picture beneath the band shows: the host's moving picture, or black around
// the band (a plain desktop) with the moving picture only in the lower half.
enum class Background { Moving, BlackAroundBand };

// Where a wrong band is no code, and so where it is judged.
enum class NotACode {
    Anywhere,
    // A code's band out of place: where black surrounds it, it is a code below or beside a bar.
    AmidThePicture,
    // Wrong only in the bottom field's rows: a picture made from the top field alone shows a code.
    WithBothFields,
    // An encoder may pull it onto a code.
    Losslessly,
};

struct Negative {
    const char *name;
    PaintedBand (*paint)(band::Code held);  // in place of a hold's code
    NotACode notACode = NotACode::Anywhere;
};

// The wrong bands, every one of which must read as no code.
const std::vector<Negative> &Negatives();

// One code's hold: frames from `first` on, `frames` of them.
struct Hold {
    band::Code code;
    int first, frames;
    double start() const { return first / double(Rate); }
    double end() const { return (first + frames) / double(Rate); }
};

// The seven holds in order: start, start, stop 500 ms, start, stop 500 ms, interlace, stop 1500 ms.
const std::vector<Hold> &ScenarioHolds();

// The --expect list for those holds.
std::string ScenarioExpectation();

// A hold of wrong bands shows one for each half second of it, in turn.
constexpr int FramesOfOneWrongBand = Rate / 2;

struct Recording {
    int width = 320, height = 180;
    Background background = Background::Moving;
    // Empty: the codes. Otherwise the wrong bands painted into the holds in turn, a new one
    // every FramesOfOneWrongBand frames.
    std::vector<const Negative *> negatives;
};

// The recording's frames as raw RGB24 piped into `ffmpegArguments`, which follow
// "ffmpeg -f rawvideo ... -i -"; true where ffmpeg succeeded.
bool Encode(const Recording &recording, const std::string &ffmpegArguments);

}  // namespace presentation
