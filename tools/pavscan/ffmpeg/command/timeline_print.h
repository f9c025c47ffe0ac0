// The timeline of a video: one line per sighting as it ends and a summary, as text or as
// JSON Lines.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "band_detector.h"

struct ScanSummary {
    long codeCount;
    std::vector<band::Code> codes;  // the first ones seen, in order: all of them, or the first few
    long transitions;
    long frames;
    double duration;  // seconds, the first frame's start to the last one's end
    // With --expect: the first difference, empty when the codes matched.
    std::optional<std::string> expectDifference;
    // Codes whose sighting was read away from the picture's own 16 top rows, and the
    // first of those sightings' geometry.
    long codesAwayFromTop = 0;
    std::optional<band::BandGeometry> awayFromTop;
    // Where no code was read, why, as the most telling of the frames that read none said it,
    // and how many frames said the same kind; where codes were, a band that the picture's
    // edge cut off all the same.
    std::optional<band::NoCodeReason> reason;
    long reasonFrames = 0;
    // One of several inputs: the file, the weakest row margin among its codes (none without
    // codes), and why it could not be read (as "pavscan: FILE: ..." says it), if it could not.
    std::optional<std::string> file;
    std::optional<double> weakestMargin;
    std::optional<std::string> failure;
    bool holdsJudged = true;  // false with --tolerance any: --expect judged the codes' order alone
};

// The summary of a file that was not read at all, one of several: `failure` says why.
ScanSummary NotReadSummary(const std::string &file, const std::string &failure);

class TimelinePrinter {
public:
    TimelinePrinter(std::FILE *out, bool json) : out_(out), json_(json) {}

    // `wallClock`: when a live input's sighting began, by the system's clock
    // ("2027-01-04T12:34:56.789Z"); empty for a file.
    void Sighting(const band::Sighting &sighting, const std::string &wallClock);
    void Summary(const ScanSummary &summary);
    // Text only, the summary's last line: "expect passed: ..." or "expect failed: ...",
    // nothing without --expect.
    void Verdict(const ScanSummary &summary);

private:
    std::FILE *out_;
    bool json_;
};
