#include "scan_session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <utility>

#include "band_geometry_text.h"
#include "band_report.h"
#include "band_strip.h"
#include "band_detector.h"
#include "frame_band.h"
#include "frame_log.h"
#include "frame_queue.h"
#include "no_code_reason.h"
#include "scan_report.h"
#include "scan_row.h"
#include "scan_share.h"
#include "sighting_clocks.h"
#include "terminal_progress.h"
#include "terminal_text.h"
#include "timeline_print.h"
#include "wall_clock_text.h"

namespace {

// The summary names this many codes at most, unless --expect needs more.
constexpr std::size_t SummaryCodes = 20;

// Everything seen, printed as the sightings end, a live input's with the wall clock of
// their first frame's arrival. An image file's sightings are held back until a second frame
// shows it is not a still picture after all. Only the first codes are kept, as many as the
// summary and --expect need, so that memory stays bounded.
class Timeline {
public:
    Timeline(const ScanOptions &options, TerminalProgress &progress, const SightingClocks &clocks, bool holdBack)
        : printer_(stdout, options.json), progress_(progress), clocks_(clocks), holding_(holdBack),
          kept_(std::max(SummaryCodes, options.expected ? options.expected->size() + 1 : 0))
    {
    }

    void Add(const std::vector<band::Sighting> &sightings)
    {
        for (const band::Sighting &sighting : sightings)
            Add({sighting, clocks_.WallClockOf(sighting)});
    }

    void Release()
    {
        holding_ = false;
        for (const Line &line : std::exchange(held_, {}))
            Add(line);
    }

    // A still's report stands in for its timeline: its sightings are only counted, so
    // that --expect judges them as it does when they are printed.
    void ReleaseUnprinted()
    {
        holding_ = false;
        for (const Line &line : std::exchange(held_, {}))
            Count(line.sighting);
    }

    long codeCount() const { return codeCount_; }
    const std::vector<band::Sighting> &codes() const { return codes_; }  // the first ones
    long transitions() const { return transitions_; }
    long codesAwayFromTop() const { return codesAwayFromTop_; }
    const std::optional<band::BandGeometry> &awayFromTop() const { return awayFromTop_; }  // the first code's
    const std::optional<double> &weakestMargin() const { return weakestMargin_; }          // among the codes
    TimelinePrinter &printer() { return printer_; }

private:
    // A sighting as its line prints it.
    struct Line {
        band::Sighting sighting;
        std::string wallClock;
    };

    void Add(const Line &line)
    {
        if (holding_) {
            held_.push_back(line);
            return;
        }
        progress_.Clear();
        printer_.Sighting(line.sighting, line.wallClock);
        Count(line.sighting);
    }

    void Count(const band::Sighting &sighting)
    {
        if (sighting.kind != band::SightingKind::Code)
            ++transitions_;
        else
            AddCode(sighting);
    }

    void AddCode(const band::Sighting &sighting)
    {
        if (++codeCount_ <= static_cast<long>(kept_))
            codes_.push_back(sighting);
        weakestMargin_ = std::min(weakestMargin_.value_or(sighting.weakestMargin), sighting.weakestMargin);
        if (AtTheTopRows(sighting.geometry))
            return;
        ++codesAwayFromTop_;
        if (!awayFromTop_)
            awayFromTop_ = sighting.geometry;
    }

    TimelinePrinter printer_;
    TerminalProgress &progress_;
    const SightingClocks &clocks_;
    bool holding_;
    std::size_t kept_;
    std::vector<Line> held_;  // one frame's worth at most
    std::vector<band::Sighting> codes_;
    long codeCount_ = 0;
    long transitions_ = 0;
    long codesAwayFromTop_ = 0;
    std::optional<band::BandGeometry> awayFromTop_;
    std::optional<double> weakestMargin_;
};

std::vector<band::Code> CodesOf(const std::vector<band::Sighting> &sightings)
{
    std::vector<band::Code> codes;
    for (const band::Sighting &sighting : sightings)
        codes.push_back(sighting.code);
    return codes;
}

class ScanSession {
public:
    ScanSession(const media::MediaInput &input, const ScanOptions &options, FrameLog *frameLog)
        : input_(input), options_(options), frameLog_(frameLog), frameBand_(options.levels),
          search_(options.exactGeometry ? media::BandSearch::TopRows : media::SearchFor(input.facts().stillImage)),
          detector_(band::MakeDetector(input.facts().framePeriod)),
          // Records streaming to the terminal say where the read is themselves.
          progress_(stderr, input.facts().live ? 0 : input.facts().statedDuration,
                    frameLog == nullptr || !frameLog->onTerminal()),
          reportStill_(input.facts().stillImage && !options.json), timeline_(options, progress_, clocks_, reportStill_)
    {
        if (!options.stripPath.empty())
            strip_.emplace(MaxStripColumns);
        if (!options.reportPath.empty())
            report_.emplace();
    }

