// pavscan on videos made here with the ffmpeg command: the timeline and its JSON, the
// --expect check, the strip, sample layouts read in place or converted, a capture ended
// by Ctrl-C, and inputs that are cut short or not video.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "band_facts.h"
#include "band_row_lists.h"
#include "pavscan_inputs.h"
#include "pavscan_run.h"
#include "rgb_picture.h"
#include "timing_budgets.h"

namespace {

constexpr int Width = 96, Height = 48, Rate = 60, Frames = 240;

using band::Rgb;
constexpr Rgb Black = band::Black.rgb, Red = band::Red.rgb, Green = band::Green.rgb, Yellow = band::Yellow.rgb;

enum class Band { None, Start, Stop, ClosingFill };

// What frame n shows, as the plug-in draws it on a surface: the start code for 1.5 s from
// frame 30, its red closing fill, then the stop code for 0.5 s from frame 150 and its fill.
Band BandOfFrame(int n)
{
    if (n >= 30 && n < 120)
        return Band::Start;
    if (n >= 150 && n < 180)
        return Band::Stop;
    if (n == 120 || n == 180)
        return Band::ClosingFill;
    return Band::None;
}

// The rows `band` paints over the top of the picture; none for Band::None.
PaintedBand RowsOf(Band band)
{
    switch (band) {
    case Band::Start:
        return {"start", CodeColours(band::Code::Start)};
    case Band::Stop:
        return {"stop", CodeColours(band::Code::Stop)};
    case Band::ClosingFill:
        return {"closing fill", std::vector<Rgb>(band::BandRows, Red)};
    case Band::None:
        break;
    }
    return {};
}

// Many short start codes: 6 frames each, 6 frames apart.
Band BlinkingStart(int n)
{
    return n % 12 >= 6 ? Band::Start : Band::None;
}

// What lies around the band: moving colour ramps, so that no two frames are alike, or
// black, as on a plain desktop.
enum class Around { Ramps, Black };

std::string RawFrames(int count, Band (*bandOfFrame)(int) = BandOfFrame, Around around = Around::Ramps)
{
    std::string bytes;
    for (int n = 0; n < count; ++n) {
        const PaintedBand band = RowsOf(bandOfFrame(n));
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const Rgb scenery = around == Around::Black
                    ? Black
                    : Rgb{static_cast<std::uint8_t>(x * 3 + n * 2), static_cast<std::uint8_t>(y * 5 + n),
                          static_cast<std::uint8_t>(x + y + 128)};
                const Rgb pixel = band.ColourAt(x, y, Width).value_or(scenery);
                bytes += {static_cast<char>(pixel.r), static_cast<char>(pixel.g), static_cast<char>(pixel.b)};
            }
    }
    return bytes;
}

// The scenario encoded by ffmpeg with `encoding` (codec and format options) into `file`.
std::string MakeVideo(const std::string &file, const std::string &encoding, int frames = Frames,
                      Band (*bandOfFrame)(int) = BandOfFrame, Around around = Around::Ramps)
{
    const std::string raw = file + ".rgb";
    WriteFile(raw, RawFrames(frames, bandOfFrame, around));
    const std::string command = "ffmpeg -nostdin -v error -y -f rawvideo -pix_fmt rgb24 -s " + std::to_string(Width) +
        "x" + std::to_string(Height) + " -r " + std::to_string(Rate) + " -i " + raw + " " + encoding + " " + file;
    EXPECT_EQ(RunCommand(command), 0) << command;
    return file;
}

// The number after `key` in a timeline line, e.g. Field(line, "duration:").
double Field(const std::string &line, const std::string &key)
{
    const std::size_t at = line.find(" " + key);
    return at == std::string::npos ? -1 : std::stod(line.substr(at + 1 + key.size()));
}

struct ExpectedLine {
    const char *name;  // the line's first word
    double start, duration;
    int frames, first;
};

// The scenario's timeline, whatever the container rounds its timestamps to.
const ExpectedLine ScenarioTimeline[] = {
    {"start ", 0.5, 1.5, 90, 30},
    {"(closing fill) ", 2.0, 1.0 / Rate, 1, 120},
    {"stop ", 2.5, 0.5, 30, 150},
    {"(closing fill) ", 3.0, 1.0 / Rate, 1, 180},
};
constexpr char ScenarioSummary[] = "summary: 2 codes (start, stop), 2 transitions, 240 frames, ";

