// The paths a real host and recorder put the band through, each made by FFmpeg from the
// scenario recording, and what each must read.
#pragma once

#include <vector>

#include "presentation_scenario.h"

namespace presentation {

enum class Demand {
    EveryCode,   // all seven codes in order, each hold within tolerance
    BestEffort,  // what can be read (a row dropped, rows cut off): never a wrong code
};

// How a path codes the pictures it made.
struct Encoding {
    const char *name;     // the codec and its preset and quality, in words
    const char *options;  // ffmpeg's
    // The negatives an encoder may pull onto a code are not judged there.
    bool lossy;
};

struct Presentation {
    const char *family;
    const char *name;
    const char *filters;  // ffmpeg's -vf, or ""
    Encoding encoding;
    const char *output;       // the file's name after the row's own: ".mkv", or "/%04d.png" for a sequence
    const char *scanOptions;  // pavscan's, before the file
    Demand demand;
    // Reads every code with today's decoder. A row that does not yet is kept and judged
    // all the same (never a wrong code, the negatives none) until the decoder reads it.
    bool reads;
    bool inTest;  // in the test's subset; the script runs every row
    // Where the band must be read: its top row and rows a code row in the recording as
    // made; a pitch of 0 leaves the place unjudged (fields, rows dropped or cut off).
    double pitch = 1, top = 0;
    // Each picture made from one field (its own rows, the others made up): the bottom
    // field's rows are not there to judge.
    bool singleFields = false;
    Background background = Background::Moving;
};

const std::vector<Presentation> &Presentations();

}  // namespace presentation