    // Up to the end of the input, a stop, or a failure, which is kept for the end.
    void ReadFrames(media::FrameQueue &frames)
    {
        try {
            while (const AVFrame *frame = frames.NextFrame())
                Follow(Read(*frame), frames.FrameTime(), frames.FrameArrival());
        } catch (const media::InputError &error) {
            failure_ = error;
        }
        progress_.Clear();
        if (frames_ > 0) {
            const std::vector<band::Sighting> open = band::FinishDetector(detector_);
            if (report_)
                report_->Finish(open);
            timeline_.Add(open);
        }
    }

    ExitStatus PrintOutcome()
    {
        ExitStatus status = NoCode;
        if (reportStill_ && frames_ == 1) {
            PrintBandReport(stdout, *firstReading_);
            timeline_.ReleaseUnprinted();
            if (options_.expected)
                status = PrintStillVerdict();
            else
                status = firstReading_->code == band::Code::None ? NoCode : CodeFound;
        } else if (frames_ > 0 || !failure_ || (options_.oneOfSeveral && options_.json)) {
            // Nothing read and no failure: stopped at once. One of several in JSON has a
            // summary whatever happened, which names the file.
            timeline_.Release();
            status = PrintSummary();
        }
        std::fflush(stdout);
        if (strip_ && frames_ > 0 && !Written(options_.stripPath, [this] { strip_->WritePng(options_.stripPath); }))
            status = Unreadable;
        if (report_ && frames_ > 0 && !Written(options_.reportPath, [this] { WriteReport(); }))
            status = Unreadable;
        if (frameLog_ && !FinishFrameLog())
            status = Unreadable;
        if (failure_) {
            std::fprintf(stderr, "pavscan: %s: %s\n", TerminalText(options_.input).c_str(), failure_->what());
            status = Unreadable;
        }
        if (options_.oneOfSeveral)
            HandOnRow(RowOf(Summarized(), failure_ && failure_->failure() == pavscan::Failure::TooLarge));
        return status;
    }

private:
    // With --geometry exact, a code only as a device built to the letter reads it: the
    // decoder's own fallbacks may read the top rows otherwise (as one field of an
    // interlaced picture), and say so in the geometry.
    band::BandReading Read(const AVFrame &frame)
    {
        band::BandReading reading = frameBand_.Read(frame, search_);
        if (options_.exactGeometry && !AtTheTopRows(reading.geometry))
            reading.code = band::Code::None;
        return reading;
    }

    // Each frame in order, as it is fed to the detector; `arrival` counts for a live input only.
    void Follow(const band::BandReading &reading, double time, std::chrono::system_clock::time_point arrival)
    {
        // Timestamps that go back do not shorten what was already seen.
        shownUntil_ = frames_ == 0 ? time : std::max(shownUntil_, time);
        if (!firstReading_)
            firstReading_ = reading;
        if (reading.code == band::Code::None)
            noCode_.Add(reading.why);
        if (strip_)
            strip_->Add(reading);
        const bool live = input_.facts().live;
        if (frameLog_)
            frameLog_->Write({frames_, time, live ? WallClockText(arrival) : "", reading});
        if (live)
            clocks_.Arrived(frames_, arrival);
        const std::vector<band::Sighting> ended = band::FeedFrame(detector_, reading, time);
        if (report_)
            report_->Follow(reading, time, detector_, ended);
        timeline_.Add(ended);
        clocks_.KeepFor(detector_);
        if (++frames_ == 2)
            timeline_.Release();
        progress_.Update(time);
    }

