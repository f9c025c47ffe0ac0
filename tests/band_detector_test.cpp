// The streaming detector on synthetic 60 fps frame sequences: holds measured to the
// frame through dropped, repeated and glitched frames, and the plug-in's own bands told
// apart from a picture that merely has a red, white or black top.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "band_detector.h"
#include "band_geometry.h"
#include "band_facts.h"
#include "palette.h"

namespace {

using band::Code;
using band::SightingKind;

// Every tick of a script is stamped tick / Fps, so three ticks make 50 ms, the length that the
// glitch cases below turn on.
constexpr double Fps = 60;
// Palette indices as plain ints, to be set in or compared with RowReading::paletteIndex, where -1
// stands for a row that matched no palette colour.
constexpr int Black = band::Black.index, Red = band::Red.index, Green = band::Green.index, White = band::White.index,
              Blue = band::Blue.index;

// What a fed frame reads as. "InDoubt": a code's rows with some half way between the
// code's colour and another, as an encoder's smear leaves them, so that no code is spelled.
enum class Shows {
    Nothing,
    Start,
    Interlace,
    Stop,
    RedTop,
    WhiteTop,
    BlackTop,
    GreenTop,
    BlackTopOneRowMixed,
    BlackTopFifteenRows,
    // Read by a fit, as one leaves a code possible: a band stretched 2.13 rows a code row,
    // eight of its rows beyond the fit's tolerances. "Nearby": placed as a refit about it may
    // place it, 0.4 rows lower and 1% taller; "Lower": placed a code row lower;
    // "AtOneAndAHalf": stretched 1.5 rows a code row; "StartOrStop": its row 14 between
    // start's green and stop's black, as a wrong row there may come out.
    StartFitted,
    StartFittedNearby,
    StartFittedLower,
    StartFittedAtOneAndAHalf,
    InterlaceFitted,
    StartOrStopFitted,
    // InDoubt tests the order of the values, so a new doubtful value goes at or after this one and
    // any other value goes before it.
    StartRow13InDoubt,
    StartRow14InDoubt,
    StopRow13InDoubt,
    StartFiveRowsInDoubt
};

// The rows in doubt, as painted (between the code's colour and `other`) and as read.
struct Doubt {
    // The code whose rows are taken before those in doubt are replaced. ReadingOf clears it from
    // the finished reading, which then claims no code.
    Code code;
    std::vector<int> rows;
    // Used where the band is painted unscaled. The readings made without pictures use `other`
    // instead, and the scaled band shifts the code's own colour.
    band::Rgb painted;
    int other;
};

// Row 13 is black in every code; row 14 tells them apart.
Doubt DoubtOf(Shows shows)
{
    // Dark blue lies nearer blue than black, dark green nearer black than green; neither
    // twice as near, so each leaves both colours possible.
    constexpr band::Rgb DarkBlue{0, 0, 140}, DarkGreen{0, 110, 0};
    // The default covers StartRow13InDoubt, but it would also answer for a value with no doubt in
    // it, so callers rule those out first: ReadingOf by its own switch, BandRowsOf by asking
    // InDoubt.
    switch (shows) {
    case Shows::StartRow14InDoubt:
        return {Code::Start, {14}, DarkGreen, Black};
    case Shows::StopRow13InDoubt:
        return {Code::Stop, {13}, DarkBlue, Blue};
    case Shows::StartFiveRowsInDoubt:
        return {Code::Start, {1, 3, 5, 7, 9}, DarkBlue, Blue};
    default:
        return {Code::Start, {13}, DarkBlue, Blue};
    }
}

bool InDoubt(Shows shows)
{
    return shows >= Shows::StartRow13InDoubt;  // those come last
}

// The colour and its name are blanks. Nothing is said here about possible colours either;
// ReadingOf adds those to the rows it puts in doubt.
band::RowReading Row(int paletteIndex, bool uniform = true, double margin = 1)
{
    return {{0, 0, 0}, paletteIndex, "", margin, uniform};
}

// No code; all the band's rows read as `row`.
band::BandReading AllRows(const band::RowReading &row)
{
    // The starting point of the readings below, which then set the code or change single rows. The
    // number of rows must be BandRows, since they are indexed by band row.
    return {Code::None,
            std::vector<band::RowReading>(band::BandRows, row),
            band::ColourModel::Rgb,
            8,
            false,
            band::Matrix::Unknown,
            false};
}

band::BandReading Solid(int paletteIndex)
{
    return AllRows(Row(paletteIndex));
}

// Solid(Black) only supplies a reading of the right size; the loop replaces all its rows. The one
// margin goes to each row, so it is also the weakest margin of the frame.
band::BandReading CodeReading(Code code, double margin = 1)
{
    band::BandReading reading = Solid(Black);
    reading.code = code;
    for (int row = 0; row < band::BandRows; ++row)
        reading.rows[row] = Row(band::CodeRows(code)[row], true, margin);
    return reading;
}

// `code`'s rows as a fit at `top` and `pitch` reports them where it leaves the code in doubt.
band::BandReading Fitted(Code code, double top, double pitch)
{
    band::BandReading reading = CodeReading(code);
    reading.code = Code::None;
    reading.geometry = {top, pitch, 0, 0};
    for (int row : {1, 3, 5, 7, 8, 9, 11, 14}) {
        band::RowReading &read = reading.rows[row];
        read.possibleColours = 1u << read.paletteIndex;
        read.paletteIndex = -1;
        read.margin = 0;
    }
    return reading;
}

band::BandReading ReadingOf(Shows shows)
{
    constexpr double Pitch = 768.0 / 360;
    switch (shows) {
    case Shows::StartFitted:
        return Fitted(Code::Start, 0.05, Pitch);
    case Shows::StartFittedNearby:
        return Fitted(Code::Start, 0.45, Pitch * 1.01);
    case Shows::StartFittedLower:
        return Fitted(Code::Start, 0.05 + Pitch, Pitch);
    case Shows::StartFittedAtOneAndAHalf:
        return Fitted(Code::Start, 0.05, 1.5);
    case Shows::InterlaceFitted:
        return Fitted(Code::Interlace, 0.05, Pitch);
    case Shows::StartOrStopFitted: {
        band::BandReading reading = Fitted(Code::Start, 0.05, Pitch);
        reading.rows[14].possibleColours = 1u << Green | 1u << Black;
        return reading;
    }
    case Shows::Start:
        return CodeReading(Code::Start);
    case Shows::Interlace:
        return CodeReading(Code::Interlace);
    case Shows::Stop:
        return CodeReading(Code::Stop);
    case Shows::RedTop:
        return Solid(Red);
    case Shows::WhiteTop:
        return Solid(White);
    case Shows::BlackTop:
        return Solid(Black);
    case Shows::GreenTop:
        return Solid(Green);
    case Shows::BlackTopOneRowMixed: {
        band::BandReading reading = Solid(Black);
        reading.rows[9].uniform = false;
        return reading;
    }
    case Shows::BlackTopFifteenRows: {
        band::BandReading reading = Solid(Black);
        reading.rows.pop_back();
        return reading;
    }
    case Shows::Nothing:
        return AllRows(Row(-1, false, 0.2));  // an ordinary picture's rows
    default:
        break;
    }
    const Doubt doubt = DoubtOf(shows);
    band::BandReading reading = CodeReading(doubt.code);
    reading.code = Code::None;
    for (int row : doubt.rows) {
        reading.rows[row] = Row(-1, true, 0.03);
        reading.rows[row].possibleColours = 1u << band::CodeRows(doubt.code)[row] | 1u << doubt.other;
    }
    return reading;
}

// Next and Dropped move time on by a tick for each frame, Repeated and Earlier do not. All but
// Dropped reach the detector and take a frame number.
enum class Timing { Next, Dropped, Repeated, Earlier };
struct Step {
    Timing timing;
    Shows shows;
    int frames;
};
Step Fed(Shows shows, int frames)
{
    return {Timing::Next, shows, frames};
}
Step Dropped(int frames)
{
    // The Shows value is a filler: RunScript skips dropped frames before it feeds anything.
    return {Timing::Dropped, Shows::Nothing, frames};
}
// Frames fed again with the previous frame's timestamp, or with one a frame earlier.
Step Repeated(Shows shows, int frames)
{
    return {Timing::Repeated, shows, frames};
}
Step Earlier(Shows shows, int frames)
{
    return {Timing::Earlier, shows, frames};
}

// Frame numbers count from 0, so -1 cannot be mistaken for one.
constexpr long Finished = -1;

struct Reported {
    band::Sighting sighting;
    long byFrame;  // the frame whose FeedFrame returned it, or Finished
};

// The tick a fed frame is stamped with: only a frame fed in turn moves time on.
long StampOf(Timing timing, long &tick)
{
    // `tick` is the next unused tick. After 45 frames fed in turn it is 45: a repeated frame gets
    // 44, the stamp of the last one, an earlier frame gets 43, and the next frame in turn still
    // gets 45. Both cases presume that the step before them was fed in turn, not dropped; after a
    // drop, tick - 1 would be a tick no frame had.
    switch (timing) {
    case Timing::Repeated:
        return tick - 1;
    case Timing::Earlier:
        return tick - 2;
    default:
        return tick++;
    }
}

using Feed = std::vector<band::Sighting> (*)(band::Detector &, Shows, double timestamp);

// Hands the detector a made-up reading, so that the cases using it test the detector's rules
// without the decoder. FeedPicture and FeedScaledPicture go through pixels instead.
std::vector<band::Sighting> FeedReading(band::Detector &detector, Shows shows, double timestamp)
{
    return band::FeedFrame(detector, ReadingOf(shows), timestamp);
}

// Feeds the script at 60 fps, one tick a frame; dropped frames skip ticks.
std::vector<Reported> RunScript(const std::vector<Step> &script, double framePeriod = 0, Feed feed = FeedReading)
{
    // A period of 0 leaves the detector to find the period from the timestamps.
    band::Detector detector = band::MakeDetector(framePeriod);
    std::vector<Reported> reported;
    auto take = [&](const std::vector<band::Sighting> &sightings, long byFrame) {
        for (const band::Sighting &sighting : sightings)
            reported.push_back({sighting, byFrame});
    };
    // Time and frame numbers are counted apart, since they part ways on dropped and repeated
    // frames. With 40 frames fed, 10 dropped and 40 more fed, the last frame is number 79 but is
    // stamped with tick 89.
    long tick = 0, frame = 0;
    for (const Step &step : script)
        for (int i = 0; i < step.frames; ++i) {
            if (step.timing == Timing::Dropped) {
                ++tick;
                continue;
            }
            take(feed(detector, step.shows, StampOf(step.timing, tick) / Fps), frame);
            ++frame;
        }
    // Sightings still open when the script runs out come from here, after those the frames
    // returned, so the list stays in the order of reporting.
    take(band::FinishDetector(detector), Finished);
    return reported;
}

struct Expected {
    SightingKind kind;
    Code code;
    // Both ends are inclusive and count fed frames.
    long firstFrame, lastFrame;
    // The end is exclusive: the tick after the last frame's, since a hold lasts until its last
    // frame has been shown for one period.
    long startTick, endTick;
    // The frames that count towards the sighting. Glitches bridged inside a hold are left out, so
    // this can be less than lastFrame - firstFrame + 1.
    long frames;
    // How soon the sighting is reported matters as well as what it says, because the detector
    // works on a stream.
    long byFrame;
};

void ExpectSightings(const std::vector<Reported> &reported, const std::vector<Expected> &expected)
{
    // Stops here on a wrong count, before the loop could index past the shorter list. It leaves
    // only this function, so the caller's remaining cases still run.
    ASSERT_EQ(reported.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("sighting " + std::to_string(i));
        const band::Sighting &s = reported[i].sighting;
        const Expected &e = expected[i];
        EXPECT_EQ(s.kind, e.kind);
        EXPECT_EQ(s.code, e.code);
        EXPECT_EQ(s.firstFrame, e.firstFrame);
        EXPECT_EQ(s.lastFrame, e.lastFrame);
        // The times are quotients by 60, which a double seldom holds exactly, hence the tolerance;
        // it is far below one frame.
        EXPECT_NEAR(s.start, e.startTick / Fps, 1e-9);
        EXPECT_NEAR(s.end, e.endTick / Fps, 1e-9);
        EXPECT_NEAR(s.duration, (e.endTick - e.startTick) / Fps, 1e-9);
        EXPECT_EQ(s.frames, e.frames);
        EXPECT_EQ(reported[i].byFrame, e.byFrame);
    }
}

constexpr SightingKind CodeSeen = SightingKind::Code, Fill = SightingKind::ClosingFill,
                       WhiteBand = SightingKind::WhiteBand, BlackBand = SightingKind::BlackBand;
constexpr Code Start = Code::Start, Interlace = Code::Interlace, Stop = Code::Stop, NoCode = Code::None;

struct Case {
    const char *name;
    std::vector<Step> script;
    std::vector<Expected> expected;
};

// A hold runs from its first to its last frame of the code, however late the detector becomes sure
// that it is over. In the first case frames 30 to 119 show the code and frames 120, 121 and 122
// are quiet: the report comes with 122, but the end stays at tick 120.
TEST(BandDetector, MeasuresHoldsToTheFrame)
{
    // In the repeated case 45 + 3 + 45 + 2 = 95 frames are fed, numbered 0 to 94, while only the
    // 90 fed in turn take time, so the hold ends at tick 90. The last case shows that a glitch no
    // code frame follows is not added to the hold.
    const Case cases[] = {
        {"90 frames of start: 1.5 s, ended by the third quiet frame",
         {Fed(Shows::Nothing, 30), Fed(Shows::Start, 90), Fed(Shows::Nothing, 10)},
         {{CodeSeen, Start, 30, 119, 30, 120, 90, 122}}},
        {"dropped frames continue the hold",
         {Fed(Shows::Start, 40), Dropped(10), Fed(Shows::Start, 40), Fed(Shows::Nothing, 3)},
         {{CodeSeen, Start, 0, 79, 0, 90, 80, 82}}},
        {"repeated frames count but take no time",
         {Fed(Shows::Start, 45), Repeated(Shows::Start, 3), Fed(Shows::Start, 45), Earlier(Shows::Start, 2),
          Fed(Shows::Nothing, 3)},
         {{CodeSeen, Start, 0, 94, 0, 90, 95, 97}}},
        {"the stream ends mid-code",
         {Fed(Shows::Nothing, 5), Fed(Shows::Interlace, 50)},
         {{CodeSeen, Interlace, 5, 54, 5, 55, 50, Finished}}},
        {"the stream ends in a glitch",
         {Fed(Shows::Interlace, 50), Fed(Shows::Nothing, 1)},
         {{CodeSeen, Interlace, 0, 49, 0, 50, 50, Finished}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSightings(RunScript(c.script), c.expected);
    }
}

// A gap is bridged if it has at most two quiet frames and spans no more than 50 ms from the end of
// the last code frame to the next one. Dropped frames alone have no such limit: the test above
// bridges ten.
TEST(BandDetector, BridgesOnlyShortGlitchesInsideAHold)
{
    // With one glitch and two dropped frames the code ends at tick 45 and returns at tick 48:
    // three ticks, 50 ms, one hold. With three dropped it returns at tick 49, and that frame,
    // number 46, reports the first hold and opens the second. A closing fill or another code is no
    // glitch and ends the hold at once.
    const Case cases[] = {
        {"one glitch frame",
         {Fed(Shows::Start, 45), Fed(Shows::Nothing, 1), Fed(Shows::Start, 44)},
         {{CodeSeen, Start, 0, 89, 0, 90, 89, Finished}}},
        {"two glitch frames",
         {Fed(Shows::Start, 45), Fed(Shows::Nothing, 2), Fed(Shows::Start, 43)},
         {{CodeSeen, Start, 0, 89, 0, 90, 88, Finished}}},
        {"a glitch frame and dropped frames, 50 ms in all",
         {Fed(Shows::Start, 45), Fed(Shows::Nothing, 1), Dropped(2), Fed(Shows::Start, 42)},
         {{CodeSeen, Start, 0, 87, 0, 90, 87, Finished}}},
        {"two glitch frames and dropped frames, over 50 ms",
         {Fed(Shows::Start, 45), Fed(Shows::Nothing, 1), Dropped(2), Fed(Shows::Nothing, 1), Fed(Shows::Start, 41)},
         {{CodeSeen, Start, 0, 44, 0, 45, 45, 47}, {CodeSeen, Start, 47, 87, 49, 90, 41, Finished}}},
        {"three glitch frames",
         {Fed(Shows::Start, 45), Fed(Shows::Nothing, 3), Fed(Shows::Start, 42)},
         {{CodeSeen, Start, 0, 44, 0, 45, 45, 47}, {CodeSeen, Start, 48, 89, 48, 90, 42, Finished}}},
        {"a glitch frame and dropped frames, over 50 ms",
         {Fed(Shows::Start, 45), Fed(Shows::Nothing, 1), Dropped(3), Fed(Shows::Start, 41)},
         {{CodeSeen, Start, 0, 44, 0, 45, 45, 46}, {CodeSeen, Start, 46, 86, 49, 90, 41, Finished}}},
        {"a band that is not a black band",
         {Fed(Shows::Start, 45), Fed(Shows::BlackTopOneRowMixed, 1), Fed(Shows::Start, 44)},
         {{CodeSeen, Start, 0, 89, 0, 90, 89, Finished}}},
        {"a closing fill frame",
         {Fed(Shows::Start, 45), Fed(Shows::RedTop, 1), Fed(Shows::Start, 44)},
         {{CodeSeen, Start, 0, 44, 0, 45, 45, 45},
          {Fill, NoCode, 45, 45, 45, 46, 1, 46},
          {CodeSeen, Start, 46, 89, 46, 90, 44, Finished}}},
        {"a glitch frame between two codes",
         {Fed(Shows::Start, 45), Fed(Shows::Nothing, 1), Fed(Shows::Interlace, 45)},
         {{CodeSeen, Start, 0, 44, 0, 45, 45, 46}, {CodeSeen, Interlace, 46, 90, 46, 91, 45, Finished}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSightings(RunScript(c.script), c.expected);
    }
}

// The first frame of the second code is proof enough that the first has ended, so it is reported
// with frame 90 and no quiet frames are waited for.
TEST(BandDetector, TellsBackToBackCodesApart)
{
    ExpectSightings(RunScript({Fed(Shows::Start, 90), Fed(Shows::Stop, 30), Fed(Shows::Nothing, 3)}),
                    {{CodeSeen, Start, 0, 89, 0, 90, 90, 90}, {CodeSeen, Stop, 90, 119, 90, 120, 30, 122}});
}

// A white band counts only before a code, so it is held back until the code's first frame arrives.
// A fill or a black band counts only after a code.
TEST(BandDetector, ReportsThePluginsBandsAroundACodeAsTransitions)
{
    // A band ends with the first frame that differs, where a code waits for three quiet ones: the
    // black band of frames 98 to 100 is reported by frame 101. Two quiet frames between a band and
    // its code still leave them joined. A fill arriving then also closes the code, by frame 32 in
    // the second case, without a third quiet frame.
    const Case cases[] = {
        {"the surface's closing fill",
         {Fed(Shows::Nothing, 10), Fed(Shows::Stop, 30), Fed(Shows::RedTop, 2), Fed(Shows::Nothing, 10)},
         {{CodeSeen, Stop, 10, 39, 10, 40, 30, 40}, {Fill, NoCode, 40, 41, 40, 42, 2, 42}}},
        {"a closing fill two quiet frames after its code",
         {Fed(Shows::Stop, 30), Fed(Shows::Nothing, 2), Fed(Shows::RedTop, 1), Fed(Shows::Nothing, 1)},
         {{CodeSeen, Stop, 0, 29, 0, 30, 30, 32}, {Fill, NoCode, 32, 32, 32, 33, 1, 33}}},
        {"the overlay's white band, code and black band",
         {Fed(Shows::Nothing, 5), Fed(Shows::WhiteTop, 3), Fed(Shows::Interlace, 90), Fed(Shows::BlackTop, 3),
          Fed(Shows::Nothing, 5)},
         {{WhiteBand, NoCode, 5, 7, 5, 8, 3, 8},
          {CodeSeen, Interlace, 8, 97, 8, 98, 90, 98},
          {BlackBand, NoCode, 98, 100, 98, 101, 3, 101}}},
        {"a white band two quiet frames before its code",
         {Fed(Shows::WhiteTop, 3), Fed(Shows::Nothing, 2), Fed(Shows::Start, 10)},
         {{WhiteBand, NoCode, 0, 2, 0, 3, 3, 5}, {CodeSeen, Start, 5, 14, 5, 15, 10, Finished}}},
        {"a black band up to the end of the stream",
         {Fed(Shows::Stop, 30), Fed(Shows::BlackTop, 20)},
         {{CodeSeen, Stop, 0, 29, 0, 30, 30, 30}, {BlackBand, NoCode, 30, 49, 30, 50, 20, Finished}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSightings(RunScript(c.script), c.expected);
    }
}

// The counterpart of the test above: the same colours, but too far from a code, on the wrong side
// of it, or with another band in between.
TEST(BandDetector, LeavesRedWhiteAndBlackTopsElsewhereUnreported)
{
    // Three quiet frames cut the tie between a band and a code where two did not. In the last case
    // the green, the short and the mixed top each count as a quiet frame, so the code that ended
    // with frame 9 is reported by frame 12.
    const Case cases[] = {
        {"a black letterbox before a code and three quiet frames after it",
         {Fed(Shows::BlackTop, 30), Fed(Shows::Start, 90), Fed(Shows::Nothing, 3), Fed(Shows::BlackTop, 30)},
         {{CodeSeen, Start, 30, 119, 30, 120, 90, 122}}},
        {"a black top after the closing fill",
         {Fed(Shows::Start, 90), Fed(Shows::RedTop, 1), Fed(Shows::BlackTop, 30)},
         {{CodeSeen, Start, 0, 89, 0, 90, 90, 90}, {Fill, NoCode, 90, 90, 90, 91, 1, 91}}},
        {"a red top three quiet frames after a code",
         {Fed(Shows::Stop, 30), Fed(Shows::Nothing, 3), Fed(Shows::RedTop, 5)},
         {{CodeSeen, Stop, 0, 29, 0, 30, 30, 32}}},
        {"a white top three quiet frames before a code, and one after it",
         {Fed(Shows::WhiteTop, 3), Fed(Shows::Nothing, 3), Fed(Shows::Start, 10), Fed(Shows::WhiteTop, 20)},
         {{CodeSeen, Start, 6, 15, 6, 16, 10, 16}}},
        {"a white top broken by a quiet frame: only its second part precedes the code",
         {Fed(Shows::WhiteTop, 3), Fed(Shows::Nothing, 1), Fed(Shows::WhiteTop, 2), Fed(Shows::Start, 10)},
         {{WhiteBand, NoCode, 4, 5, 4, 6, 2, 6}, {CodeSeen, Start, 6, 15, 6, 16, 10, Finished}}},
        {"a white top, a black top, then a code",
         {Fed(Shows::WhiteTop, 3), Fed(Shows::BlackTop, 1), Fed(Shows::Start, 10)},
         {{CodeSeen, Start, 4, 13, 4, 14, 10, Finished}}},
        {"only coloured tops and pictures",
         {Fed(Shows::Nothing, 10), Fed(Shows::RedTop, 10), Fed(Shows::WhiteTop, 10), Fed(Shows::Nothing, 1),
          Fed(Shows::BlackTop, 10), Fed(Shows::GreenTop, 10)},
         {}},
        {"tops that are no band after a code: green, 15 rows of black, black with one mixed row",
         {Fed(Shows::Start, 10), Fed(Shows::GreenTop, 1), Fed(Shows::BlackTopFifteenRows, 1),
          Fed(Shows::BlackTopOneRowMixed, 1), Fed(Shows::Nothing, 1)},
         {{CodeSeen, Start, 0, 9, 0, 10, 10, 12}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSightings(RunScript(c.script), c.expected);
    }
}

// Feeds the detector itself, since the steps of a script have no way to give a margin.
TEST(BandDetector, KeepsTheWeakestRowMarginOfEachSighting)
{
    band::Detector detector = band::MakeDetector(0);
    long frame = 0;
    std::vector<band::Sighting> seen;
    auto feed = [&](const band::BandReading &reading) {
        for (const band::Sighting &s : band::FeedFrame(detector, reading, frame++ / Fps))
            seen.push_back(s);
    };
    // The weakest frame lies in the middle, so keeping the first or the last margin would fail.
    for (double margin : {0.9, 0.6, 0.8})
        feed(CodeReading(Code::Stop, margin));
    // Only the last row is weakened, so the minimum has to reach across all the rows. The second
    // fill frame is a little clearer than the first and must not replace its 0.7.
    band::BandReading fill = Solid(Red);
    fill.rows[15].margin = 0.7;
    feed(fill);
    fill.rows[15].margin = 0.75;
    feed(fill);
    for (const band::Sighting &s : band::FinishDetector(detector))
        seen.push_back(s);

    // The fill's first frame closes the code, so the code comes first in the list.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_DOUBLE_EQ(seen[0].weakestMargin, 0.6);
    EXPECT_DOUBLE_EQ(seen[1].weakestMargin, 0.7);
}

// Frames whose rows leave a code possible without spelling it count with a code only where
// frames that spell it vouch for them: a later clear frame of it, or the plug-in's band that
// ends a code; they never start or lengthen a code on their own, and one that rules the
// open code out ends it.
TEST(BandDetector, CountsDoubtfulFramesOnlyWhereClearFramesVouchForThem)
{
    // A doubtful frame neither counts nor ends anything until later frames decide. When the
    // picture follows 4 of them, frames 40 to 43, the three quiet frames are counted from 44, so
    // the report comes with 46, yet the hold still ends at tick 40. When a fill follows instead,
    // the same 4 count and the hold runs to tick 44.
    const Case cases[] = {
        {"a row every code shares in doubt mid-hold",
         {Fed(Shows::Start, 40), Fed(Shows::StartRow13InDoubt, 5), Fed(Shows::Start, 40), Fed(Shows::Nothing, 3)},
         {{CodeSeen, Start, 0, 84, 0, 85, 85, 87}}},
        {"the row that tells the codes apart in doubt mid-hold",
         {Fed(Shows::Start, 40), Fed(Shows::StartRow14InDoubt, 5), Fed(Shows::Start, 40), Fed(Shows::Nothing, 3)},
         {{CodeSeen, Start, 0, 84, 0, 85, 85, 87}}},
        {"doubtful frames on both sides of a glitch",
         {Fed(Shows::Start, 20), Fed(Shows::StartRow13InDoubt, 1), Fed(Shows::Nothing, 1),
          Fed(Shows::StartRow13InDoubt, 1), Fed(Shows::Start, 20), Fed(Shows::Nothing, 3)},
         {{CodeSeen, Start, 0, 42, 0, 43, 42, 45}}},
        {"doubtful frames leading in to their code",
         {Fed(Shows::Nothing, 5), Fed(Shows::StartRow13InDoubt, 3), Fed(Shows::Start, 40), Fed(Shows::Nothing, 3)},
         {{CodeSeen, Start, 5, 47, 5, 48, 43, 50}}},
        {"doubtful frames a glitch before their code: not counted",
         {Fed(Shows::Nothing, 5), Fed(Shows::StartRow13InDoubt, 3), Fed(Shows::Nothing, 1), Fed(Shows::Start, 40),
          Fed(Shows::Nothing, 3)},
         {{CodeSeen, Start, 9, 48, 9, 49, 40, 51}}},
        {"doubtful frames up to the closing fill",
         {Fed(Shows::Start, 40), Fed(Shows::StartRow13InDoubt, 4), Fed(Shows::RedTop, 1), Fed(Shows::Nothing, 3)},
         {{CodeSeen, Start, 0, 43, 0, 44, 44, 44}, {Fill, NoCode, 44, 44, 44, 45, 1, 45}}},
        {"the overlay's bands with doubtful frames inside them",
         {Fed(Shows::WhiteTop, 3), Fed(Shows::StartRow13InDoubt, 2), Fed(Shows::Start, 40),
          Fed(Shows::StartRow13InDoubt, 2), Fed(Shows::BlackTop, 3), Fed(Shows::Nothing, 1)},
         {{WhiteBand, NoCode, 0, 2, 0, 3, 3, 5},
          {CodeSeen, Start, 3, 46, 3, 47, 44, 47},
          {BlackBand, NoCode, 47, 49, 47, 50, 3, 50}}},
        {"doubtful frames, then the picture: the hold ends at its last clear frame",
         {Fed(Shows::Start, 40), Fed(Shows::StartRow13InDoubt, 4), Fed(Shows::Nothing, 3)},
         {{CodeSeen, Start, 0, 39, 0, 40, 40, 46}}},
        {"the stream ends in doubtful frames",
         {Fed(Shows::Start, 40), Fed(Shows::StartRow13InDoubt, 5)},
         {{CodeSeen, Start, 0, 39, 0, 40, 40, Finished}}},
        {"doubtful frames alone, even before a closing fill, read as no code",
         {Fed(Shows::Nothing, 5), Fed(Shows::StartRow13InDoubt, 30), Fed(Shows::RedTop, 1), Fed(Shows::Nothing, 5)},
         {}},
        {"frames that rule the open code out end it, and lead in to the code they fit",
         {Fed(Shows::Start, 40), Fed(Shows::StopRow13InDoubt, 2), Fed(Shows::Stop, 20), Fed(Shows::Nothing, 3)},
         {{CodeSeen, Start, 0, 39, 0, 40, 40, 40}, {CodeSeen, Stop, 40, 61, 40, 62, 22, 64}}},
        {"frames that rule the open code out split it, and are no code where theirs never shows",
         {Fed(Shows::Start, 40), Fed(Shows::StopRow13InDoubt, 2), Fed(Shows::Start, 40), Fed(Shows::Nothing, 3)},
         {{CodeSeen, Start, 0, 39, 0, 40, 40, 40}, {CodeSeen, Start, 42, 81, 42, 82, 40, 84}}},
        {"frames with most rows in doubt are no evidence: three of them split the hold",
         {Fed(Shows::Start, 40), Fed(Shows::StartFiveRowsInDoubt, 3), Fed(Shows::Start, 40), Fed(Shows::Nothing, 3)},
         {{CodeSeen, Start, 0, 39, 0, 40, 40, 42}, {CodeSeen, Start, 43, 82, 43, 83, 40, 85}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Kept for a second check. Rows in doubt have a margin of 0.03 and all others 1, so a
        // doubtful frame that entered the margin would show, even where it rightly adds to the
        // frame count.
        const std::vector<Reported> reported = RunScript(c.script);
        ExpectSightings(reported, c.expected);
        for (const Reported &r : reported)
            EXPECT_EQ(r.sighting.weakestMargin, 1) << "only frames that spell the code count in its margin";
    }
}

// Through heavy coding a stretched band may read clearly in no frame: frames that a fit
// placed alike, each leaving one code alone, vouch for each other where there are more of
// them than a glitch. Frames placed apart, leaving codes in turn or two at once, or at a
// stretch below two rows a code row, make no code however many they are.
TEST(BandDetector, CountsFramesInDoubtThatAgreeAsTheirCode)
{
    const struct {
        Case c;
        double weakestMargin;
    } cases[] = {
        {{"three of them between pictures",
          {Fed(Shows::Nothing, 5), Fed(Shows::StartFitted, 3), Fed(Shows::Nothing, 3)},
          {{CodeSeen, Start, 5, 7, 5, 8, 3, 10}}},
         0},
        {{"a hold of them up to the closing fill",
          {Fed(Shows::Nothing, 5), Fed(Shows::StartFitted, 30), Fed(Shows::RedTop, 1), Fed(Shows::Nothing, 3)},
          {{CodeSeen, Start, 5, 34, 5, 35, 30, 35}, {Fill, NoCode, 35, 35, 35, 36, 1, 36}}},
         0},
        {{"the overlay's white band, a hold of them and its black band",
          {Fed(Shows::WhiteTop, 2), Fed(Shows::InterlaceFitted, 30), Fed(Shows::BlackTop, 3), Fed(Shows::Nothing, 1)},
          {{WhiteBand, NoCode, 0, 1, 0, 2, 2, 4},
           {CodeSeen, Interlace, 2, 31, 2, 32, 30, 32},
           {BlackBand, NoCode, 32, 34, 32, 35, 3, 35}}},
         0},
        {{"placed a little apart in turn",
          {Fed(Shows::StartFitted, 1), Fed(Shows::StartFittedNearby, 1), Fed(Shows::StartFitted, 1),
           Fed(Shows::Nothing, 3)},
          {{CodeSeen, Start, 0, 2, 0, 3, 3, 5}}},
         0},
        {{"a clear hold that goes on in doubt",
          {Fed(Shows::Start, 30), Fed(Shows::StartFitted, 30), Fed(Shows::Nothing, 3)},
          {{CodeSeen, Start, 0, 59, 0, 60, 60, 62}}},
         1},
        {{"two of them: no more than a glitch",
          {Fed(Shows::Nothing, 5), Fed(Shows::StartFitted, 2), Fed(Shows::Nothing, 3)},
          {}},
         0},
        {{"placed a code row apart in turn",
          {Fed(Shows::StartFitted, 1), Fed(Shows::StartFittedLower, 1), Fed(Shows::StartFitted, 1),
           Fed(Shows::StartFittedLower, 1), Fed(Shows::StartFitted, 1), Fed(Shows::StartFittedLower, 1)},
          {}},
         0},
        {{"leaving start and interlace in turn",
          {Fed(Shows::StartFitted, 1), Fed(Shows::InterlaceFitted, 1), Fed(Shows::StartFitted, 1),
           Fed(Shows::InterlaceFitted, 1), Fed(Shows::StartFitted, 1), Fed(Shows::InterlaceFitted, 1)},
          {}},
         0},
        {{"leaving start and stop at once", {Fed(Shows::StartOrStopFitted, 30), Fed(Shows::Nothing, 3)}, {}}, 0},
        {{"stretched 1.5 rows a code row", {Fed(Shows::StartFittedAtOneAndAHalf, 30), Fed(Shows::Nothing, 3)}, {}}, 0},
    };
    for (const auto &[c, weakestMargin] : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Reported> reported = RunScript(c.script);
        ExpectSightings(reported, c.expected);
        for (const Reported &r : reported)
            EXPECT_TRUE(r.sighting.kind != CodeSeen || r.sighting.weakestMargin == weakestMargin)
                << "its clear frames' margin, 0 where it had none";
    }
}

// Where a sighting's geometry and levels come from, and the frame a report pictures: its
// first clear frame, past the doubtful frames that led in to it, and not a later one after a glitch.
TEST(BandDetector, NamesEachSightingsFirstClearFrame)
{
    const struct {
        const char *name;
        std::vector<Step> script;
        std::vector<long> firstClear;
    } cases[] = {
        {"doubtful frames leading in to their code",
         {Fed(Shows::Nothing, 5), Fed(Shows::StartRow13InDoubt, 3), Fed(Shows::Start, 40), Fed(Shows::Nothing, 3)},
         {8}},
        {"a glitch inside the hold, then the closing fill",
         {Fed(Shows::Start, 20), Fed(Shows::Nothing, 1), Fed(Shows::Start, 20), Fed(Shows::RedTop, 1)},
         {0, 41}},
        {"the overlay's bands around a code led in to by doubtful frames",
         {Fed(Shows::WhiteTop, 3), Fed(Shows::StartRow13InDoubt, 2), Fed(Shows::Start, 40), Fed(Shows::BlackTop, 3)},
         {0, 5, 45}},
    };
    for (const auto &c : cases) {
        const std::vector<Reported> reported = RunScript(c.script);
        ASSERT_EQ(reported.size(), c.firstClear.size()) << c.name;
        for (std::size_t i = 0; i < reported.size(); ++i)
            EXPECT_EQ(reported[i].sighting.firstClearFrame, c.firstClear[i]) << c.name << ", sighting " << i;
    }
}

// The period comes from the caller if given, otherwise from the shortest step between timestamps;
// with neither, the hold ends at its last frame's own stamp.
TEST(BandDetector, EndsAHoldOneFramePeriodAfterItsLastFrame)
{
    const std::vector<Step> hold = {Fed(Shows::Stop, 30)};
    // The frames fall on ticks 0, 3 and 5 to 32, so the steps are 3, 2 and then 1. Going by the
    // shortest, the hold ends at tick 33; going by the first, it would end at 35.
    const std::vector<Step> droppedAtFirst = {Fed(Shows::Stop, 1), Dropped(2), Fed(Shows::Stop, 1), Dropped(1),
                                              Fed(Shows::Stop, 28)};
    const struct {
        const char *name;
        std::vector<Step> script;
        double framePeriod;
        // In seconds, not ticks, because a given period of 1/50 s does not fall on the 60 fps
        // grid.
        double end;
    } cases[] = {
        {"the period given", hold, 1 / 50.0, 29 / Fps + 1 / 50.0},
        {"the shortest step, though the first ones were longer", droppedAtFirst, 0, 33 / Fps},
        {"one frame alone: no period known", {Fed(Shows::Stop, 1)}, 0, 0},
    };
    for (const auto &c : cases) {
        const std::vector<Reported> reported = RunScript(c.script, c.framePeriod);
        // This leaves the whole test, unlike the same check inside ExpectSightings, because
        // reported[0] is read straight after it.
        ASSERT_EQ(reported.size(), 1u) << c.name;
        EXPECT_NEAR(reported[0].sighting.end, c.end, 1e-9) << c.name;
    }
}

// The band's rows as `shows` paints them; none: the picture beneath. A scaled band is read
// by a fit, not row by row, and its rows in doubt are nudged only a little past what the
// fit allows, a tenth of the way to blue, as lossy coding smears a frame.
std::array<std::optional<band::Rgb>, band::BandRows> BandRowsOf(Shows shows, bool scaled)
{
    std::array<std::optional<band::Rgb>, band::BandRows> painted;
    auto paint = [&](const std::array<int, band::BandRows> &indices) {
        for (int row = 0; row < band::BandRows; ++row)
            painted[row] = band::Palette[indices[row]].rgb;
    };
    // The codes are asked of ReadingOf, so that a painted frame and a made-up reading of the same
    // value cannot disagree.
    if (shows == Shows::Start || shows == Shows::Interlace || shows == Shows::Stop) {
        paint(band::CodeRows(ReadingOf(shows).code));
    } else if (InDoubt(shows)) {
        const Doubt doubt = DoubtOf(shows);
        paint(band::CodeRows(doubt.code));
        for (int row : doubt.rows) {
            const band::Rgb colour = *painted[row];
            // The sum is cut to 8 bits, so the row's blue must be at most 225 or it would wrap
            // round to a dark value. The rows in doubt are meant to be dark in blue, as the black
            // row 13 is.
            painted[row] =
                scaled ? band::Rgb{colour.r, colour.g, static_cast<std::uint8_t>(colour.b + 30)} : doubt.painted;
        }
    } else if (shows != Shows::Nothing) {
        // Takes row 0's colour for the whole band, so the tops with a mixed or a missing row would
        // come out as plain black here. Nothing must not get this far: its index of -1 would read
        // outside the palette.
        painted.fill(band::Palette[ReadingOf(shows).rows[0].paletteIndex].rgb);
    }
    return painted;
}

// 64-pixel BGRX rows of photo-like noise, with `band` painted over the top, each row
// `pitch` picture rows tall and blended into the next as a bilinear scaler blends them.
std::vector<std::uint8_t> PictureWith(const std::array<std::optional<band::Rgb>, band::BandRows> &band, double pitch,
                                      int height)
{
    // PictureOf below spells this width out again as 64; the two must agree.
    constexpr int Width = 64;
    // The fixed seed gives the same noise on each call, so that runs repeat exactly and successive
    // frames differ only in their band.
    std::minstd_rand noise(3);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(Width * height * 4));
    for (int y = 0; y < height; ++y) {
        // Maps the middle of picture row y to a position among the band's rows. At a pitch of 1
        // this is y itself, so nothing is blended. At 1.5, row 1 gives 1.5 / 1.5 - 0.5 = 0.5, half
        // band row 0 and half row 1. Row 0 gives -0.17, which the max raises to 0, as there is no
        // row above to blend with.
        const double source = std::max(0.0, (y + 0.5) / pitch - 0.5);
        const int row = static_cast<int>(source);
        const double below = source - row;
        for (int x = 0; x < Width; ++x) {
            std::uint8_t *p = &pixels[static_cast<std::size_t>((y * Width + x) * 4)];
            // The noise is drawn even where the band will cover it, so the picture below stays the
            // same whatever is painted. The fourth byte of each pixel stays 0.
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>(noise() % 256);
            const std::array<std::uint8_t, 3> beneath = {p[0], p[1], p[2]};
            // The level of channel c, in blue, green, red order. The band's last row asks for the
            // row after it, which does not exist, and gets the noise beneath, so a scaled band
            // fades into the picture at its lower edge.
            auto level = [&](int at, int c) {
                const std::optional<band::Rgb> &colour = at < band::BandRows ? band[at] : std::nullopt;
                return colour ? (c == 0 ? colour->b : c == 1 ? colour->g : colour->r) : beneath[c];
            };
            if (row < band::BandRows && band[row])
                for (int c = 0; c < 3; ++c)
                    p[c] =
                        static_cast<std::uint8_t>(std::lround((1 - below) * level(row, c) + below * level(row + 1, c)));
        }
    }
    return pixels;
}

// The pixels come by reference and stay with the caller, which keeps them until the frame has been
// fed. The stride is 64 pixels of 4 bytes.
band::Picture PictureOf(std::vector<std::uint8_t> &pixels, int height)
{
    return band::PictureOf({pixels.data(), 64, height, 64 * 4, band::PixelOrder::Bgrx});
}

// 64 x 24 pictures with a code or a solid top painted over them.
std::vector<band::Sighting> FeedPicture(band::Detector &detector, Shows shows, double timestamp)
{
    // Sixteen band rows at a pitch of 1, with eight rows of noise left below them.
    constexpr int Height = 24;
    std::vector<std::uint8_t> pixels = PictureWith(BandRowsOf(shows, false), 1, Height);
    return band::FeedFrame(detector, PictureOf(pixels, Height), timestamp);
}

// The same band stretched 1.5 times down 64 x 48 pictures, read where it was found.
std::vector<band::Sighting> FeedScaledPicture(band::Detector &detector, Shows shows, double timestamp)
{
    constexpr int Height = 48;
    // Used both to paint the band and to say where to read it, so the geometry always fits the
    // picture. At this pitch the 16 rows cover 24 of the 48.
    constexpr double Pitch = 1.5;
    std::vector<std::uint8_t> pixels = PictureWith(BandRowsOf(shows, true), Pitch, Height);
    const band::Picture picture = PictureOf(pixels, Height);
    return band::FeedFrame(detector, band::ReadBandAt(picture, {0, Pitch, 0, 0}, band::ReadBand(picture)), timestamp);
}

// The expectations take the same form as for made-up readings: noise must read as quiet frames and
// painted bands as their codes or colours. The overlay's black top before the white band has no
// code ahead of it and so goes unreported.
TEST(BandDetector, FollowsPicturesThroughTheDecoder)
{
    const std::vector<Step> surface = {Fed(Shows::Nothing, 5), Fed(Shows::Start, 90), Fed(Shows::RedTop, 1),
                                       Fed(Shows::Nothing, 3)};
    ExpectSightings(RunScript(surface, 0, FeedPicture),
                    {{CodeSeen, Start, 5, 94, 5, 95, 90, 95}, {Fill, NoCode, 95, 95, 95, 96, 1, 96}});
    const std::vector<Step> overlay = {Fed(Shows::BlackTop, 5), Fed(Shows::WhiteTop, 2), Fed(Shows::Stop, 30),
                                       Fed(Shows::BlackTop, 2), Fed(Shows::Nothing, 1)};
    ExpectSightings(RunScript(overlay, 0, FeedPicture),
                    {{WhiteBand, NoCode, 5, 6, 5, 7, 2, 7},
                     {CodeSeen, Stop, 7, 36, 7, 37, 30, 37},
                     {BlackBand, NoCode, 37, 38, 37, 39, 2, 39}});
}

// The decoder says which colours a smeared row leaves possible: a start hold whose row 13 is
// dark blue for a few frames, half way between its black and blue, reads as one hold; the
// same frames alone read as nothing, and ones that rule start out split it. So too where
// the band is scaled and read at its geometry, its row 13 smeared a little past the fit.
TEST(BandDetector, FollowsDoubtfulPicturesThroughTheDecoder)
{
    // In the first case frames 5 to 72 make one hold of 30 + 5 + 30 + 3 = 68 frames, the last
    // three vouched for by the fill at frame 73. In the last, a single frame that contradicts the
    // open code splits it, where a single quiet frame would have been bridged.
    const Case cases[] = {
        {"doubtful frames inside and at the end of a hold",
         {Fed(Shows::Nothing, 5), Fed(Shows::Start, 30), Fed(Shows::StartRow13InDoubt, 5), Fed(Shows::Start, 30),
          Fed(Shows::StartRow13InDoubt, 3), Fed(Shows::RedTop, 1), Fed(Shows::Nothing, 3)},
         {{CodeSeen, Start, 5, 72, 5, 73, 68, 73}, {Fill, NoCode, 73, 73, 73, 74, 1, 74}}},
        {"doubtful frames alone",
         {Fed(Shows::Nothing, 5), Fed(Shows::StartRow13InDoubt, 20), Fed(Shows::Nothing, 3)},
         {}},
        {"frames that rule the open code out",
         {Fed(Shows::Start, 30), Fed(Shows::StopRow13InDoubt, 1), Fed(Shows::Start, 30), Fed(Shows::Nothing, 3)},
         {{CodeSeen, Start, 0, 29, 0, 30, 30, 30}, {CodeSeen, Start, 31, 60, 31, 61, 30, 63}}},
    };
    // Both ways of presenting the band must give the same sightings, so they share one list of
    // cases.
    const struct {
        const char *presented;
        Feed feed;
    } feeds[] = {{"top rows", FeedPicture}, {"scaled", FeedScaledPicture}};
    for (const auto &[presented, feed] : feeds)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(presented) + ": " + c.name);
            ExpectSightings(RunScript(c.script, 0, feed), c.expected);
        }
}

// A code a fit read away from the picture's own top rows (coding noise tilts a fit of a
// band at the top) is reported at the top rows where those rows, read as they stand, left
// it possible in every frame read elsewhere and spelled it in one: a device that reads them
// sees the sighting too. Elsewhere it keeps its first clear frame's geometry.
TEST(BandDetector, ReportsAtTheTopRowsWhereThoseRowsShowedTheCodeInEveryFrame)
{
    enum Frame { AtTop, ElsewhereLeftPossible, ElsewhereUnseen };
    const band::BandGeometry topRows{0, 1, 0, 0}, fitted{-0.3, 1.06, 0, 0};
    auto reading = [&](Frame frame) {
        band::BandReading read = CodeReading(Code::Stop);
        if (frame != AtTop)
            read.geometry = fitted;
        read.topRowsPossible = frame == ElsewhereLeftPossible ? 1u << static_cast<int>(Code::Stop) : 0;
        return read;
    };
    const struct {
        const char *name;
        std::vector<Frame> frames;
        bool atTop;
    } cases[] = {
        {"read elsewhere first, the top rows leaving it possible", {ElsewhereLeftPossible, AtTop, AtTop}, true},
        {"read elsewhere between frames read at the top", {AtTop, ElsewhereLeftPossible, AtTop}, true},
        {"never spelled at the top rows", {ElsewhereLeftPossible, ElsewhereLeftPossible}, false},
        {"once where the top rows did not leave it possible", {ElsewhereUnseen, AtTop, ElsewhereLeftPossible}, false},
    };
    for (const auto &c : cases) {
        band::Detector detector = band::MakeDetector(1 / Fps);
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_TRUE(band::FeedFrame(detector, reading(c.frames[i]), i / Fps).empty()) << c.name;
        const std::vector<band::Sighting> sightings = band::FinishDetector(detector);
        ASSERT_EQ(sightings.size(), 1u) << c.name;
        const band::BandGeometry &at = sightings[0].geometry;
        const band::BandGeometry &expected = c.atTop ? topRows : fitted;
        EXPECT_EQ(at.top, expected.top) << c.name;
        EXPECT_EQ(at.pitch, expected.pitch) << c.name;
    }
}

// Compares the text, not the pointers, so a changed wording fails here.
TEST(BandDetector, NamesEveryKind)
{
    EXPECT_STREQ(band::SightingKindName(CodeSeen), "code");
    EXPECT_STREQ(band::SightingKindName(Fill), "closing fill");
    EXPECT_STREQ(band::SightingKindName(WhiteBand), "white band");
    EXPECT_STREQ(band::SightingKindName(BlackBand), "black band");
}

}  // namespace
