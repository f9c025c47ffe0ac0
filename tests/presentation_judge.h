// The scenario recording made through one presentation and read back by pavscan, judged
// against the holds painted: every code read, some, none, or a wrong one.
#pragma once

#include <string>
#include <vector>

#include "presentation_scenario.h"
#include "presentation_table.h"

namespace presentation {

enum class Outcome {
    Reads,    // every code in order, each hold within tolerance (--expect passed)
    Partial,  // some codes, each where its hold was, but not all of them or not whole
    None,     // no code at all
    Wrong,    // a code where no hold of that code was
    Failed,   // ffmpeg could not make it or pavscan could not read it
};

const char *OutcomeName(Outcome outcome);

struct Judged {
    Outcome outcome;
    std::string scan;       // the command and what pavscan printed, for a failure's message
    std::string geometry;   // where the first code was read, as pavscan names it, or ""
    std::string misplaced;  // the first code read away from the presentation's top and pitch, or ""
};

// The wrong bands `presentation` is judged on, all in one recording: lossy paths leave
// out those an encoder may pull onto a code, black around the band those that are codes
// there, single fields those whose top field is a code's.
std::vector<const Negative *> NegativesFor(const Presentation &presentation);

// `recording` made through `presentation` as `folder`/`name` and read. A recording of
// wrong bands reads None or Wrong.
Judged Judge(const Presentation &presentation, const Recording &recording, const std::string &folder,
             const std::string &name);

}  // namespace presentation
