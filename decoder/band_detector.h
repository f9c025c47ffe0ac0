// Follows the band through a stream of frames and reports each code it saw, when and for
// how long, in the manner of a black-frame detector. Portable C++: no platform calls.
#pragma once

#include <optional>
#include <vector>

#include "band_decoder.h"

namespace band {

// What a run of frames showed. The transitions are the plug-in's own bands around a
// code: reported by name, never counted as codes.
enum class SightingKind {
    Code,
    ClosingFill,  // the whole band red, right after a code on a surface
    WhiteBand,    // the whole band white, right before a code in the overlay window
    BlackBand,    // the whole band black, right after a code in the overlay window
};

// "code", "closing fill", "white band", "black band".
const char *SightingKindName(SightingKind kind);

// What one frame shows, as the detector takes it: a code, one of the plug-in's transitions
// (the whole band one colour), or nothing it follows; and the weakest of its rows' margins.
struct FrameShown {
    std::optional<SightingKind> kind;
    double weakestMargin;
};

FrameShown ShownBy(const BandReading &reading);

struct Sighting {
    SightingKind kind;
    Code code;        // None for a transition
    long firstFrame;  // frame numbers as fed, counted from 0
    long lastFrame;
    double start;          // seconds: the first frame's timestamp
    double end;            // seconds: the last frame's timestamp plus one frame period
    double duration;       // end - start
    long frames;           // frames fed that showed it (repeated and vouched-for doubtful ones included)
    double weakestMargin;  // the smallest row margin over those frames that spelled it; 0 where none did
    // Where its first clear frame read it, or where none did, its first agreeing frame's fit
    // (doubtful frames that led in to it come before); the top rows where those rows, read as
    // they stand, showed it in every clear frame, spelling it in one at least.
    BandGeometry geometry = {0, 1, 0, 0};
    SampleLevels levels = SampleLevels::Full;  // the levels its first clear frame was read at
    long firstClearFrame = 0;                  // that frame's number, as fed
};

// Frames that leave a code possible without spelling it (a row smeared by the encoder, a
// row of low margin): counted with a code only where frames that spell it vouch for them.
struct DoubtfulFrames {
    long count = 0;
    long firstFrame = 0, lastFrame = 0;
    double start = 0, last = 0;  // the first and last one's timestamps
    unsigned codes = 0;          // bit c: every one of them leaves Code c possible
};

// Doubtful frames in a row, each leaving one code alone possible where a fit placed the band
// alike (not at the top rows): enough of them vouch for each other.
struct AgreeingFrames {
    long count = 0;
    Code code = Code::None;
    BandGeometry placement = {0, 1, 0, 0};     // the first one's
    SampleLevels levels = SampleLevels::Full;  // the same frame's
};

// A run of frames that showed one thing and may still go on.
struct OpenRun {
    SightingKind kind;
    Code code;
    long firstFrame;
    long lastFrame;
    double start;
    double last;  // the last frame's timestamp
    long frames;
    double weakestMargin;
    bool reported;          // codes always; a band only where the plug-in shows one
    BandGeometry geometry;  // its first clear frame's, or its first agreeing frame's
    SampleLevels levels;    // the same frame's
    // A code's doubtful frames since its last clear one: counted in where another clear
    // frame of it follows, agreeing frames vouch for them, or the plug-in's own band after a
    // code (the closing fill, the overlay's black band); otherwise the run ends before them.
    DoubtfulFrames tail = {};
    // Whether a clear frame read it at the picture's own 16 top rows, and whether one read it
    // elsewhere where those rows, read as they stand, did not leave it possible: where none
    // did and one read it there, a device that reads the top rows sees the sighting too.
    bool readAtTopRows = false, unseenAtTopRows = false;
    long firstClearFrame = 0;  // the frame its geometry and levels are from
};

// The detector's memory between frames: one run, never the frames themselves.
struct Detector {
    double fixedPeriod;   // 0: learned
    double shortestStep;  // the shortest positive step between timestamps so far
    double latest;        // the latest timestamp; a repeated frame does not move it
    long framesFed;
    std::optional<OpenRun> run;
    std::optional<SightingKind> lastShown;  // what the latest frame that read as anything showed
    int quietFrames;                        // frames read as nothing since then
    double quietStart;                      // the first of those frames' timestamp
    // Doubtful frames just now while no run of a code they leave possible is open: they open
    // the run of the code that a clear frame right after them spells, where each leaves it
    // possible, or that agreeing frames among them vouch for.
    DoubtfulFrames leadIn = {};
    AgreeingFrames agreeing = {};  // the latest frames, where they agree
};

// The smallest row margin of one frame's reading: what a sighting's weakestMargin keeps the least of.
double WeakestRowMargin(const BandReading &reading);

// framePeriod in seconds; 0 learns it from the timestamps (the shortest step seen).
Detector MakeDetector(double framePeriod);

// One frame, in order. Returns the sightings that this frame ended, oldest first.
// A timestamp that does not move forward marks a repeated frame.
std::vector<Sighting> FeedFrame(Detector &detector, const BandReading &reading, double timestamp);
std::vector<Sighting> FeedFrame(Detector &detector, const Picture &picture, double timestamp);

// The period ends are reckoned with: the one given, or the shortest step seen so far.
double FramePeriodOf(const Detector &detector);

// The end of the stream: the sightings still open.
std::vector<Sighting> FinishDetector(Detector &detector);

}  // namespace band
