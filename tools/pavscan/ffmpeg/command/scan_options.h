// pavscan's command line.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "expectation.h"
#include "frame_band.h"
#include "media_input.h"

// The strip keeps one column a frame, up to this many.
constexpr long MaxStripColumns = 100'000;

// --tolerance any: every hold passes, so that --expect judges the codes' order alone.
constexpr double AnyHold = std::numeric_limits<double>::infinity();

struct ScanOptions {
    std::string input;  // a path, "-" for standard input, or what the device format takes
    media::InputSettings settings;
    media::LevelsChoice levels;
    bool json = false;
    std::optional<std::vector<ExpectedCode>> expected;
    double tolerance = 0.100;    // seconds a hold may stray beyond one frame period; AnyHold: not judged
    std::string stripPath;       // empty: no strip
    std::string reportPath;      // empty: no report
    std::string framesPath;      // FILE.csv, FILE.jsonl or - for standard output; empty: no frame records
    bool exactGeometry = false;  // only the 16 one-pixel rows at the top, as a device built to the letter
    int jobs = 0;                // several inputs read at once; 0: one a processor
    bool oneOfSeveral = false;   // `input` is one of several, read for a pavscan that reads them all
};

struct ParsedArguments {
    enum { Run, RunSeveral, Help, Version, Misuse } outcome;
    ScanOptions options;              // for Run, the one input in it
    std::string problem;              // for Misuse: a line for standard error, or empty for the usage
    std::vector<std::string> inputs;  // for RunSeveral: the files and folders, as given
};

ParsedArguments ParseArguments(int argc, const char *const *argv);

// --help: the usage, the options and what pavscan refuses.
std::string UsageText();