void ExpectScenarioTimeline(const PavscanRun &run, const std::string &what)
{
    EXPECT_EQ(run.exitStatus, 0) << what << ": " << run.err;
    EXPECT_EQ(run.err, "") << what;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 5u) << what << ":\n" << run.out;
    for (std::size_t i = 0; i < 4; ++i) {
        const ExpectedLine &expected = ScenarioTimeline[i];
        const std::string &line = lines[i];
        EXPECT_EQ(line.rfind(expected.name, 0), 0u) << what << ": " << line;
        EXPECT_NEAR(Field(line, "start:"), expected.start, 0.002) << what << ": " << line;
        EXPECT_NEAR(Field(line, "duration:"), expected.duration, 0.002) << what << ": " << line;
        EXPECT_EQ(Field(line, "frames:"), expected.frames) << what << ": " << line;
        EXPECT_EQ(Field(line, "first frame:"), expected.first) << what << ": " << line;
        EXPECT_EQ(Field(line, "last frame:"), expected.first + expected.frames - 1) << what << ": " << line;
        EXPECT_GT(Field(line, "weakest margin:"), 0.5) << what << ": " << line;
    }
    EXPECT_EQ(lines[4].rfind(ScenarioSummary, 0), 0u) << what << ": " << lines[4];
}

TEST(PavscanVideo, PrintsEachSightingAsItEndsThenASummary)
{
    const std::string ffv1 = MakeVideo("pavscan_video_ffv1.mkv", "-c:v ffv1");
    const std::string h264 = MakeVideo("pavscan_video_h264.mp4", "-c:v libx264 -pix_fmt yuv420p -crf 18");
    const std::string nut = MakeVideo("pavscan_video_pipe.nut", "-c:v ffv1");

    ExpectScenarioTimeline(Pavscan(ffv1, "pavscan_video_ffv1"), "FFV1 in Matroska");
    ExpectScenarioTimeline(Pavscan(h264, "pavscan_video_h264"), "H.264 4:2:0 in MP4");
    ExpectScenarioTimeline(Pavscan("-", "pavscan_video_pipe", "cat " + nut), "NUT through a pipe");
}

// A screen recording of a plain desktop, black around the band, re-encoded at x264's
// defaults: the encoder smears row 13 (black in every code) in a frame of the stop so that
// it spells no code alone; the frames around it that do carry the hold whole.
TEST(PavscanVideo, AFrameSmearedInsideAHoldIsReadFromTheFramesAroundIt)
{
    const std::string video =
        MakeVideo("pavscan_video_desktop.mkv", "-c:v libx264 -pix_fmt yuv420p -preset medium -crf 23", Frames,
                  BandOfFrame, Around::Black);
    ExpectScenarioTimeline(Pavscan(video, "pavscan_video_desktop"), "x264 at its defaults, black around the band");
}

