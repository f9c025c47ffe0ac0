// What --report's page shows, as ScanReport gathered it while the frames were read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "band_detector.h"
#include "band_strip.h"
#include "expectation.h"
#include "margin_trace.h"

// A sighting's band picture: its column as the strip draws it, this many pixels wide.
constexpr int BandPictureWidth = 24, BandPictureHeight = band::BandRows * StripRowHeight;

struct ReportContent {
    std::string input;                      // as given on the command line
    std::vector<std::string> closingLines;  // the summary as the text ends with it, verdict included
    double duration = 0;                    // seconds, the first frame's start to the last one's end
    std::vector<band::Sighting> sightings;  // the first ones, in order
    long sightingsLeftOut = 0;              // those after them
    std::vector<std::string> bandPictures;  // one a sighting: a PNG of its first clear frame's band, or empty
    std::vector<MarginTrace::Bucket> margins;
    std::optional<std::vector<ExpectedCode>> expected;
    std::vector<CodeComparison> comparisons;  // with --expect: each code against its place
};
