// --report: what the HTML page needs, gathered as the frames are read: the sightings (the
// first MaxReportSightings), the band of each one's first clear frame and the margin over
// time. Bounded however long the input runs; the page is made and written at the end.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "band_detector.h"
#include "band_strip.h"
#include "expectation.h"
#include "margin_trace.h"
#include "timeline_print.h"

// The page draws and lists this many sightings at most; it counts the rest.
constexpr long MaxReportSightings = 1000;

// What is known only at the end.
struct ReportOutcome {
    const std::string &input;
    const ScanSummary &summary;
    const std::optional<std::vector<ExpectedCode>> &expected;
    std::vector<CodeComparison> comparisons;  // with --expect
};

class ScanReport {
public:
    // After each frame: its reading and time, the detector as the frame left it, and the
    // sightings the frame ended.
    void Follow(const band::BandReading &reading, double time, const band::Detector &detector,
                const std::vector<band::Sighting> &ended);

    // The sightings that the input's end closed.
    void Finish(const std::vector<band::Sighting> &ended);

    // Writes the page whole. Throws std::runtime_error with the reason.
    void Write(const std::string &path, const ReportOutcome &outcome) const;

private:
    void Keep(const std::vector<band::Sighting> &ended);

    // The band of the open run's first clear frame, until the run ends.
    struct FirstClearFrame {
        long frame;
        BandStrip::Column band;
    };
    std::optional<FirstClearFrame> opening_;
    std::vector<band::Sighting> sightings_;
    std::vector<std::optional<BandStrip::Column>> bands_;  // one a sighting
    long leftOut_ = 0;
    MarginTrace margins_;
};
