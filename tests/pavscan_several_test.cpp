// pavscan on several files at once, a folder of them: each file's report, a table, one
// summary a file in JSON, the worst of their exit statuses, the same whatever --jobs; and
// the options that name one input's place or output, refused with several.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pavscan_inputs.h"
#include "pavscan_run.h"

namespace {

// 4 s at 30 frames a second, made by ffmpeg with the scripts' band painter: `first` held
// from 0.5 s to 2 s, then `second` from 2.5 s to 3 s.
void MakeRecording(const std::string &path, const char *first, const char *second)
{
    const std::string bands = std::string("$(band_rows \"between(t,0.5,1.999)\" ") + first +
        ")$(band_rows \"between(t,2.5,2.999)\" " + second + ")";
    const std::string command = "bash -c '. \"" PAV_SOURCE_DIR "/scripts/band_rows.sh\" && ffmpeg -nostdin -v error "
                                "-y -f lavfi -i \"color=c=gray:s=64x32:r=30:d=4,format=rgb24" +
        bands + "\" -c:v ffv1 " + ShellQuoted(path) + "'";
    ASSERT_EQ(RunCommand(command), 0) << command;
}

// In a folder named from the test's own, so that the table's columns stand where they
// should: good.mkv spells what --expect wants, order.mkv the same codes the other way
// round, unreadable.mkv is text; the folder's other entries are no recordings by their names.
void MakeFolder(const std::string &folder)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/older.mkv");
    MakeRecording(folder + "/good.mkv", "start", "stop");
    MakeRecording(folder + "/order.mkv", "stop", "start");
    WriteFile(folder + "/unreadable.mkv", "not a recording\n");
    WriteFile(folder + "/notes.txt", "takes 1 to 3\n");
    WriteFile(folder + "/.hidden.mkv", "left out, as ls leaves it\n");
}

PavscanRun Scan(const std::string &options, const std::string &folder, const std::string &name)
{
    return Pavscan(options + " --expect start,stop:500 " + folder, name);
}

TEST(PavscanSeveral, AFolderGivesEachReportThenATableAndTheWorstStatus)
{
    MakeFolder("pavscan_several");
    const PavscanRun one = Scan("--jobs 1", "pavscan_several", "pavscan_several_1");
    const PavscanRun three = Scan("--jobs 3", "pavscan_several", "pavscan_several_3");
    EXPECT_EQ(one.exitStatus, 2) << one.err;
    EXPECT_EQ(one.out, three.out);
    EXPECT_EQ(one.err, three.err);
    EXPECT_EQ(three.exitStatus, 2);
    // The unreadable file's reason ends with FFmpeg's own words.
    const std::string unreadable =
        "pavscan_several/unreadable.mkv  -           -       -               -         not a readable ";
    const std::string table[] = {
        "file                            codes       expect  weakest margin  geometry  reason",
        "pavscan_several/good.mkv        start,stop  passed  1.00            top rows  -",
        "pavscan_several/order.mkv       stop,start  failed  1.00            top rows  expect: sighting 1: saw stop at "
        "0.500 s, expected start",
        unreadable,
    };
    const std::vector<std::string> lines = Lines(one.out);
    ASSERT_GE(lines.size(), 4u) << one.out;
    const std::vector<std::string> tail(lines.end() - 4, lines.end());
    for (std::size_t row = 0; row < 3; ++row)
        EXPECT_EQ(tail[row], table[row]) << one.out;
    EXPECT_EQ(tail[3].rfind(unreadable, 0), 0u) << tail[3];
    // Each read report whole, under its name, in their order.
    const std::size_t good = one.out.find("file: pavscan_several/good.mkv\nstart "),
                      order = one.out.find("\n\nfile: pavscan_several/order.mkv\nstop ");
    EXPECT_EQ(good, 0u) << one.out;
    EXPECT_NE(order, std::string::npos) << one.out;
    EXPECT_EQ(one.err.rfind("pavscan: pavscan_several/unreadable.mkv: not a readable ", 0), 0u) << one.err;
}