TEST(PavscanVideo, JsonLinesCarryEveryFieldOfEachSightingAndTheSummary)
{
    const std::string video = MakeVideo("pavscan_video_json.mkv", "-c:v ffv1");
    const PavscanRun run = Pavscan("--json " + video, "pavscan_video_json");
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 5u) << run.out;

    EXPECT_EQ(lines[0].rfind("{\"kind\":\"code\",\"code\":\"start\",\"start_s\":0.5000,", 0), 0u) << lines[0];
    for (const char *field : {"\"end_s\":", "\"duration_s\":", "\"frames\":90,", "\"first_frame\":30,",
                              "\"last_frame\":119,", "\"weakest_margin\":", "\"levels\":\"full\","})
        EXPECT_NE(lines[0].find(field), std::string::npos) << field << " in " << lines[0];
    EXPECT_EQ(lines[0].back(), '}');
    // Read at the picture's own top rows, and said so; a transition has no geometry.
    EXPECT_NE(lines[0].find(",\"geometry\":{\"top\":0.0000,\"pitch\":1.0000,\"left\":0,\"right\":null,"
                            "\"field\":\"whole\",\"uneven\":false}}"),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(lines[1].rfind("{\"kind\":\"closing_fill\",\"code\":null,", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(",\"levels\":null,\"geometry\":null}"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2].rfind("{\"kind\":\"code\",\"code\":\"stop\",\"start_s\":2.5000,", 0), 0u) << lines[2];
    EXPECT_EQ(lines[4].rfind("{\"kind\":\"summary\",\"code_count\":2,\"codes\":[\"start\",\"stop\"],\"transitions\":2,"
                             "\"frames\":240,",
                             0),
              0u)
        << lines[4];
    EXPECT_NE(lines[4].find(",\"away_from_top\":null"), std::string::npos) << lines[4];

    const PavscanRun failed = Pavscan("--json --expect start,stop:1500 " + video, "pavscan_video_json_expect");
    EXPECT_EQ(failed.exitStatus, 1);
    EXPECT_NE(failed.out.find(",\"expect\":{\"passed\":false,\"difference\":\"sighting 2: stop held 0.500 s, "),
              std::string::npos)
        << failed.out;
}

TEST(PavscanVideo, ExpectChecksTheOrderOfTheCodesAndEachHold)
{
    const std::string video = MakeVideo("pavscan_video_expect.mkv", "-c:v ffv1");
    // One frame period at 60 fps plus the default 100 ms.
    const struct {
        const char *arguments;
        int exitStatus;
        const char *verdict;
    } cases[] = {
        {"--expect start,stop:500", 0, "expect passed: 2 codes in order, each held as expected"},
        {"--expect start:1500,stop", 0, "expect passed: 2 codes in order, each held as expected"},
        {"--expect start,stop:1500", 1,
         "expect failed: sighting 2: stop held 0.500 s, expected 1.500 s within 0.117 s"},
        {"--expect start,stop:1500 --tolerance 1000", 0, "expect passed: "},
        {"--expect stop,stop", 1, "expect failed: sighting 1: saw start at 0.500 s, expected stop"},
        {"--expect start,stop,interlace", 1, "expect failed: expected 3 codes, saw 2: missing interlace"},
        {"--expect start", 1, "expect failed: expected 1 code, saw 2: extra stop at 2.500 s"},
    };
    for (const auto &c : cases) {
        const PavscanRun run = Pavscan(std::string(c.arguments) + " " + video, "pavscan_video_expect");
        EXPECT_EQ(run.exitStatus, c.exitStatus) << c.arguments << ":\n" << run.out;
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_FALSE(lines.empty()) << c.arguments;
        EXPECT_EQ(lines.back().rfind(c.verdict, 0), 0u) << c.arguments << ": " << lines.back();
        EXPECT_EQ(run.err, "") << c.arguments;
    }

    for (const char *list : {"start:500", "stop:1000", "begin"}) {
        const PavscanRun misuse = Pavscan(std::string("--expect ") + list + " " + video, "pavscan_video_expect_misuse");
        EXPECT_EQ(misuse.exitStatus, 2) << list;
        EXPECT_EQ(misuse.err.rfind("pavscan: --expect: ", 0), 0u) << misuse.err;
        EXPECT_EQ(misuse.out, "") << list;
    }
}

TEST(PavscanVideo, KeepsOnlyTheFirstCodesYetCountsThemAll)
{
    const std::string video = MakeVideo("pavscan_video_many.mkv", "-c:v ffv1", 30 * 12, BlinkingStart);
    const PavscanRun run = Pavscan(video, "pavscan_video_many");
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    std::string first20 = "start";
    for (int i = 1; i < 20; ++i)
        first20 += ", start";
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 31u) << run.out;
    EXPECT_EQ(lines.back().rfind("summary: 30 codes (" + first20 + ", ...), 0 transitions, 360 frames, ", 0), 0u)
        << lines.back();

    const PavscanRun expect = Pavscan("--expect start,start " + video, "pavscan_video_many_expect");
    EXPECT_EQ(expect.exitStatus, 1);
    EXPECT_EQ(Lines(expect.out).back(),
              "expect failed: sighting 1: start held 0.100 s, expected 1.500 s within 0.117 s");
    const PavscanRun count = Pavscan("--expect start,start --tolerance 1500 " + video, "pavscan_video_many_count");
    EXPECT_EQ(Lines(count.out).back(), "expect failed: expected 2 codes, saw 30: extra start at 0.500 s");
}

// A budget that leaves no room for frames decoded ahead of the band's reader (40 MiB: one
// decoder thread and the reader's take the decoder's share) hands each frame on only once
// the reader has put down the one before; the timeline is the same, frame for frame.
TEST(PavscanVideo, FramesHandedOnOneAtATimeReadAsQueuedOnesDo)
{
    const std::string video = MakeVideo("pavscan_video_handed.mkv", "-c:v ffv1", 30 * 12, BlinkingStart);
    const PavscanRun queued = Pavscan(video, "pavscan_video_queued");
    setenv("PAVSCAN_TEST_MEMORY_MIB", "40", 1);
    const PavscanRun handed = Pavscan(video, "pavscan_video_handed");
    unsetenv("PAVSCAN_TEST_MEMORY_MIB");
    EXPECT_EQ(handed.exitStatus, 0) << handed.err;
    EXPECT_EQ(Lines(handed.out).size(), 31u) << handed.out;
    EXPECT_EQ(handed.out, queued.out);
}

