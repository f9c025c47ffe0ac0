/*
 * Gathers what the --report page shows while the frames go by, then builds and writes it at the
 * end. Follow comes after each frame, Finish once the input has ended, and Write last. A sighting
 * is stored when it ends, but its picture comes from its first clear frame, so opening_ holds that
 * band until then.
 */
#include "scan_report.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "report_page.h"
#include "whole_file.h"

namespace {

// The lines the text output ends with, as TimelinePrinter words them.
std::vector<std::string> ClosingLines(const ScanSummary &summary)
{
    char *buffer = nullptr;
    std::size_t size = 0;
    std::FILE *text = open_memstream(&buffer, &size);
    if (text == nullptr)
        throw std::runtime_error("no memory for the summary");
    TimelinePrinter(text, false).Summary(summary);
    // Closing flushes the stream and settles `buffer` and `size`, which are not to be read before;
    // the buffer is then ours to free.
    std::fclose(text);
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < size; ++i) {
        if (buffer[i] != '\n') {
            line += buffer[i];
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    std::free(buffer);
    return lines;
}

}  // namespace

void ScanReport::Keep(const std::vector<band::Sighting> &ended)
{
    for (const band::Sighting &sighting : ended) {
        if (static_cast<long>(sightings_.size()) >= MaxReportSightings) {
            ++leftOut_;
            continue;
        }
        sightings_.push_back(sighting);
        // The frame number ties the band to its sighting; without a match an empty entry keeps
        // bands_ in step with sightings_.
        const bool pictured = opening_ && opening_->frame == sighting.firstClearFrame;
        bands_.push_back(pictured ? std::optional<BandStrip::Column>(opening_->band) : std::nullopt);
    }
}

void ScanReport::Follow(const band::BandReading &reading, double time, const band::Detector &detector,
                        const std::vector<band::Sighting> &ended)
{
    // Before opening_ is replaced: one frame may end a run and be the first clear one of the next.
    Keep(ended);
    // framesFed already counts this frame, so the first is 0.
    const long frame = detector.framesFed - 1;
    if (detector.run && detector.run->firstClearFrame == frame)
        opening_ = FirstClearFrame{frame, BandStrip::ColumnOf(reading)};
    margins_.Add(reading, time);
}

void ScanReport::Finish(const std::vector<band::Sighting> &ended)
{
    Keep(ended);
    opening_.reset();
}

void ScanReport::Write(const std::string &path, const ReportOutcome &outcome) const
{
    ReportContent content{outcome.input,
                          ClosingLines(outcome.summary),
                          outcome.summary.duration,
                          sightings_,
                          leftOut_,
                          {},
                          margins_.buckets(),
                          outcome.expected,
                          outcome.comparisons};
    // The one column is repeated BandPictureWidth times to give the picture its width.
    for (const std::optional<BandStrip::Column> &band : bands_)
        content.bandPictures.push_back(band ? StripPng(std::vector<BandStrip::Column>(BandPictureWidth, *band)) : "");
    WriteWholeFile(path, ReportPage(content));
}