TEST(PavscanSeveral, JsonGivesOneSummaryAFileThatNamesIt)
{
    MakeFolder("pavscan_several_json");
    const PavscanRun one = Scan("--json --jobs 1", "pavscan_several_json", "pavscan_several_json_1");
    const PavscanRun three = Scan("--json --jobs 3", "pavscan_several_json", "pavscan_several_json_3");
    EXPECT_EQ(one.out, three.out);
    EXPECT_EQ(three.exitStatus, 2);
    std::vector<std::string> summaries;
    for (const std::string &line : Lines(one.out))
        if (line.rfind("{\"kind\":\"summary\",", 0) == 0)
            summaries.push_back(line);
    ASSERT_EQ(summaries.size(), 3u) << one.out;
    const struct {
        const char *file, *fragment, *end;
    } expected[] = {
        {"good.mkv", "\"codes\":[\"start\",\"stop\"]",
         "\"expect\":{\"passed\":true},\"weakest_margin\":1.00,"
         "\"failure\":null}"},
        {"order.mkv", "\"codes\":[\"stop\",\"start\"]", ",\"weakest_margin\":1.00,\"failure\":null}"},
        {"unreadable.mkv", "\"frames\":0,", "\"weakest_margin\":null,\"failure\":\"not a readable "},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string &line = summaries[i];
        EXPECT_EQ(
            line.rfind("{\"kind\":\"summary\",\"file\":\"pavscan_several_json/" + std::string(expected[i].file) + "\",",
                       0),
            0u)
            << line;
        EXPECT_NE(line.find(expected[i].fragment), std::string::npos) << line;
        EXPECT_NE(line.find(expected[i].end), std::string::npos) << line;
    }
    EXPECT_NE(summaries[1].find("\"expect\":{\"passed\":false,\"difference\":\"sighting 1: saw stop"),
              std::string::npos)
        << summaries[1];
}

// With a budget of 64 MiB, two reads at once have 32 MiB each, in which a 2500x2500 RGB
// frame (17.9 MiB) is refused; read again alone, with the whole budget, it reads.
TEST(PavscanSeveral, AFileTooLargeForItsShareOfMemoryIsReadAgainAlone)
{
    const std::string folder = "pavscan_several_budget";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    MakeRecording(folder + "/good.mkv", "start", "stop");
    const std::string picture = "bash -c '. \"" PAV_SOURCE_DIR "/scripts/band_rows.sh\" && ffmpeg -nostdin -v error -y "
                                "-f lavfi -i \"color=c=gray:s=2500x2500,format=rgb24$(band_rows 1 start)\" "
                                "-frames:v 1 " +
        folder + "/large.png'";
    ASSERT_EQ(RunCommand(picture), 0) << picture;
    setenv("PAVSCAN_TEST_MEMORY_MIB", "64", 1);
    const PavscanRun run = Pavscan("--jobs 2 " + folder, "pavscan_several_budget");
    unsetenv("PAVSCAN_TEST_MEMORY_MIB");
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_GE(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[lines.size() - 2],
              "pavscan_several_budget/good.mkv   start,stop  -       1.00            top rows  -");
    EXPECT_EQ(lines.back(), "pavscan_several_budget/large.png  start       -       1.00            top rows  -");
}

TEST(PavscanSeveral, RefusesWhatNamesOneInputsPlaceOrOutput)
{
    const struct {
        const char *arguments, *err;
    } misuses[] = {
        {"--strip strip.png a.mkv b.mkv",
         "pavscan: --strip draws one input's band: give it one FILE, not several or a folder"},
        {"--frames frames.csv a.mkv b.mkv",
         "pavscan: --frames records one input's frames: give it one FILE, not several or a folder"},
        {"--report report.html .",
         "pavscan: --report draws one input's timeline: give it one FILE, not several or a folder"},
        {"--format lavfi a b",
         "pavscan: --format reads one input (a device, a URL, a graph); several inputs, or a "
         "folder, are files, read without it"},
        {"a.mkv -", "pavscan: - (standard input) can only be the one input"},
    };
    for (const auto &m : misuses) {
        const PavscanRun run = Pavscan(m.arguments, "pavscan_several_misuse");
        EXPECT_EQ(run.exitStatus, 2) << m.arguments;
        EXPECT_EQ(run.err, std::string(m.err) + " (pavscan --help for usage)\n") << m.arguments;
        EXPECT_EQ(run.out, "") << m.arguments;
    }
}

// What hands a read its one input is a file in memory that only the pavscan reading several
// makes: the same words in a file on descriptor 3 turn a plain run into nothing else.
TEST(PavscanSeveral, OnlyItsOwnPavscanCanHandARunItsInput)
{
    const std::string folder = "pavscan_several_handed";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    MakeRecording(folder + "/good.mkv", "start", "stop");
    MakeRecording(folder + "/other.mkv", "stop", "start");
    using namespace std::string_literals;
    WriteFile(folder + "/share", folder + "/other.mkv\0"s + "0\0"s + "1048576\0"s);
    const PavscanRun plain = Pavscan(folder + "/good.mkv", "pavscan_several_plain");
    const PavscanRun handed = Pavscan(folder + "/good.mkv 3<" + folder + "/share", "pavscan_several_handed");
    EXPECT_EQ(handed.exitStatus, 0) << handed.err;
    EXPECT_EQ(handed.out, plain.out);
    EXPECT_NE(handed.out.find("codes (start, stop)"), std::string::npos) << handed.out;
}

}  // namespace
