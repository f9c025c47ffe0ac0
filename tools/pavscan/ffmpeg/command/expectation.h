// --expect: the codes a video should show, in order, each held for its fixed time.
#pragma once

#include <string>
#include <vector>

#include "band_detector.h"

struct ExpectedCode {
    band::Code code;
    std::vector<double> holds;  // seconds; any one of them will do
    std::string text;           // as given, e.g. "stop:500"
};

// "start,stop:500,interlace". Throws std::invalid_argument with the reason.
std::vector<ExpectedCode> ParseExpectation(const std::string &list);

// The first way the codes seen differ from `expected`, worded to follow "expect failed: ";
// empty when they match. `firstCodes` are the first code sightings (transitions left out),
// at least one more than expected where there were that many; `codeCount` counts them all.
// A hold may stray by `allowance` seconds either way.
std::string FirstDifference(const std::vector<ExpectedCode> &expected, const std::vector<band::Sighting> &firstCodes,
                            long codeCount, double allowance);
