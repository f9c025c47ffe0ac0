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

// How one code compared: an expected code with the code seen in its place, an expected code
// never seen, or a code seen beyond those expected.
struct CodeComparison {
    enum Outcome { Matched, OtherCode, OtherHold, Missing, Extra } outcome;
    long expected;           // the expected code's index; -1 for Extra
    long seen;               // the code sighting's index among the first codes; -1 for Missing
    std::string difference;  // worded to follow "expect failed: "; empty where Matched
};

// The codes seen against `expected`, place by place, then those missing or extra.
// `firstCodes` are the first code sightings (transitions left out), at least one more than
// expected where there were that many; `codeCount` counts them all. A hold may stray by
// `allowance` seconds either way.
std::vector<CodeComparison> CompareCodes(const std::vector<ExpectedCode> &expected,
                                         const std::vector<band::Sighting> &firstCodes, long codeCount,
                                         double allowance);

// The first of those differences; empty when the codes match.
std::string FirstDifference(const std::vector<ExpectedCode> &expected, const std::vector<band::Sighting> &firstCodes,
                            long codeCount, double allowance);