bool operator==(Rgb a, Rgb b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST(PavscanVideo, StripShowsOneColumnPerFrameInTheColoursMatched)
{
    const std::string video = MakeVideo("pavscan_video_strip.mkv", "-c:v ffv1");
    const PavscanRun run = Pavscan("--strip pavscan_video_strip.png " + video, "pavscan_video_strip");
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    ASSERT_EQ(RunCommand("ffmpeg -nostdin -v error -y -i pavscan_video_strip.png -f rawvideo -pix_fmt rgb24 "
                         "pavscan_video_strip.raw"),
              0);
    const RawPicture strip{Contents("pavscan_video_strip.raw", std::ios::binary), Frames};
    ASSERT_EQ(strip.bytes.size(), static_cast<std::size_t>(Frames) * band::BandRows * 8 * 3)
        << "240 columns, 16 rows of 8";

    const struct {
        int frame, row;
        Rgb colour;
    } cases[] = {
        {30, 14, Green},  {119, 10, Yellow}, {120, 3, Red},  // the start code and its closing fill
        {150, 14, Black}, {179, 8, Green},                   // the stop code
    };
    for (const auto &c : cases)
        for (int y = c.row * 8; y < c.row * 8 + 8; ++y)
            EXPECT_TRUE(strip.At(c.frame, y) == c.colour) << "frame " << c.frame << ", pixel row " << y;
}

// Layouts ffmpeg writes as raw frames, each read back through --input-option: in place
// (planar, semi-planar, packed, shifted 10-bit, RGB planes) or converted (big-endian).
TEST(PavscanVideo, ReadsRawFramesOfEveryKindOfLayout)
{
    const std::string ffv1 = MakeVideo("pavscan_video_layouts.mkv", "-c:v ffv1");
    for (const char *layout : {"yuv420p", "nv12", "yuyv422", "p010le", "yuv444p16le", "gbrp", "bgr0", "yuv420p10be",
                               "rgb48be", "rgb565le"}) {
        const std::string raw = std::string("pavscan_video_layout.") + layout;
        ASSERT_EQ(RunCommand("ffmpeg -nostdin -v error -y -i " + ffv1 + " -pix_fmt " + layout + " -f rawvideo " + raw),
                  0)
            << layout;
        const std::string options = std::string("--format rawvideo --input-option pixel_format=") + layout +
            " --input-option video_size=96x48 --input-option framerate=60 ";
        ExpectScenarioTimeline(Pavscan(options + raw, "pavscan_video_layout"), layout);
    }
}

TEST(PavscanVideo, StillJpegReadsItsCodeFromUnsampledChroma)
{
    WriteFile("pavscan_video_still.rgb", RawFrames(31).substr(static_cast<std::size_t>(30) * Width * Height * 3));
    ASSERT_EQ(RunCommand("ffmpeg -nostdin -v error -y -f rawvideo -pix_fmt rgb24 -s 96x48 -i pavscan_video_still.rgb "
                         "pavscan_video_still.png && ffmpeg -nostdin -v error -y -i pavscan_video_still.png "
                         "-pix_fmt yuvj420p pavscan_video_still.jpg"),
              0);
    const PavscanRun run = Pavscan("pavscan_video_still.jpg", "pavscan_video_still");
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out.rfind("code: start (read as full-range 0-255 levels, Y'CbCr BT.601, chroma per row pair)\n", 0),
              0u)
        << run.out;
    EXPECT_EQ(Lines(run.out).size(), 2u + band::BandRows) << "verdict, heading, 16 rows:\n" << run.out;

    // What the file says gives way to what is asked for.
    const PavscanRun overridden =
        Pavscan("--range limited --matrix bt709 pavscan_video_still.jpg", "pavscan_video_still");
    EXPECT_NE(overridden.out.find(" (read as limited-range 16-235 levels, Y'CbCr BT.709, chroma per row pair)\n"),
              std::string::npos)
        << overridden.out;
}

TEST(PavscanVideo, CtrlCEndsTheInputCleanlyWithItsSummary)
{
    // lavfi counts as a capture device: it has no end of its own.
    const PavscanRun live = PavscanInterrupted("--format lavfi testsrc2=size=96x48:rate=60", "pavscan_video_live", 1.0);
    EXPECT_EQ(live.exitStatus, 1) << "no code in the test pattern: " << live.err;
    EXPECT_EQ(live.err, "");
    const std::vector<std::string> lines = Lines(live.out);
    ASSERT_EQ(lines.size(), 2u) << "the summary and why no code read:\n" << live.out;
    const std::string summary = "summary: no code, 0 transitions, ";
    ASSERT_EQ(lines[0].rfind(summary, 0), 0u) << lines[0];
    EXPECT_GT(std::stol(lines[0].substr(summary.size())), 0) << "frames were read: " << lines[0];
    EXPECT_EQ(lines[1].rfind("reason: ", 0), 0u) << lines[1];

    // A pipe that stays open after the video (exec: the feed ends with its sleep), with
    // probing short enough that every frame is read: Ctrl-C breaks off the read that waits.
    const std::string nut = MakeVideo("pavscan_video_waiting.nut", "-c:v ffv1");
    const PavscanRun waiting = PavscanInterrupted("--input-option probesize=32 --input-option analyzeduration=0 -",
                                                  "pavscan_video_waiting", 1.0, "cat " + nut + "; exec sleep 30");
    ExpectScenarioTimeline(waiting, "a pipe left open");
    EXPECT_LT(waiting.seconds, timing::EndsAfterCtrlCSeconds) << "ended by Ctrl-C, not by the pipe's end";
}