    ScanSummary Summarized() const
    {
        const std::vector<band::Sighting> &codes = timeline_.codes();
        ScanSummary summary{timeline_.codeCount(),
                            CodesOf(codes),
                            timeline_.transitions(),
                            frames_,
                            frames_ > 0 ? shownUntil_ + band::FramePeriodOf(detector_) : 0,
                            std::nullopt,
                            timeline_.codesAwayFromTop(),
                            timeline_.awayFromTop(),
                            std::nullopt,
                            0,
                            std::nullopt,
                            std::nullopt,
                            std::nullopt};
        // A band cut off by the picture's edge is said even where other codes read: the
        // recording is too shallow for it.
        const std::optional<band::NoCodeReason> &why = noCode_.MostTelling();
        if (why && (summary.codeCount == 0 || why->kind == band::NoCodeKind::CutOff)) {
            summary.reason = why;
            summary.reasonFrames = noCode_.Frames(why->kind);
        }
        if (options_.expected) {
            summary.expectDifference =
                FirstDifference(*options_.expected, codes, timeline_.codeCount(), HoldAllowance());
            summary.holdsJudged = options_.tolerance != AnyHold;
        }
        if (options_.oneOfSeveral) {
            summary.file = options_.input;
            summary.weakestMargin = timeline_.weakestMargin();
            if (failure_)
                summary.failure = failure_->what();
        }
        return summary;
    }

    double HoldAllowance() const { return band::FramePeriodOf(detector_) + options_.tolerance; }

    static ExitStatus StatusOf(const ScanSummary &summary)
    {
        const bool matched = summary.expectDifference ? summary.expectDifference->empty() : summary.codeCount > 0;
        return matched ? CodeFound : NoCode;
    }

    ExitStatus PrintSummary()
    {
        const ScanSummary summary = Summarized();
        timeline_.printer().Summary(summary);
        return StatusOf(summary);
    }

    // After a still's report, the --expect verdict as a video's summary ends with it.
    ExitStatus PrintStillVerdict()
    {
        const ScanSummary summary = Summarized();
        timeline_.printer().Verdict(summary);
        return StatusOf(summary);
    }

    // A still's sightings are counted only now, where its band report stood in for them.
    void WriteReport()
    {
        timeline_.ReleaseUnprinted();
        const ScanSummary summary = Summarized();
        std::vector<CodeComparison> comparisons;
        if (options_.expected)
            comparisons = CompareCodes(*options_.expected, timeline_.codes(), timeline_.codeCount(), HoldAllowance());
        report_->Write(options_.reportPath, {options_.input, summary, options_.expected, comparisons});
    }

    bool FinishFrameLog() const
    {
        const std::string problem = frameLog_->Finish();
        if (!problem.empty())
            std::fprintf(stderr, "%s\n", problem.c_str());
        return problem.empty();
    }

    template <typename Write>
    static bool Written(const std::string &path, Write write)
    {
        try {
            write();
            return true;
        } catch (const std::runtime_error &error) {
            std::fprintf(stderr, "pavscan: %s: %s\n", TerminalText(path).c_str(), error.what());
            return false;
        }
    }

    const media::MediaInput &input_;
    const ScanOptions &options_;
    FrameLog *frameLog_;  // --frames; nullptr without
    media::FrameBand frameBand_;
    media::BandSearch search_;
    band::Detector detector_;
    TerminalProgress progress_;
    bool reportStill_;
    SightingClocks clocks_;  // a live input's; before the timeline, which reads them
    Timeline timeline_;
    std::optional<BandStrip> strip_;
    std::optional<ScanReport> report_;
    std::optional<band::BandReading> firstReading_;
    band::NoCodeTally noCode_;  // over the frames that read no code
    long frames_ = 0;
    double shownUntil_ = 0;  // the latest frame time seen
    std::optional<media::InputError> failure_;
};

}  // namespace

ExitStatus RunScan(media::MediaInput &input, const ScanOptions &options, FrameLog *frameLog)
{
    ScanSession session(input, options, frameLog);
    // The frames' bands are read on a thread of their own while the next frames decode.
    media::ReadAhead(input, [&session](media::FrameQueue &frames) { session.ReadFrames(frames); });
    return session.PrintOutcome();
}
