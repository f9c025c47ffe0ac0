// pavscan on what others send: one row per kind of hostile or careless input, each made
// small by tests/hostile/make_inputs.sh, and the bombs read within a memory budget scaled
// down for the test. Every row checks the exit status, the answer, that memory stayed
// within the budget, and that standard error holds one line of text and no control
// character.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "pavscan_inputs.h"
#include "pavscan_run.h"

namespace {

// Small enough that every bomb meets its defence at the small scale, large enough for an
// ordinary clip; the program's own pages come on top.
constexpr int TestBudgetMiB = 64;
constexpr long PagesOfItsOwnKiB = 96 << 10;

// Clears the screen and rings the bell, printed raw; and how pavscan writes it.
const std::string ScreenClearing = "seg\x1b[2J\x07.ts";
const std::string ScreenClearingWritten = "seg\\x1b[2J\\x07.ts";
// Sets the terminal window's title.
const std::string TitleSetting = "list\x1b]0;owned\x07";
const std::string TitleSettingWritten = "list\\x1b]0;owned\\x07";

// The control characters in `text` (C0, DEL, and C1 in UTF-8) other than a final line
// end, each with its offset, e.g. "0x1b at 40; "; empty when there are none.
std::string ControlCharactersIn(const std::string &text)
{
    std::string found;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        const bool c1 = byte == 0xc2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) < 0xa0;
        const bool finalLineEnd = byte == '\n' && at + 1 == text.size();
        if ((byte < 0x20 || byte == 0x7f || c1) && !finalLineEnd) {
            char entry[32];
            std::snprintf(entry, sizeof entry, "0x%02x at %zu; ", byte, at);
            found += entry;
        }
    }
    return found;
}

// The number after `key` in a line of pavscan's timeline, e.g. Field(line, "end:").
double Field(const std::string &line, const std::string &key)
{
    const std::size_t at = line.find(key);
    return at == std::string::npos ? -1 : std::stod(line.substr(at + key.size()));
}

// Whatever the timestamps did, the summary's duration reaches the end of every sighting.
std::string SummaryCoversItsSightings(const std::string &out)
{
    std::istringstream lines(out);
    double latestEnd = -1, duration = -1;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("summary:", 0) == 0)
            duration = Field(line, ", duration ");
        else
            latestEnd = std::max(latestEnd, Field(line, "end:"));
    }
    if (latestEnd < 0 || duration < latestEnd - 1e-3)
        return "the summary's " + std::to_string(duration) + " s ends before a sighting's " +
            std::to_string(latestEnd) + " s";
    return "";
}

struct HostileCase {
    const char *what;
    std::string arguments;  // for the shell; "{}" stands for the inputs' folder
    bool withinTestBudget;  // run under TestBudgetMiB, not the full budget
    int exitStatus;
    std::string errorHas;  // empty: standard error stays empty
    std::string outputHas;
    std::string (*check)(const std::string &out) = nullptr;
    const char *output = nullptr;  // where standard output goes, if not to a file of the test's
};

// `text` with each "{}" replaced by `folder`.
std::string InFolder(std::string text, const std::string &folder)
{
    for (std::size_t at; (at = text.find("{}")) != std::string::npos;)
        text.replace(at, 2, folder);
    return text;
}

PavscanRun RunCase(const HostileCase &c, const std::string &inputs)
{
    const std::string arguments = InFolder(c.arguments, inputs);
    if (c.output == nullptr)
        return Pavscan(arguments, "pavscan_hostile");
    const int status = RunCommand(PAVSCAN_PROGRAM " " + arguments + " >" + c.output + " 2>pavscan_hostile.err");
    return {status, "", Contents("pavscan_hostile.err"), -1, 0};
}

class PavscanHostile : public testing::Test {
protected:
    // Made once, in the build tree, and kept: the script makes only what is missing.
    static void SetUpTestSuite()
    {
        inputs_ = std::string(PAV_BUILD_DIR) + "/hostile-small";
        made_ = RunCommand("bash " PAV_SOURCE_DIR "/tests/hostile/make_inputs.sh " + inputs_ + " small") == 0;
    }

    static std::string inputs_;
    static bool made_;
};

std::string PavscanHostile::inputs_;
bool PavscanHostile::made_ = false;