TEST(PavscanVideo, RefusesCutShortAndForeignInputsWithOneLine)
{
    const std::string video = Contents(MakeVideo("pavscan_video_full.mkv", "-c:v ffv1"), std::ios::binary);
    WriteFile("pavscan_video_cut.mkv", video.substr(0, video.size() / 2));
    WriteFile("pavscan_video_text.mkv", "not a video\n");
    // A video whose header claims frames far too large: refused before anything is read.
    WriteFile("pavscan_video_huge.y4m", "YUV4MPEG2 W30000 H30000 F60:1 Ip A1:1 C420jpeg\nFRAME\nabcdef");

    const struct {
        const char *file, *message, *timeline;
    } cases[] = {
        {"pavscan_video_cut.mkv", "pavscan: pavscan_video_cut.mkv: truncated: ", "start "},
        {"pavscan_video_text.mkv", "pavscan: pavscan_video_text.mkv: not a readable ", ""},
        {"pavscan_video_huge.y4m",
         "pavscan: pavscan_video_huge.y4m: too large: 30000x30000 is 900 million pixels; at most 100 million\n", ""},
    };
    for (const auto &c : cases) {
        const PavscanRun run = Pavscan(c.file, "pavscan_video_refused");
        EXPECT_EQ(run.exitStatus, 2) << c.file;
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_EQ(run.out.rfind(c.timeline, 0), 0u) << "the timeline seen so far stays:\n" << run.out;
    }
}

// A screenshot of a host that stretched its picture: read where the band went, and said so,
// unless the device's own view, 16 one-pixel rows at the top, is asked for.
TEST(PavscanVideo, AStillImageIsReadWhereAPresentationMovedItsBand)
{
    WriteBandPng("pavscan_moved.png", band::Code::Start);
    const struct {
        const char *presentation, *options, *code, *geometry;
    } cases[] = {
        {"scale=iw:ih*2:flags=bicubic,pad=iw:ih*3:0:0", "", "code: start", "band: 2.00 pixels a row from row 0: "},
        {"scale=iw*2:ih*2:flags=bilinear,pad=iw*4/3:ih*3:(ow-iw)/2:0", "", "code: start",
         ", between bars, columns 32 to 223: "},
        {"scale=iw:ih*2:flags=bicubic,pad=iw:ih*3:0:0", "--geometry exact ", "code: none", nullptr},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(RunCommand(std::string("ffmpeg -nostdin -v error -y -i pavscan_moved.png -vf '") + c.presentation +
                             "' pavscan_moved_shown.png"),
                  0);
        const PavscanRun run = Pavscan(std::string(c.options) + "pavscan_moved_shown.png", "pavscan_moved");
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_GE(lines.size(), 2u) << c.presentation << ": " << run.err;
        EXPECT_EQ(lines[0].rfind(c.code, 0), 0u) << c.presentation << ":\n" << run.out;
        if (c.geometry != nullptr) {
            EXPECT_NE(lines[1].find(c.geometry), std::string::npos) << c.presentation << ":\n" << run.out;
        } else {
            EXPECT_EQ(lines[1].rfind("band:", 0), std::string::npos) << c.presentation << ":\n" << run.out;
        }
    }
    EXPECT_EQ(Pavscan("--geometry sideways pavscan_moved.png", "pavscan_moved").exitStatus, 2);
}

Band NoBand(int)
{
    return Band::None;
}

// The timeline's lines up to the summary: the sightings' names and frame counts.
std::vector<std::string> Sightings(const PavscanRun &run)
{
    std::vector<std::string> lines = Lines(run.out);
    for (auto line = lines.begin(); line != lines.end(); ++line)
        if (line->rfind("summary:", 0) == 0)
            return {lines.begin(), line};
    return lines;
}

