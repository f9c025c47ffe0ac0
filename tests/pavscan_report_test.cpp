// pavscan --report on a recording painted by scripts/band_rows.sh, opened in headless
// Chromium: in the screenshot each bar lies where its sighting's times and the chart's own
// scale put it. The page needs nothing from outside, escapes the input's name, marks the
// difference --expect found and pictures each sighting's band; it is never written over the input.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "band_facts.h"
#include "pavscan_inputs.h"
#include "pavscan_run.h"

namespace {

using band::Rgb;

// Start held 1.5 s from 0.5 s and closed by the red fill, then stop held 0.5 s from 2.5 s,
// over a moving test picture.
constexpr char RecordingScript[] =
    "set -e\n"
    ". \"" PAV_SOURCE_DIR "/scripts/band_rows.sh\"\n"
    "band=\"format=rgb24$(band_rows 'between(t,0.5,1.999)' start)$(band_fill 'between(t,2.0,2.033)' red)\"\n"
    "band+=\"$(band_rows 'between(t,2.5,2.999)' stop)\"\n"
    "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=s=320x180:r=30:d=3.5 -vf \"$band\" -c:v ffv1 \"$1\"\n";

// The recording's name holds what would open markup, were it not escaped.
constexpr char RecordingName[] = "scenario <i>&'.mkv";
constexpr char EscapedName[] = "scenario &lt;i&gt;&amp;&#39;.mkv";

constexpr int ShotWidth = 1100, ShotHeight = 400;

std::string MakeRecording(const TemporaryFolder &folder)
{
    const std::string script = folder.Write("record.sh", RecordingScript);
    // A folder of its own, so that the page is written outside the only folder the input may read.
    const std::string recording = folder.Folder("recording") + "/" + RecordingName;
    EXPECT_EQ(RunCommand("bash " + ShellQuoted(script) + " " + ShellQuoted(recording)), 0);
    return recording;
}

// The number after `key` in `text`, from `from` on; -1 where there is none.
double NumberAfter(const std::string &text, const std::string &key, std::size_t from = 0)
{
    const std::size_t at = text.find(key, from);
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + key.size());
}

// The value of the chart's data- attribute `name`.
double ChartAttribute(const std::string &page, const std::string &name)
{
    return NumberAfter(page, " data-" + name + "=\"");
}

struct Seen {
    std::string kind;
    double start, end;
};

std::vector<Seen> SightingsOf(const std::string &jsonLines)
{
    std::vector<Seen> seen;
    for (const std::string &line : Lines(jsonLines))
        if (line.find("\"kind\":\"summary\"") == std::string::npos) {
            const std::size_t kind = line.find("\"kind\":\"") + 8;
            seen.push_back({line.substr(kind, line.find('"', kind) - kind), NumberAfter(line, "\"start_s\":"),
                            NumberAfter(line, "\"end_s\":")});
        }
    return seen;
}

RawPicture Decoded(const std::string &png, int width)
{
    const std::string raw = png + ".rgb";
    EXPECT_EQ(RunCommand("ffmpeg -nostdin -v error -y -i " + ShellQuoted(png) + " -f rawvideo -pix_fmt rgb24 " +
                         ShellQuoted(raw)),
              0);
    return {Contents(raw, std::ios::binary), width};
}

bool Near(Rgb a, Rgb b)
{
    constexpr int Tolerance = 48;
    return std::abs(a.r - b.r) <= Tolerance && std::abs(a.g - b.g) <= Tolerance && std::abs(a.b - b.b) <= Tolerance;
}

// The first and last column of pixel row `y` in `colour`; -1 for none.
std::pair<int, int> Span(const RawPicture &picture, int y, Rgb colour)
{
    std::pair<int, int> span{-1, -1};
    for (int x = 0; x < picture.width; ++x)
        if (Near(picture.At(x, y), colour)) {
            span.first = span.first < 0 ? x : span.first;
            span.second = x;
        }
    return span;
}

