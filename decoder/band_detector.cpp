#include "band_detector.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "band_facts.h"
#include "palette.h"

namespace band {

namespace {

// A capture may tear or blur a frame or two inside a hold, and the closing fill or the
// overlay's bands may sit a torn frame away from their code.
constexpr int MaxQuietFrames = 2;
constexpr double MaxGlitchSeconds = 0.050;
// Timestamps made from frame counts do not add up exactly.
constexpr double TimeSlack = 1e-6;

// Doubtful frames placed alike that leave one code alone vouch for each other only where
// there are more of them than a glitch that the detector bridges: a torn or blurred frame or
// two never make a code.
constexpr long MinAgreeingFrames = MaxQuietFrames + 1;
// Fits place a band alike within this share of a code row, and of the pitch.
constexpr double AgreeingTopShare = 0.25, AgreeingPitchShare = 0.02;
// Below two picture rows a code row, each 4:2:0 chroma sample mixes two code rows, and a fit
// may blend a wrong row into its neighbours: there frames in doubt vouch for each other in
// no number. Through x264 at crf 18 and 23, bands with row 14 blue (1.00 rows a code row) or
// row 6 dark red (1.43) were fitted as a code within the doubt allowed, 15 to 30 frames in a
// row; at 2.13 the nearest wrong band (row 8 half way to yellow) lay beyond it.
constexpr double MinAgreeingPitch = 2;

// What one frame shows; no kind: nothing the detector follows.
struct Shown {
    std::optional<SightingKind> kind;
    Code code;
    double margin;
    BandGeometry geometry;
    SampleLevels levels;
    bool atTopRows = false;        // read at the picture's own 16 top rows, as they stand
    bool unseenAtTopRows = false;  // read elsewhere, where those rows did not leave it possible
};

// The picture's own 16 top rows, as ReadBand reads them.
constexpr BandGeometry TopRows = {0, 1, 0, 0};

bool AtTopRows(const BandGeometry &at)
{
    return at.top == TopRows.top && at.pitch == TopRows.pitch && at.left == TopRows.left && at.right == TopRows.right &&
        at.field == TopRows.field;
}

std::optional<SightingKind> SolidBand(const BandReading &reading)
{
    if (reading.rows.size() != BandRows)
        return std::nullopt;
    const int index = reading.rows.front().paletteIndex;
    for (const RowReading &row : reading.rows)
        if (!row.uniform || row.paletteIndex != index)
            return std::nullopt;
    switch (index) {
    case Red.index:
        return SightingKind::ClosingFill;
    case White.index:
        return SightingKind::WhiteBand;
    case Black.index:
        return SightingKind::BlackBand;
    default:
        return std::nullopt;
    }
}

unsigned Bit(Code code)
{
    return 1u << static_cast<int>(code);
}

// Where frames in doubt may vouch for each other.
bool MayAgree(const BandGeometry &geometry)
{
    return PlacedByAFit(geometry) && geometry.pitch >= MinAgreeingPitch;
}

bool Alike(const BandGeometry &a, const BandGeometry &b)
{
    return std::fabs(a.top - b.top) <= AgreeingTopShare * a.pitch &&
        std::fabs(a.pitch - b.pitch) <= AgreeingPitchShare * a.pitch && a.field == b.field;
}

Shown Classify(const BandReading &reading)
{
    if (reading.code != Code::None) {
        Shown shown{SightingKind::Code, reading.code, WeakestRowMargin(reading), reading.geometry, LevelsOf(reading)};
        shown.atTopRows = AtTopRows(reading.geometry);
        shown.unseenAtTopRows = !shown.atTopRows && (reading.topRowsPossible & Bit(reading.code)) == 0;
        return shown;
    }
    return {SolidBand(reading), Code::None, WeakestRowMargin(reading), reading.geometry, LevelsOf(reading)};
}

// The timestamp the frame stands for: a repeated frame stays at the latest one.
double Advance(Detector &detector, double timestamp)
{
    if (detector.framesFed == 0) {
        detector.latest = timestamp;
    } else if (timestamp > detector.latest) {
        const double step = timestamp - detector.latest;
        detector.shortestStep = detector.shortestStep > 0 ? std::min(detector.shortestStep, step) : step;
        detector.latest = timestamp;
    }
    ++detector.framesFed;
    return detector.latest;
}

// Whether the run can still go on (a code across a glitch) or still be reported (a
// white band waiting for its code) after the quiet frames so far.
bool StillOpen(const Detector &detector, double now)
{
    if (detector.quietFrames == 0)
        return true;
    switch (detector.run->kind) {
    case SightingKind::Code:
        return detector.quietFrames <= MaxQuietFrames && now - detector.quietStart <= MaxGlitchSeconds + TimeSlack;
    case SightingKind::WhiteBand:
        return detector.quietFrames <= MaxQuietFrames;
    default:
        return false;
    }
}

void CloseRun(Detector &detector, std::vector<Sighting> &ended)
{
    if (detector.run && detector.run->reported) {
        const OpenRun &run = *detector.run;
        const double end = run.last + FramePeriodOf(detector);
        const bool seenAtTop = run.readAtTopRows && !run.unseenAtTopRows;
        ended.push_back({run.kind, run.code, run.firstFrame, run.lastFrame, run.start, end, end - run.start, run.frames,
                         run.weakestMargin, seenAtTop ? TopRows : run.geometry, run.levels, run.firstClearFrame});
    }
    detector.run.reset();
}

void Add(DoubtfulFrames &frames, unsigned codes, long frame, double now)
{
    if (frames.count++ == 0) {
        frames.firstFrame = frame;
        frames.start = now;
        frames.codes = codes;
    }
    frames.codes &= codes;
    frames.lastFrame = frame;
    frames.last = now;
}

// The run's doubtful frames, now vouched for, become its own.
void CountTail(OpenRun &run)
{
    const DoubtfulFrames tail = std::exchange(run.tail, {});
    if (tail.count == 0)
        return;
    run.lastFrame = tail.lastFrame;
    run.last = tail.last;
    run.frames += tail.count;
}

void Extend(OpenRun &run, long frame, double now, const Shown &shown)
{
    run.lastFrame = frame;
    run.last = now;
    ++run.frames;
    run.weakestMargin = std::min(run.weakestMargin, shown.margin);
    run.readAtTopRows = run.readAtTopRows || shown.atTopRows;
    run.unseenAtTopRows = run.unseenAtTopRows || shown.unseenAtTopRows;
}

void SeeNothing(Detector &detector, double now, std::vector<Sighting> &ended)
{
    detector.leadIn = {};
    detector.agreeing = {};
    if (detector.quietFrames++ == 0)
        detector.quietStart = now;
    if (detector.run && !StillOpen(detector, now))
        CloseRun(detector, ended);
}

bool Continues(const Detector &detector, const Shown &shown, double now)
{
    if (!detector.run || detector.run->kind != *shown.kind || detector.run->code != shown.code)
        return false;
    // Only a code bridges a glitch; a band seen again after quiet frames is another band.
    return detector.quietFrames == 0 || (shown.kind == SightingKind::Code && StillOpen(detector, now));
}

// Whether a run that starts now is to be reported when it ends: a code always; the
// closing fill and the black band only right after a code, since elsewhere a red or
// black top is just the picture (a letterbox, say); a white band only once its code
// follows, which is not known yet.
bool ReportedWhenItEnds(const Detector &detector, SightingKind kind)
{
    switch (kind) {
    case SightingKind::Code:
        return true;
    case SightingKind::WhiteBand:
        return false;
    default:
        return detector.lastShown == SightingKind::Code && detector.quietFrames <= MaxQuietFrames;
    }
}

// The one code `codes` leaves, if only one.
std::optional<Code> Alone(unsigned codes)
{
    for (Code code : AllCodes)
        if (codes == Bit(code))
            return code;
    return std::nullopt;
}

// Whether the latest frames, this one of `codes` at `placement` with them, agree enough to
// vouch for each other.
bool Agree(AgreeingFrames &agreeing, unsigned codes, const BandGeometry &placement, SampleLevels levels)
{
    const std::optional<Code> alone = Alone(codes);
    if (!alone || !MayAgree(placement)) {
        agreeing = {};
        return false;
    }
    if (agreeing.count > 0 && agreeing.code == *alone && Alike(agreeing.placement, placement))
        ++agreeing.count;
    else
        agreeing = {1, *alone, placement, levels};
    return agreeing.count >= MinAgreeingFrames;
}

// Doubtful frames that vouch for each other open their code's run from the first frame that
// led in to it, as a clear frame would.
void OpenAgreed(Detector &detector, std::vector<Sighting> &ended)
{
    const DoubtfulFrames leadIn = std::exchange(detector.leadIn, {});
    if (detector.run && detector.run->kind == SightingKind::WhiteBand)
        detector.run->reported = true;
    CloseRun(detector, ended);
    detector.run = OpenRun{SightingKind::Code,
                           detector.agreeing.code,
                           leadIn.firstFrame,
                           leadIn.lastFrame,
                           leadIn.start,
                           leadIn.last,
                           leadIn.count,
                           0,
                           true,
                           detector.agreeing.placement,
                           detector.agreeing.levels};
    detector.lastShown = SightingKind::Code;
    detector.quietFrames = 0;
}

// A frame that leaves the codes `codes` possible but spells none, placed at `placement`: it
// goes on the open run of such a code, to be counted if the run's evidence vouches for it;
// otherwise it may lead in to a code to come. It starts a run only with the frames before
// it that agree with it.
void SeeDoubtful(Detector &detector, unsigned codes, const BandGeometry &placement, SampleLevels levels, long frame,
                 double now, std::vector<Sighting> &ended)
{
    const bool vouched = Agree(detector.agreeing, codes, placement, levels);
    if (detector.run && detector.run->kind == SightingKind::Code && StillOpen(detector, now) &&
        (codes & Bit(detector.run->code)) != 0) {
        Add(detector.run->tail, codes, frame, now);
        if (vouched)
            CountTail(*detector.run);
        detector.lastShown = SightingKind::Code;
        detector.quietFrames = 0;
        return;
    }
    // A band that does not fit the open code ends it; a white band may still lead in to one.
    if (detector.run && detector.run->kind != SightingKind::WhiteBand)
        CloseRun(detector, ended);
    if ((detector.leadIn.codes & codes) == 0)
        detector.leadIn = {};
    Add(detector.leadIn, codes, frame, now);
    if (vouched)
        OpenAgreed(detector, ended);
}

void SeeSomething(Detector &detector, const Shown &shown, long frame, double now, std::vector<Sighting> &ended)
{
    detector.agreeing = {};
    const DoubtfulFrames leadIn = std::exchange(detector.leadIn, {});
    if (Continues(detector, shown, now)) {
        CountTail(*detector.run);
        Extend(*detector.run, frame, now, shown);
    } else {
        // A white band still open is the overlay's: its code follows within the quiet frames allowed.
        if (shown.kind == SightingKind::Code && detector.run && detector.run->kind == SightingKind::WhiteBand)
            detector.run->reported = true;
        // The plug-in's band after a code ends the code's hold: its doubtful frames up to it were the code's.
        const bool endsCode = shown.kind == SightingKind::ClosingFill || shown.kind == SightingKind::BlackBand;
        if (endsCode && detector.run && detector.run->kind == SightingKind::Code && StillOpen(detector, now))
            CountTail(*detector.run);
        const bool reported = ReportedWhenItEnds(detector, *shown.kind);
        CloseRun(detector, ended);
        detector.run = OpenRun{*shown.kind, shown.code,   frame,    frame,          now,         now,
                               1,           shown.margin, reported, shown.geometry, shown.levels};
        detector.run->readAtTopRows = shown.atTopRows;
        detector.run->unseenAtTopRows = shown.unseenAtTopRows;
        detector.run->firstClearFrame = frame;
        if (shown.kind == SightingKind::Code && (leadIn.codes & Bit(shown.code)) != 0) {
            detector.run->firstFrame = leadIn.firstFrame;
            detector.run->start = leadIn.start;
            detector.run->frames += leadIn.count;
        }
    }
    detector.lastShown = shown.kind;
    detector.quietFrames = 0;
}

}  // namespace

double WeakestRowMargin(const BandReading &reading)
{
    double weakest = 1;
    for (const RowReading &row : reading.rows)
        weakest = std::min(weakest, row.margin);
    return weakest;
}

const char *SightingKindName(SightingKind kind)
{
    switch (kind) {
    case SightingKind::Code:
        return "code";
    case SightingKind::ClosingFill:
        return "closing fill";
    case SightingKind::WhiteBand:
        return "white band";
    case SightingKind::BlackBand:
        return "black band";
    }
    return "unknown";
}

FrameShown ShownBy(const BandReading &reading)
{
    const Shown shown = Classify(reading);
    return {shown.kind, shown.margin};
}

double FramePeriodOf(const Detector &detector)
{
    return detector.fixedPeriod > 0 ? detector.fixedPeriod : detector.shortestStep;
}

Detector MakeDetector(double framePeriod)
{
    return {std::max(framePeriod, 0.0), 0, 0, 0, std::nullopt, std::nullopt, 0, 0};
}

std::vector<Sighting> FeedFrame(Detector &detector, const BandReading &reading, double timestamp)
{
    const long frame = detector.framesFed;
    const double now = Advance(detector, timestamp);
    const Shown shown = Classify(reading);
    std::vector<Sighting> ended;
    if (shown.kind)
        SeeSomething(detector, shown, frame, now, ended);
    else if (const unsigned codes = CodesLeftPossible(reading); codes != 0)
        SeeDoubtful(detector, codes, reading.geometry, LevelsOf(reading), frame, now, ended);
    else
        SeeNothing(detector, now, ended);
    return ended;
}

std::vector<Sighting> FeedFrame(Detector &detector, const Picture &picture, double timestamp)
{
    return FeedFrame(detector, ReadBand(picture), timestamp);
}

std::vector<Sighting> FinishDetector(Detector &detector)
{
    std::vector<Sighting> open;
    CloseRun(detector, open);
    detector.lastShown.reset();
    detector.quietFrames = 0;
    detector.leadIn = {};
    detector.agreeing = {};
    return open;
}

}  // namespace band