// The timeline's lines from the summary on.
std::vector<std::string> SummaryLines(const PavscanRun &run)
{
    const std::vector<std::string> lines = Lines(run.out);
    return {lines.begin() + static_cast<std::ptrdiff_t>(Sightings(run).size()), lines.end()};
}

bool IsCode(const std::string &sighting)
{
    return sighting.rfind("(", 0) != 0;
}

struct StretchedCase {
    const char *name, *presentation;
    double pitch;  // pixels a code row: the rows the picture was scaled to over the 48 it had
};

// The number that follows `key` in `text`, -1 where it has none.
double NumberAfter(const std::string &text, const std::string &key)
{
    const std::size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + key.size());
}

// As finely as a search places the band.
constexpr double PitchTolerance = 0.01;

const char UnseenAtTheTop[] = ": a device that reads 16 one-pixel rows at the top will not see it";

// Each code's line names the geometry it was read in, and no transition's; the summary says
// what a device reading the top rows misses; the same in JSON.
void ExpectGeometryNamed(const StretchedCase &c, const PavscanRun &run, const PavscanRun &json)
{
    const std::vector<std::string> sightings = Sightings(run);
    for (const std::string &sighting : sightings) {
        const std::size_t at = sighting.find(" geometry: row ");
        EXPECT_EQ(at != std::string::npos, IsCode(sighting)) << sighting;
        if (at != std::string::npos) {
            const std::string geometry = sighting.substr(at);  // " geometry: row 0.03, 2.00 px/row"
            EXPECT_NEAR(NumberAfter(geometry, " geometry: row "), 0, 0.1) << sighting;
            EXPECT_NEAR(NumberAfter(geometry, ", "), c.pitch, PitchTolerance) << sighting;
            EXPECT_EQ(geometry.substr(geometry.size() - 7), " px/row") << sighting;
        }
    }
    const std::vector<std::string> summary = SummaryLines(run);
    ASSERT_EQ(summary.size(), 2u) << c.presentation << ":\n" << run.out;
    const std::string remark = summary[1].substr(summary[1].find(' ') + 1);
    EXPECT_EQ(summary[1].rfind("geometry: the band was ", 0), 0u) << summary[1];
    EXPECT_NEAR(NumberAfter(remark, "the band was "), c.pitch, PitchTolerance) << summary[1];
    EXPECT_NE(remark.find(" pixels a row from row 0" + std::string(UnseenAtTheTop)), std::string::npos) << remark;

    const std::vector<std::string> objects = Lines(json.out);
    ASSERT_EQ(objects.size(), sightings.size() + 1) << json.out;
    for (std::size_t i = 0; i < sightings.size(); ++i) {
        const std::size_t geometry = objects[i].find(",\"geometry\":");
        ASSERT_NE(geometry, std::string::npos) << objects[i];
        if (!IsCode(sightings[i])) {
            EXPECT_EQ(objects[i].substr(geometry), ",\"geometry\":null}") << objects[i];
            continue;
        }
        EXPECT_NEAR(NumberAfter(objects[i], "{\"top\":"), 0, 0.1) << objects[i];
        EXPECT_NEAR(NumberAfter(objects[i], ",\"pitch\":"), c.pitch, PitchTolerance) << objects[i];
        EXPECT_NE(objects[i].find(",\"left\":0,\"right\":null,\"field\":\"whole\",\"uneven\":false}}", geometry),
                  std::string::npos)
            << objects[i];
    }
    const std::string &last = objects.back();
    EXPECT_NE(last.find(",\"away_from_top\":{\"codes\":2,\"geometry\":{\"top\":0."), std::string::npos) << last;
    EXPECT_NE(last.find(",\"remark\":" + std::string("\"") + remark + "\"}"), std::string::npos) << last;
}

// A search on every frame made a stretched recording 30 times slower than one read at
// the top rows; throttled, it costs well under twice as much. The bound is loose enough
// for a machine busy with other tests and still catches an unthrottled search.
double SearchCostBound(const PavscanRun &atTop)
{
    return 8 * atTop.seconds + 2;
}

