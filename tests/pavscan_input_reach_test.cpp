// What pavscan's input may reach: a name on the command line is the file of that name;
// a playlist reads files of its own folder only; the network only where the protocol
// whitelist names it, lavfi's movie sources included; a filter graph that stalls ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "pavscan_inputs.h"
#include "pavscan_run.h"
#include "timing_budgets.h"

namespace {

// Each name holds what FFmpeg reads as more than a name; beside it lies the file that
// reading would take instead (standard input holds one too), spelling another code.
TEST(PavscanInputReach, ANameOnTheCommandLineIsTheFileSoNamed)
{
    const std::string decoyInput = "pavscan_names_stdin.png";
    WriteBandPng(decoyInput, band::Code::Stop);
    const struct {
        const char *name, *decoy;
    } cases[] = {
        {"pavscan_names_shot%d.png", "pavscan_names_shot1.png"},  // the image sequence's first
        {"pipe:pavscan_names_x.png", nullptr},                    // standard input
        {"file:pavscan_names_y.png", "pavscan_names_y.png"},      // the name past its prefix
        {"concat:pavscan_names_z.png", "pavscan_names_z.png"},    // the protocol's file
        {"-", "-"},                                               // a file named "-"
    };
    for (const auto &c : cases) {
        const std::string name = c.name;
        const std::string own = name == "-" ? "pavscan_names_own.png" : name;
        WriteBandPng(own, band::Code::Interlace);
        if (c.decoy != nullptr)
            WriteBandPng(c.decoy, band::Code::Stop);
        const PavscanRun run =
            Pavscan(ShellQuoted(name), "pavscan_names", "cat " + ShellQuoted(name == "-" ? own : decoyInput));
        EXPECT_EQ(run.exitStatus, 0) << name << ": " << run.err;
        EXPECT_EQ(run.out.rfind("code: interlace", 0), 0u) << name << ":\n" << run.out;
        std::error_code ignored;
        std::filesystem::remove(own, ignored);
        if (c.decoy != nullptr)
            std::filesystem::remove(c.decoy, ignored);
    }
}

// A playlist folder beside a folder of a secret, which spells stop where the playlist's own
// segments spell start: a stop seen was read from outside.
TEST(PavscanInputReach, PlaylistsReadOnlyFilesInTheirOwnFolder)
{
    const TemporaryFolder root("pavscan_reach");
    ASSERT_FALSE(root.path().empty());
    const std::string lists = root.Folder("lists"), outside = root.Folder("outside");
    MakeBandVideo(lists + "/own.ts", band::Code::Start, "-c:v libx264 -pix_fmt yuv420p -crf 18 -f mpegts");
    MakeBandVideo(outside + "/secret.ts", band::Code::Stop, "-c:v libx264 -pix_fmt yuv420p -crf 18 -f mpegts");
    MakeDashSegments(lists, band::Code::Start);
    MakeDashSegments(outside, band::Code::Stop);
    const std::string secret = outside + "/secret.ts";
    WriteFile(lists + "/own.m3u8", HlsPlaylist({"own.ts"}));
    WriteFile(lists + "/absolute.m3u8", HlsPlaylist({secret}));
    WriteFile(lists + "/up.m3u8", HlsPlaylist({"../outside/secret.ts"}));
    WriteFile(lists + "/own_then_up.m3u8", HlsPlaylist({"own.ts", "../outside/secret.ts"}));
    WriteFile(lists + "/own.mpd", DashManifest(""));
    WriteFile(lists + "/outside.mpd", DashManifest("file://" + outside + "/"));
    WriteFile(lists + "/up.ffconcat", ConcatList({"../outside/secret.ts"}));
    // The process's own /proc entries stay readable; their links lead nowhere else.
    WriteFile(lists + "/proc_root.ffconcat", ConcatList({"/proc/self/root" + secret}));

    const struct {
        const char *options, *name;
        int exitStatus;
        std::string reason;  // how standard error goes on after "pavscan: NAME: "; empty: silent
        const char *seen;    // the code the timeline begins with; nullptr: none
    } cases[] = {
        {"", "own.m3u8", 0, "", "start "},
        {"", "own.mpd", 0, "", "start "},
        {"", "absolute.m3u8", 2, "refused: the input names a file outside its folder: file:" + secret, nullptr},
        {"", "up.m3u8", 2,
         "refused: the input names a file outside its folder: file:" + lists + "/../outside/secret.ts", nullptr},
        // Refused when it comes to the secret, its own segment read.
        {"", "own_then_up.m3u8", 2,
         "refused: the input names a file outside its folder: file:" + lists + "/../outside/secret.ts", "start "},
        {"", "outside.mpd", 2, "refused: a file it reads is outside its folder " + lists + " or unreadable", nullptr},
        {"--input-option safe=0 ", "up.ffconcat", 2,
         "refused: a file it reads is outside its folder " + lists + " or unreadable", nullptr},
        {"--input-option safe=0 ", "proc_root.ffconcat", 2,
         "refused: a file it reads is outside its folder " + lists + " or unreadable", nullptr},
        // Given to FFmpeg as it is, the name is checked as FFmpeg opens it; the kernel holds only
        // a file that pavscan opened itself.
        {"--format hls ", "absolute.m3u8", 2, "refused: the input names a file outside its folder: " + secret, nullptr},
        {"--format dash ", "own.mpd", 2,
         "refused: a dash input opens files past the folder check, and only a file named without --format", nullptr},
        {"--allow-outside-files ", "absolute.m3u8", 0, "", "stop "},
        {"--allow-outside-files ", "outside.mpd", 0, "", "stop "},
    };
    for (const auto &c : cases) {
        const std::string path = lists + "/" + c.name;
        const PavscanRun run = Pavscan(c.options + ShellQuoted(path), "pavscan_reach");
        const std::string what = c.options + std::string(c.name);
        EXPECT_EQ(run.exitStatus, c.exitStatus) << what << ": " << run.err;
        if (c.reason.empty())
            EXPECT_EQ(run.err, "") << what;
        else
            EXPECT_EQ(run.err.rfind("pavscan: " + path + ": " + c.reason, 0), 0u) << what << ": " << run.err;
        if (c.seen != nullptr)
            EXPECT_EQ(run.out.rfind(c.seen, 0), 0u) << what << ":\n" << run.out;
        else
            EXPECT_EQ(run.out.find(" first frame:"), std::string::npos) << what << ": no sighting:\n" << run.out;
        const bool secretAllowed = std::string(c.options).find("--allow-outside-files") != std::string::npos;
        EXPECT_EQ(run.out.find("stop ") != std::string::npos, secretAllowed) << what << ":\n" << run.out;
    }
}

// lavfi's movie source opens its file with options of its own, past the whitelist.
TEST(PavscanInputReach, NoNetworkUnlessTheWhitelistNamesANetworkProtocol)
{
    const struct {
        const char *options;
        bool connects;
    } cases[] = {
        {"", false},
        {"--input-option protocol_whitelist=file,pipe,crypto ", false},  // all of this machine's
        {"--input-option protocol_whitelist=file,pipe,http,tcp ", true},
    };
    for (const auto &c : cases) {
        const LoopbackListener listener;
        ASSERT_NE(listener.port(), 0);
        const std::string movie = "movie='http\\://127.0.0.1\\:" + std::to_string(listener.port()) + "/clip.ts'";
        const PavscanRun run = Pavscan(std::string(c.options) + "--format lavfi " + ShellQuoted(movie), "pavscan_net");
        EXPECT_EQ(run.exitStatus, 2) << c.options << ": " << run.err;
        EXPECT_EQ(listener.connections() > 0, c.connects) << c.options << ": " << run.err;
        if (!c.connects) {
            EXPECT_NE(run.err.find("(no network unless protocol_whitelist names a network protocol)"),
                      std::string::npos)
                << c.options << ": " << run.err;
        }
    }
}

// A movie source drops the frames whose pixel format differs from its first ones, and its
// graph then gives nothing more, ever: while pavscan probes the streams, or later.
TEST(PavscanInputReach, AFilterGraphThatStallsEndsWithItsReason)
{
    for (const char *firstSeconds : {"0.5", "3"}) {
        const std::string first = "pavscan_stall_420.ts", second = "pavscan_stall_422.ts", joined = "pavscan_stall.ts";
        for (const auto &[file, picture] :
             {std::pair{first, "size=96x48:duration=" + std::string(firstSeconds) + " -pix_fmt yuv420p"},
              std::pair{second, std::string("size=64x32:duration=0.5 -pix_fmt yuv422p")}})
            ASSERT_EQ(RunCommand("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=rate=30:" + picture +
                                 " -c:v mpeg2video " + file),
                      0);
        WriteFile(joined, Contents(first, std::ios::binary) + Contents(second, std::ios::binary));

        const PavscanRun run = Pavscan("--format lavfi movie=" + joined, "pavscan_stall");
        EXPECT_EQ(run.exitStatus, 2) << firstSeconds << " s: " << run.err;
        EXPECT_EQ(
            run.err.rfind("pavscan: movie=" + joined + ": not a readable video: its filter graph stalled after ", 0),
            0u)
            << firstSeconds << " s: " << run.err;
        EXPECT_LT(run.seconds, timing::StalledInputEndsSeconds) << firstSeconds << " s: it ends rather than waits";
    }
}

}  // namespace