TEST_F(PavscanHostile, EachKindEndsInItsSoundResultWithinTheBudget)
{
    ASSERT_TRUE(made_) << "tests/hostile/make_inputs.sh failed";
    const TemporaryFolder names("pavscan_hostile");
    ASSERT_FALSE(names.path().empty());
    names.Write(ScreenClearing, "not a video\n");  // there, yet FFmpeg turns it down
    const std::string ownNames = names.Write(TitleSetting + ".m3u8", HlsPlaylist({"segment.ts"}));
    const std::string clearing = names.Write("list.m3u8", HlsPlaylist({ScreenClearing}));
    const std::string concat = names.Write("list.ffconcat", ConcatList({ScreenClearing}));
    const std::string tooLarge = "too large: ";

    const HostileCase cases[] = {
        {"Y411, whose luma the layout table places past its rows", "{}/y411_raw.mkv", false, 2,
         "uyyvyy411 cannot be converted", ""},
        {"a sample table claiming millions of samples", "{}/mp4_sample_table.mp4", true, 2, "", ""},
        {"four such tracks", "{}/mp4_sample_table_4tracks.mp4", true, 2, "", ""},
        {"16-bit APNG frames larger than the budget holds", "{}/apng_large.png", true, 2,
         tooLarge + "a 3000x3000 frame in rgba64be takes 68.7 MiB; at most 28 MiB", ""},
        {"H.264 whose reference frames outgrow the budget", "{}/h264_large.mkv", true, 2, tooLarge, ""},
        {"JPEG XL at 16 bits", "{}/jpegxl_large.jxl", true, 2, tooLarge, ""},
        {"float EXR", "{}/exr_float.exr", true, 2, tooLarge + "a 3000x3000 frame in gbrpf32le", ""},
        {"a compressed movie header that inflates past the budget", "{}/mov_cmov.mov", true, 2, tooLarge, ""},
        {"a 1x1 PNG of text chunks that inflate past the budget", "{}/png_ztxt.png", true, 1, "", "code: none"},
        {"exactly the pixel limit", "{}/png_10000.png", false, 1, "", "code: none"},
        {"sound that outlasts the picture", "{}/mkv_long_audio.mkv", false, 0, "", "summary: 1 code (start)"},
        {"the same in WebM", "{}/mkv_long_audio.webm", false, 0, "", "summary: 1 code (start)"},
        {"an MP3's cover art", "{}/mp3_cover.mp3", false, 0, "", "code: start"},
        {"an M4A's cover art", "{}/m4a_cover.m4a", false, 0, "", "code: start"},
        {"timestamps that go back", "{}/timestamps_backwards.ts", false, 0, "", "summary: 2 codes (start, start)",
         SummaryCoversItsSightings},
        {"a disk that is full", "{}/normal_clip.mkv", false, 2,
         "pavscan: cannot write the results: No space left on device", "", nullptr, "/dev/full"},
        {"threads past any machine's", "--threads 10000 {}/normal_clip.mkv", false, 2,
         "--threads takes a whole number from 0 to 64, not '10000'", ""},
        {"threads that wrap in 32 bits", "--threads 4294967297 {}/normal_clip.mkv", false, 2, "from 0 to 64", ""},
        {"a strip with no name", "--strip '' {}/normal_clip.mkv", false, 2, "--strip takes a file name", ""},
        {"a strip in a folder", "--strip . {}/normal_clip.mkv", false, 2, "it is a folder", ""},
        {"a segment name in an HLS playlist", ShellQuoted(clearing), false, 2, ScreenClearingWritten, ""},
        {"a file name in an ffconcat list", ShellQuoted(concat), false, 2, ScreenClearingWritten, ""},
        {"the input's own name", ShellQuoted(ownNames), false, 2, TitleSettingWritten + ".m3u8: ", ""},
        {"a format's name", "--format " + ShellQuoted(TitleSetting) + " input", false, 2,
         "named " + TitleSettingWritten, ""},
        {"an option's name", ShellQuoted("--" + TitleSetting), false, 2,
         "pavscan: unknown option \"--" + TitleSettingWritten, ""},
    };
    for (const HostileCase &c : cases) {
        if (c.withinTestBudget)
            setenv("PAVSCAN_TEST_MEMORY_MIB", std::to_string(TestBudgetMiB).c_str(), 1);
        const PavscanRun run = RunCase(c, inputs_);
        unsetenv("PAVSCAN_TEST_MEMORY_MIB");
        const std::string shown = testing::PrintToString(run.err);
        EXPECT_EQ(run.exitStatus, c.exitStatus) << c.what << ": " << shown;
        EXPECT_EQ(ControlCharactersIn(run.err), "") << c.what << ": " << shown;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), c.exitStatus == 2 ? 1 : 0)
            << c.what << ": " << shown;
        EXPECT_NE(run.err.find(c.errorHas), std::string::npos) << c.what << ": " << shown;
        EXPECT_NE(run.out.find(c.outputHas), std::string::npos) << c.what << ":\n" << run.out;
        if (c.withinTestBudget) {
            EXPECT_LT(run.peakMemoryKiB, (TestBudgetMiB << 10) + PagesOfItsOwnKiB) << c.what;
        }
        if (c.check != nullptr) {
            EXPECT_EQ(c.check(run.out), "") << c.what << ":\n" << run.out;
        }
    }
}

}  // namespace