// A recording of a host that stretched its picture down the screen, as a video host does:
// each frame read where an earlier one's band was found, the same timeline as the band at
// the top gives within a frame or two (none where only the top rows are read), and a
// picture without a band read as none, neither taking much longer than the band at the top.
// Each code says where it was read, and the summary that the top rows miss it; the band at
// the top says neither.
TEST(PavscanVideo, AStretchedRecordingReadsAsTheBandAtTheTopDoes)
{
    // Frames of 342x192 across which the picture is stretched; 768/360 = 2.13 rows a code
    // row, as a 640x360 picture shown full screen at 1364x768.
    const std::string top = MakeVideo("pavscan_stretch_top.mkv", "-vf scale=342:ih,pad=342:192:0:0 -c:v ffv1");
    const PavscanRun atTop = Pavscan(top, "pavscan_stretch_top");
    ExpectScenarioTimeline(atTop, "the band at the top");
    const std::vector<std::string> expected = Sightings(atTop);
    for (const std::string &sighting : expected)
        EXPECT_EQ(sighting.find(" geometry: "), std::string::npos) << sighting;
    const StretchedCase stretched[] = {
        {"pavscan_stretch_2x.mkv", "scale=342:ih*2:flags=bicubic,pad=342:192:0:0", 2},
        {"pavscan_stretch_768.mkv", "scale=342:ih*768/360:flags=bicubic,pad=342:192:0:0", 102.0 / 48},
    };
    for (const auto &c : stretched) {
        const std::string video = MakeVideo(c.name, std::string("-vf ") + c.presentation + " -c:v ffv1");
        const PavscanRun run = Pavscan(video, c.name);
        EXPECT_EQ(run.exitStatus, 0) << c.presentation << ": " << run.err;
        const std::vector<std::string> sightings = Sightings(run);
        ASSERT_EQ(sightings.size(), expected.size()) << c.presentation << ":\n" << run.out;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const std::string name = expected[i].substr(0, expected[i].find(" start:"));
            EXPECT_EQ(sightings[i].rfind(name, 0), 0u) << c.presentation << ": " << sightings[i];
            EXPECT_NEAR(Field(sightings[i], "frames:"), Field(expected[i], "frames:"), 2) << sightings[i];
            EXPECT_NEAR(Field(sightings[i], "first frame:"), Field(expected[i], "first frame:"), 2) << sightings[i];
        }
        EXPECT_EQ(SummaryLines(run).front().rfind(ScenarioSummary, 0), 0u) << c.presentation << ":\n" << run.out;
        ExpectGeometryNamed(c, run, Pavscan("--json " + video, c.name));
        EXPECT_LT(run.seconds, SearchCostBound(atTop)) << c.presentation;
        std::printf("pavscan on 240 frames of 342x192 FFV1, %s: %.2f s\n", c.presentation, run.seconds);
        // Read as a device built to the letter reads it: at the 16 top rows only.
        const PavscanRun exact = Pavscan("--geometry exact " + video, c.name);
        EXPECT_EQ(exact.exitStatus, 1) << c.presentation << ": " << exact.err;
    }

    const std::string none =
        MakeVideo("pavscan_stretch_none.mkv", "-vf scale=342:ih*768/360,pad=342:192:0:0 -c:v ffv1", Frames, NoBand);
    const PavscanRun run = Pavscan(none, "pavscan_stretch_none");
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    ASSERT_FALSE(Lines(run.out).empty()) << run.err;
    EXPECT_EQ(SummaryLines(run).front().rfind("summary: no code, 0 transitions, 240 frames", 0), 0u) << run.out;
    EXPECT_EQ(SummaryLines(run).back().rfind("reason: ", 0), 0u) << run.out;
    EXPECT_LT(run.seconds, SearchCostBound(atTop));
    std::printf("pavscan on 240 frames of 342x192 FFV1: band at the top %.2f s, none %.2f s\n", atTop.seconds,
                run.seconds);
}

// A host that starts stretching its picture part-way: each code says where it was read, and
// the summary which share of the codes a device reading the top rows misses.
TEST(PavscanVideo, EachCodeNamesTheGeometryItWasReadIn)
{
    const std::string video =
        MakeVideo("pavscan_stretch_half.mkv",
                  "-vf 'split[a][b];[a]trim=end_frame=135,scale=342:ih,pad=342:192:0:0[top];"
                  "[b]trim=start_frame=135,setpts=PTS-STARTPTS,scale=342:ih*2:flags=bicubic,pad=342:192:0:0[stretched];"
                  "[top][stretched]concat' -c:v ffv1");
    const PavscanRun run = Pavscan(video, "pavscan_stretch_half");
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<std::string> sightings = Sightings(run);
    ASSERT_EQ(sightings.size(), 4u) << run.out;
    EXPECT_EQ(sightings[0].rfind("start ", 0), 0u) << sightings[0];
    EXPECT_EQ(sightings[0].find(" geometry: "), std::string::npos) << sightings[0];
    EXPECT_EQ(sightings[2].rfind("stop ", 0), 0u) << sightings[2];
    EXPECT_NEAR(NumberAfter(sightings[2], " geometry: row "), 0, 0.1) << sightings[2];
    const std::vector<std::string> summary = SummaryLines(run);
    ASSERT_EQ(summary.size(), 2u) << run.out;
    EXPECT_EQ(summary[1].rfind("geometry (1 of 2 codes): the band was 2.00 pixels a row from row 0: ", 0), 0u)
        << summary[1];

    const PavscanRun json = Pavscan("--json " + video, "pavscan_stretch_half");
    EXPECT_NE(json.out.find(",\"away_from_top\":{\"codes\":1,"), std::string::npos) << json.out;
}