TEST(PavscanReport, DrawsEachBarWhereItsSightingsTimesPutIt)
{
    if (RunCommand("command -v chromium >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "chromium is not installed (scripts/setup.sh installs it): the page cannot be looked at";
    const TemporaryFolder folder("pavscan_report");
    ASSERT_FALSE(folder.path().empty());
    const std::string recording = MakeRecording(folder);
    const std::string page = folder.path() + "/report.html";
    const PavscanRun run =
        Pavscan("--json --expect start,stop:1500 --report " + ShellQuoted(page) + " " + ShellQuoted(recording),
                "pavscan_report");
    ASSERT_EQ(run.exitStatus, 1) << "stop is held 500 ms, not 1500: " << run.err;
    const std::vector<Seen> seen = SightingsOf(run.out);
    ASSERT_EQ(seen.size(), 3u) << run.out;
    const std::string html = Contents(page);

    // Self-contained, the name escaped, the verdict's own difference marked, a picture a sighting.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("http"), std::string::npos) << "nothing to fetch";
    EXPECT_NE(html.find(EscapedName), std::string::npos);
    EXPECT_EQ(html.find("<i>"), std::string::npos);
    const std::string difference = "sighting 2: stop held 0.500 s, expected 1.500 s within 0.133 s";
    EXPECT_NE(run.out.find("\"difference\":\"" + difference + "\""), std::string::npos) << run.out;
    EXPECT_NE(html.find("<li value=\"1\">" + difference + "</li>"), std::string::npos);
    EXPECT_NE(html.find("data-difference=\"1\""), std::string::npos);
    EXPECT_EQ(html.find("data-difference=\"2\""), std::string::npos) << "one difference only";

    // The start code's picture, as --strip draws a column: 16 rows of 8 pixels.
    const std::string uri = "src=\"data:image/png;base64,";
    const std::size_t picture = html.find(uri) + uri.size();
    ASSERT_NE(html.find(uri), std::string::npos);
    const std::string base64 = folder.Write("start.b64", html.substr(picture, html.find('"', picture) - picture));
    const std::string png = folder.path() + "/start.png";
    ASSERT_EQ(RunCommand("base64 -d " + ShellQuoted(base64) + " >" + ShellQuoted(png)), 0);
    const RawPicture band = Decoded(png, 24);
    ASSERT_EQ(band.height(), band::BandRows * 8);
    const auto rows = band::CodePaletteRows(band::Code::Start);
    for (int row = 0; row < band::BandRows; ++row)
        EXPECT_TRUE(Near(band.At(12, row * 8 + 4), rows[row].rgb)) << "band row " << row;

    const std::string shot = folder.path() + "/shot.png";
    const std::string chromium = "timeout 90 chromium --headless --disable-gpu --no-sandbox --hide-scrollbars "
                                 "--force-device-scale-factor=1 --user-data-dir=" +
        ShellQuoted(folder.path() + "/profile") + " --screenshot=" + ShellQuoted(shot) +
        " --window-size=" + std::to_string(ShotWidth) + "," + std::to_string(ShotHeight) + " " +
        ShellQuoted("file://" + page) + " >" + ShellQuoted(folder.path() + "/chromium.log") + " 2>&1";
    ASSERT_EQ(RunCommand(chromium), 0) << Contents(folder.path() + "/chromium.log");
    const RawPicture screen = Decoded(shot, ShotWidth);
    ASSERT_EQ(screen.height(), ShotHeight);

    const double left = ChartAttribute(html, "page-left") + ChartAttribute(html, "plot-left");
    const double perSecond = ChartAttribute(html, "px-per-second");
    const double top = ChartAttribute(html, "page-top"), lane = ChartAttribute(html, "lane-height");
    const int expectedRow = static_cast<int>(top + ChartAttribute(html, "expected-top") + 5);
    const int seenRow = static_cast<int>(top + ChartAttribute(html, "seen-top") + 5);
    const int transitionRow = static_cast<int>(top + ChartAttribute(html, "seen-top") + lane - 4);
    ASSERT_GT(perSecond, 0);
    const struct {
        const char *what;
        int y;
        Rgb colour;
        double start, end;
    } bars[] = {
        {"start seen", seenRow, band::Green.rgb, seen[0].start, seen[0].end},
        {"closing fill", transitionRow, band::Red.rgb, seen[1].start, seen[1].end},
        {"stop seen", seenRow, band::Black.rgb, seen[2].start, seen[2].end},
        {"start expected, where it was seen, held 1.5 s", expectedRow, band::Green.rgb, seen[0].start,
         seen[0].start + 1.5},
        {"stop expected, held 1.5 s", expectedRow, band::Black.rgb, seen[2].start, seen[2].start + 1.5},
    };
    EXPECT_EQ(seen[1].kind, "closing_fill");
    constexpr double Slack = 4;  // pixels: outlines, rounding, a mark's least width
    for (const auto &bar : bars) {
        const std::pair<int, int> span = Span(screen, bar.y, bar.colour);
        EXPECT_NEAR(span.first, left + bar.start * perSecond, Slack) << bar.what;
        EXPECT_NEAR(span.second, left + bar.end * perSecond, Slack) << bar.what;
    }
}

TEST(PavscanReport, IsNeverWrittenOverTheInput)
{
    const TemporaryFolder folder("pavscan_report_refused");
    ASSERT_FALSE(folder.path().empty());
    const std::string input = folder.path() + "/start.png";
    WriteBandPng(input, band::Code::Start);
    const std::string before = Contents(input, std::ios::binary);
    const std::string link = folder.path() + "/link.html";
    ASSERT_EQ(RunCommand("ln -s " + ShellQuoted(input) + " " + ShellQuoted(link)), 0);
    const std::string strip = folder.path() + "/both.png";
    const struct {
        std::string arguments, refusal;
    } cases[] = {
        {"--report " + input + " " + input, "--report would write over the input"},
        {"--report " + link + " " + input, "--report would write over the input"},
        {"--report " + link + " - <" + input, "--report would write over the input"},
        {"--strip " + strip + " --report " + strip + " " + input, "--strip and --report name the same file"},
    };
    for (const auto &c : cases) {
        const PavscanRun run = Pavscan(c.arguments, "pavscan_report_refused");
        EXPECT_EQ(run.exitStatus, 2) << c.arguments;
        EXPECT_NE(run.err.find(c.refusal), std::string::npos) << c.arguments << ": " << run.err;
    }
    EXPECT_EQ(Contents(input, std::ios::binary), before);
}

}  // namespace
