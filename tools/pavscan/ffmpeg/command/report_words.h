// The words and numbers that the report's picture and its table share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "band_detector.h"
#include "expectation.h"

// Text from anywhere made fit for the page: bytes a terminal would not show as \xHH, as
// pavscan prints them, then escaped for HTML.
std::string Html(std::string_view text);

// "start", or a transition's name in parentheses, as the timeline's lines begin.
std::string SightingName(const band::Sighting &sighting);

// "0.5000 s"
std::string SecondsText(double seconds);

// Where a code was read: "the picture's own 16 top rows", or where the band was as pavscan
// words it; empty for a transition, which has no place of its own.
std::string WhereRead(const band::Sighting &sighting);

// A sighting in one line: its name, times, frames, weakest margin and where it was read.
std::string SightingDescription(const band::Sighting &sighting);

// The index in `sightings` of each code sighting, transitions left out: what --expect's
// places count.
std::vector<std::size_t> CodeSightings(const std::vector<band::Sighting> &sightings);

// The number each difference goes by, from 1 in the comparisons' order; 0 where matched.
std::vector<int> DifferenceNumbers(const std::vector<CodeComparison> &comparisons);