// A recording made 32 rows deep of a host that stretches 360 lines over 768: the band takes
// 35 rows, so its codes read nowhere, and the summary says why and how deep to record; where
// the top rows carried the first code (as the overlay window's do), it is read and the cut
// band is named all the same.
TEST(PavscanVideo, ARecordingTooShallowForItsBandSaysSo)
{
    // 45 of the picture's lines over 96, as 360 over 768.
    constexpr char Stretched[] = "crop=iw:45:0:0,scale=iw:96:flags=bicubic,crop=iw:32:0:0";
    constexpr char Reason[] = "reason: the picture ends 32 rows into a band 35 rows deep: record at least 48 rows";
    const std::string cut = MakeVideo("pavscan_video_shallow.mkv", std::string("-vf ") + Stretched + " -c:v ffv1");
    const PavscanRun run = Pavscan(cut, "pavscan_video_shallow");
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    const std::vector<std::string> summary = SummaryLines(run);
    ASSERT_EQ(summary.size(), 2u) << run.out;
    EXPECT_EQ(summary[0].rfind("summary: no code, 0 transitions, 240 frames", 0), 0u) << run.out;
    EXPECT_EQ(summary[1], Reason);

    const PavscanRun json = Pavscan("--json " + cut, "pavscan_video_shallow");
    EXPECT_NE(json.out.find(",\"reason\":{\"kind\":\"cut_off\",\"text\":\"" + std::string(Reason + 8) + "\","),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find(",\"rows_seen\":32,\"band_rows\":35,\"record_rows\":48}"), std::string::npos) << json.out;

    const std::string half = MakeVideo("pavscan_video_shallow_half.mkv",
                                       std::string("-vf 'split[a][b];[a]trim=end_frame=135,crop=iw:32:0:0[top];"
                                                   "[b]trim=start_frame=135,setpts=PTS-STARTPTS,") +
                                           Stretched + "[stretched];[top][stretched]concat' -c:v ffv1");
    const PavscanRun partly = Pavscan(half, "pavscan_video_shallow_half");
    EXPECT_EQ(partly.exitStatus, 0) << partly.err;
    const std::vector<std::string> read = SummaryLines(partly);
    ASSERT_EQ(read.size(), 2u) << partly.out;
    EXPECT_EQ(read[0].rfind("summary: 1 code (start), 1 transition, 240 frames", 0), 0u) << partly.out;
    EXPECT_EQ(read[1], Reason);
}

// A screen recording of a plain desktop at x264's defaults: the first frame of a stop code
// after the desktop alone is coded so that its top rows, read as they stand, spell no code;
// the fit reads it a hair stretched (1.03 rows a code row from row -0.2), which is the top
// rows within what coding does to a fit, and is reported as read there, with no remark.
TEST(PavscanVideo, AFitOfTheBandAtTheTopRowsThroughLossyCodingIsReportedThere)
{
    const std::string video = MakeVideo(
        "pavscan_video_onset.mkv", "-c:v libx264 -pix_fmt yuv420p -preset medium -crf 23 -threads 1", 72,
        [](int n) { return n >= 64 ? Band::Stop : Band::None; }, Around::Black);
    ASSERT_EQ(RunCommand("ffmpeg -nostdin -v error -y -i " + video +
                         " -vf trim=start_frame=64:end_frame=65,setpts=PTS-STARTPTS -c:v ffv1 "
                         "pavscan_video_onset_frame.mkv"),
              0);
    // The top rows alone spell none: the fit read it.
    EXPECT_EQ(Pavscan("--geometry exact pavscan_video_onset_frame.mkv", "pavscan_video_onset").exitStatus, 1);
    const PavscanRun run = Pavscan("pavscan_video_onset_frame.mkv", "pavscan_video_onset");
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u) << "the stop and the summary, no remark:\n" << run.out;
    EXPECT_EQ(lines[0].rfind("stop ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].find(" geometry: "), std::string::npos) << lines[0];
    const PavscanRun json = Pavscan("--json pavscan_video_onset_frame.mkv", "pavscan_video_onset");
    EXPECT_NE(json.out.find(",\"geometry\":{\"top\":0.0000,\"pitch\":1.0000,"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find(",\"away_from_top\":null"), std::string::npos) << json.out;
}

}  // namespace
