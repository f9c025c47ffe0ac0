// pavscan's record of every frame (--frames, as CSV and as JSON Lines) held against the
// sightings of the same run, --expect judging the codes' order alone, and a live input's
// wall clock, on recordings that FFmpeg paints here with scripts/band_rows.sh.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "pavscan_inputs.h"
#include "pavscan_run.h"

namespace {

// `graph`, an FFmpeg filter graph, with the band painted where it calls band_rows ENABLE CODE
// and band_fill ENABLE COLOUR (scripts/band_rows.sh) through bash's $(...).
std::string Painted(const std::string &graph, const std::string &name)
{
    // The graph stands in double quotes so bash runs its $(...) calls, while the single quotes
    // inside them keep a time such as between(t,0.5,1.999) one argument. printf '%s' prints the
    // expanded graph as it is and adds no newline.
    WriteFile(name + ".sh", ". '" PAV_SOURCE_DIR "/scripts/band_rows.sh'\nprintf '%s' \"" + graph + "\"\n");
    // EXPECT and not ASSERT, since ASSERT returns without a value and so needs a void function.
    // After a failure the caller still gets whatever the .graph file holds.
    EXPECT_EQ(RunCommand("bash " + name + ".sh >" + name + ".graph"), 0) << graph;
    return Contents(name + ".graph");
}

// 4 s at 30 fps in 4:2:0: the start code for 1.5 s from 0.5 s and its red closing fill, the
// stop code for 0.5 s from 2.5 s and its fill.
const char Scenario[] = "color=c=gray:s=64x32:r=30:d=4,format=rgb24"
                        "$(band_rows 'between(t,0.5,1.999)' start)$(band_fill 'between(t,2.0,2.02)' red)"
                        "$(band_rows 'between(t,2.5,2.999)' stop)$(band_fill 'between(t,3.0,3.02)' red)";

// A recording of `graph` made by ffmpeg, lossless; its path.
std::string Recording(const std::string &graph, const std::string &name, const std::string &encoding = "-c:v ffv1")
{
    // The script, graph and recording all take their names from `name`, and -y overwrites, so
    // recordings that share a name would replace each other.
    const std::string file = name + ".mkv";
    const std::string command =
        "ffmpeg -nostdin -v error -y -f lavfi -i " + ShellQuoted(Painted(graph, name)) + " " + encoding + " " + file;
    EXPECT_EQ(RunCommand(command), 0) << command;
    return file;
}

// The JSON value of `key` in a line as it is written: a number, a quoted string or null,
// without the quotes; "?" where the line has no such key.
std::string Value(const std::string &line, const std::string &key)
{
    // The opening quote and the colon are part of the search, so "frame" is not found inside
    // "first_frame". The first match in the line is the one read.
    const std::string field = "\"" + key + "\":";
    const std::size_t at = line.find(field);
    if (at == std::string::npos)
        return "?";
    const std::size_t begin = at + field.size();
    if (line[begin] == '"')
        return line.substr(begin + 1, line.find('"', begin + 1) - begin - 1);
    // A number or null runs up to the next comma or, for the last key, the closing brace: 0.3000
    // from "time_s":0.3000,"wall_clock".
    return line.substr(begin, line.find_first_of(",}", begin) - begin);
}

// CSV cells, and the cell of the column named `name` in a row under `header`.
std::vector<std::string> Cells(const std::string &line)
{
    // Starting with one empty cell keeps empty fields: "a,,b" gives a, an empty cell and b, and a
    // trailing comma gives an empty last cell. Quotes have no special meaning here.
    std::vector<std::string> cells(1);
    for (char c : line) {
        if (c == ',')
            cells.emplace_back();
        else
            cells.back().push_back(c);
    }
    return cells;
}

std::string Cell(const std::vector<std::string> &header, const std::string &row, const std::string &name)
{
    const std::vector<std::string> cells = Cells(row);
    // Bounded by both lengths, so a row shorter than its header answers "?" for the columns it
    // lacks, which differs from a column that is there but empty.
    for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i)
        if (header[i] == name)
            return cells[i];
    return "?";
}

bool IsFrame(const std::string &line)
{
    // rfind from position 0 tests the prefix alone, so kind must be the record's first key,
    // written without spaces.
    return line.rfind("{\"kind\":\"frame\",", 0) == 0;
}

// A frame's record as both formats give it: what it shows, and its code ("" for none).
struct Shown {
    std::string shows, code;
};

bool operator==(const Shown &a, const Shown &b)
{
    return a.shows == b.shows && a.code == b.code;
}

// gtest finds this by argument-dependent lookup and prints readable frames when a comparison
// fails, so it has to stay in the namespace of Shown.
std::ostream &operator<<(std::ostream &out, const Shown &shown)
{
    return out << shown.shows << " " << shown.code;
}

TEST(PavscanFrames, EachFrameOfASightingCarriesItsCodeInBothFormats)
{
    // The 4:2:0 encoding matters for the matrix check further down, which expects frames that are
    // converted from YUV.
    const std::string video = Recording(Scenario, "pavscan_frames", "-c:v ffv1 -pix_fmt yuv420p");
    const PavscanRun json = Pavscan("--json --frames pavscan_frames_records.jsonl " + video, "pavscan_frames_json");
    ASSERT_EQ(json.exitStatus, 0) << json.err;
    const PavscanRun csv = Pavscan("--frames pavscan_frames_records.csv " + video, "pavscan_frames_csv");
    ASSERT_EQ(csv.exitStatus, 0) << csv.err;
    EXPECT_EQ(csv.out.rfind("start ", 0), 0u) << "the report as without --frames:\n" << csv.out;

    const std::vector<std::string> report = Lines(json.out);
    ASSERT_EQ(report.size(), 5u) << "start, fill, stop, fill, summary:\n" << json.out;
    // The summary is the report's last line, and its frame count is what both record files are
    // measured against.
    const long frames = std::stol(Value(report.back(), "frames"));
    const std::vector<std::string> records = Lines(Contents("pavscan_frames_records.jsonl"));
    const std::vector<std::string> rows = Lines(Contents("pavscan_frames_records.csv"));
    // These two are ASSERTs because the loop below indexes records[n] and rows[n + 1] for every n
    // below `frames`.
    ASSERT_EQ(static_cast<long>(records.size()), frames);
    ASSERT_EQ(static_cast<long>(rows.size()), frames + 1) << "a header, then a row a frame";
    const std::vector<std::string> header = Cells(rows.front());

    std::vector<Shown> fromJson, fromCsv;
    for (long n = 0; n < frames; ++n) {
        const std::string &record = records[n], &row = rows[n + 1];
        ASSERT_TRUE(IsFrame(record)) << record;
        EXPECT_EQ(Value(record, "frame"), std::to_string(n));
        EXPECT_EQ(Cell(header, row, "frame"), std::to_string(n));
        EXPECT_EQ(Value(record, "time_s"), Cell(header, row, "time_s")) << n;
        // The two formats leave the clock out differently: JSON has no such key, hence "?", while
        // CSV keeps the column and leaves its cell empty.
        EXPECT_EQ(Value(record, "wall_clock"), "?") << "a file has no wall clock: " << record;
        EXPECT_EQ(Cell(header, row, "wall_clock"), "") << row;
        // A frame without a code is null in JSON and an empty cell in CSV; both become "" so that
        // the two lists can be compared.
        fromJson.push_back({Value(record, "shows"), Value(record, "code") == "null" ? "" : Value(record, "code")});
        fromCsv.push_back({Cell(header, row, "shows"), Cell(header, row, "code")});
    }
    EXPECT_EQ(fromJson, fromCsv);
    // Stops one short of the end to leave out the summary, which is no sighting. Both frame bounds
    // are inclusive: the start code, painted from 0.5 s to 1.999 s at 30 fps, covers frames 15 to
    // 59, and its fill frame 60 alone.
    for (std::size_t i = 0; i + 1 < report.size(); ++i) {
        const std::string &sighting = report[i];
        const Shown expected = {Value(sighting, "kind"),
                                Value(sighting, "code") == "null" ? "" : Value(sighting, "code")};
        for (long n = std::stol(Value(sighting, "first_frame")); n <= std::stol(Value(sighting, "last_frame")); ++n)
            EXPECT_EQ(fromJson[n], expected) << "frame " << n << " of " << sighting;
    }
    // Frame 14 is at 14/30 = 0.467 s, the last one before the code appears at 0.5 s.
    EXPECT_EQ(fromJson[14], (Shown{"none", ""})) << "before the start code";
    EXPECT_EQ(Value(records[20], "matrix").rfind("bt", 0), 0u) << "4:2:0 is read through a matrix: " << records[20];

    // To standard output: the same records, the report among them as JSON Lines, each
    // sighting after the frame that ended it.
    const PavscanRun stream = Pavscan("--frames - " + video, "pavscan_frames_stream");
    ASSERT_EQ(stream.exitStatus, 0) << stream.err;
    std::vector<std::string> streamRecords, streamReport;
    // Overwritten at each report line, so after the loop it holds the number of frames that came
    // before the last of them, the summary.
    long framesBefore = 0;
    for (const std::string &line : Lines(stream.out)) {
        if (IsFrame(line)) {
            streamRecords.push_back(line);
            continue;
        }
        streamReport.push_back(line);
        if (line.find("\"last_frame\":") != std::string::npos) {
            // Frames count from 0, so last_frame 59 means 60 records up to it, plus the record of
            // frame 60 that ended the sighting: 61. This holds because the scenario's last fill
            // ends well before the recording does; a sighting cut off by the end of the input
            // would have one record fewer.
            EXPECT_EQ(static_cast<long>(streamRecords.size()), std::stol(Value(line, "last_frame")) + 2) << line;
        }
        framesBefore = static_cast<long>(streamRecords.size());
    }
    EXPECT_EQ(streamRecords, records);
    EXPECT_EQ(streamReport, report);
    EXPECT_EQ(framesBefore, frames) << "the summary last";
}

TEST(PavscanFrames, WritesOnlyFilesItNamesAndNeverTheInput)
{
    const std::string video = Recording(Scenario, "pavscan_frames_safe");
    const std::string original = Contents(video, std::ios::binary);
    // Clearing both names first lets ln and mkdir succeed when the test runs again in the same
    // folder.
    RunCommand("rm -rf pavscan_frames_link.csv pavscan_frames_folder.jsonl && ln -s " + video +
               " pavscan_frames_link.csv && mkdir pavscan_frames_folder.jsonl");
    const char OverTheInput[] =
        "pavscan: --frames would write over the input 'pavscan_frames_link.csv' (pavscan --help for usage)\n";
    const struct {
        const char *frames;
        bool standardInput;  // the recording read as -
        const char *error;
    } refused[] = {
        {"pavscan_frames.txt", false,
         "pavscan: --frames takes FILE.csv, FILE.jsonl or - (JSON Lines on standard output), not "
         "'pavscan_frames.txt' (pavscan --help for usage)\n"},
        {"pavscan_frames_link.csv", false, OverTheInput},
        {"pavscan_frames_link.csv", true, OverTheInput},
        {"pavscan_frames_folder.jsonl", false, "pavscan: pavscan_frames_folder.jsonl: cannot open: Is a directory\n"},
    };
    for (const auto &c : refused) {
        // Read as -, the recording has no name on pavscan's command line, so the link has to be
        // recognised as the same file that is open on standard input.
        const std::string input = c.standardInput ? "- <" + video : video;
        const PavscanRun run = Pavscan(std::string("--frames ") + c.frames + " " + input, "pavscan_frames_refused");
        EXPECT_EQ(run.exitStatus, 2) << c.frames;
        EXPECT_EQ(run.err, c.error) << c.frames;
        EXPECT_EQ(run.out, "") << c.frames;
    }
    EXPECT_EQ(Contents(video, std::ios::binary), original) << "the input as it was";

    // A file already there is emptied first, as any output file is.
    WriteFile("pavscan_frames_old.csv", std::string(1 << 20, 'x'));
    // The old file is 1 MiB of x without a newline, larger than the new records, so remains of it
    // would show up in the line count below.
    ASSERT_EQ(Pavscan("--frames pavscan_frames_old.csv " + video, "pavscan_frames_old").exitStatus, 0);
    const std::vector<std::string> rows = Lines(Contents("pavscan_frames_old.csv"));
    ASSERT_EQ(rows.size(), 121u) << "a header and 120 frames";
    EXPECT_EQ(rows.front().rfind("frame,time_s,", 0), 0u) << rows.front();
}

// The start held 3 s, twice its hold, then the stop's short hold.
TEST(PavscanFrames, ExpectWithToleranceAnyJudgesTheCodesOrderAlone)
{
    // The start is painted on frames 15 to 104, 90 frames or 3.0 s, and the stop on frames 120 to
    // 134, 15 frames or 0.5 s. With no closing fills, the codes are the only things painted.
    const std::string video = Recording("color=c=gray:s=64x32:r=30:d=5,format=rgb24"
                                        "$(band_rows 'between(t,0.5,3.499)' start)"
                                        "$(band_rows 'between(t,4.0,4.499)' stop)",
                                        "pavscan_frames_order");
    // The first two cases differ in the tolerance alone. The third states 1500 ms for a stop held
    // 0.5 s and still passes, so stated holds are ignored too, while wrong, extra and missing
    // codes still fail.
    const struct {
        const char *arguments;
        int exitStatus;
        const char *verdict;
    } cases[] = {
        {"--expect start,stop", 1, "expect failed: sighting 1: start held 3.000 s, expected 1.500 s within 0.133 s"},
        {"--expect start,stop --tolerance any", 0, "expect passed: 2 codes in order, holds not judged"},
        {"--expect start:1500,stop:1500 --tolerance any", 0, "expect passed: 2 codes in order, holds not judged"},
        {"--expect stop,start --tolerance any", 1, "expect failed: sighting 1: saw start at 0.500 s, expected stop"},
        {"--expect start --tolerance any", 1, "expect failed: expected 1 code, saw 2: extra stop at 4.000 s"},
        {"--expect start,stop,start --tolerance any", 1, "expect failed: expected 3 codes, saw 2: missing start"},
    };
    for (const auto &c : cases) {
        const PavscanRun run = Pavscan(std::string(c.arguments) + " " + video, "pavscan_frames_order");
        EXPECT_EQ(run.exitStatus, c.exitStatus) << c.arguments << ":\n" << run.out << run.err;
        EXPECT_EQ(Lines(run.out).back(), c.verdict) << c.arguments;
    }
    const PavscanRun json = Pavscan("--json --expect start,stop --tolerance any " + video, "pavscan_frames_order");
    EXPECT_NE(json.out.find(",\"expect\":{\"passed\":true}}"), std::string::npos) << json.out;
    const PavscanRun misuse = Pavscan("--expect start --tolerance some " + video, "pavscan_frames_order");
    EXPECT_EQ(misuse.exitStatus, 2);
    EXPECT_EQ(misuse.err,
              "pavscan: --tolerance takes milliseconds (0 or more) or any, not 'some' (pavscan --help for usage)\n");
}

std::chrono::system_clock::time_point Now()
{
    return std::chrono::system_clock::now();
}

// The wall clock as written, e.g. 2027-01-04T12:34:56.789Z, read back.
std::chrono::system_clock::time_point Parsed(const std::string &text)
{
    std::tm utc = {};
    int millis = 0;
    // The fraction is read as a whole number, which equals milliseconds because the text gives
    // exactly three digits: .789 becomes 789.
    std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d.%dZ", &utc.tm_year, &utc.tm_mon, &utc.tm_mday, &utc.tm_hour,
                &utc.tm_min, &utc.tm_sec, &millis);
    // std::tm counts years from 1900 and months from 0, so 2027-01 is stored as 127 and 0.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    // timegm takes the fields as UTC; mktime would shift them by the machine's time zone.
    return std::chrono::system_clock::from_time_t(timegm(&utc)) + std::chrono::milliseconds(millis);
}

// lavfi is read as a capture device; `realtime` paces its frames as a device gives them.
TEST(PavscanFrames, ALiveInputsSightingsCarryTheWallClockOfTheirFirstFrame)
{
    const std::string graph = Painted("color=c=gray:s=64x32:r=30:d=1.5,format=rgb24"
                                      "$(band_rows 'between(t,0.3,0.8)' start),realtime",
                                      "pavscan_frames_live");
    const std::regex iso("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}Z");
    // Floored because the printed clock is cut to the millisecond: a frame taken at .3458 s prints
    // as .345 and would seem to precede a start of .3456 s. `after` needs no such care, as cutting
    // only makes a time earlier.
    const auto before = std::chrono::floor<std::chrono::milliseconds>(Now());
    const PavscanRun text = Pavscan("--format lavfi " + ShellQuoted(graph), "pavscan_frames_live_text");
    const PavscanRun json = Pavscan("--frames - --format lavfi " + ShellQuoted(graph), "pavscan_frames_live_json");
    const auto after = Now();
    ASSERT_EQ(text.exitStatus, 0) << text.err;
    ASSERT_EQ(json.exitStatus, 0) << json.err;

    const std::vector<std::string> lines = Lines(text.out);
    ASSERT_EQ(lines.size(), 2u) << text.out;
    std::smatch shown;
    // The code is painted on frames 9 to 24, as between includes 0.8 s. The end is the time of the
    // frame after the last, 25/30 = 0.8333 s.
    const std::regex line("^start +start:0\\.3000 s wall clock:(\\S+) end:0\\.8333 s ");
    ASSERT_TRUE(std::regex_search(lines[0], shown, line)) << lines[0];
    EXPECT_TRUE(std::regex_match(shown[1].str(), iso)) << lines[0];
    EXPECT_TRUE(Parsed(shown[1]) >= before && Parsed(shown[1]) <= after) << lines[0];

    std::string sightingClock;
    std::vector<std::string> frameClocks;
    for (const std::string &record : Lines(json.out)) {
        const std::string clock = Value(record, "wall_clock");
        if (Value(record, "kind") == "summary") {
            EXPECT_EQ(clock, "?") << record;
            continue;
        }
        EXPECT_TRUE(std::regex_match(clock, iso)) << record;
        const std::string time = IsFrame(record) ? "time_s" : "start_s";
        // Searching for both keys in one string checks their order as well: wall_clock must
        // directly follow the stream's time.
        EXPECT_NE(record.find(",\"" + time + "\":" + Value(record, time) + ",\"wall_clock\":"), std::string::npos)
            << "beside the stream's time: " << record;
        // The one sighting expected starts at 0.3000 s. A sighting with another start sets "none",
        // which cannot equal a frame's clock below.
        if (IsFrame(record))
            frameClocks.push_back(clock);
        else
            sightingClock = record.find("\"start_s\":0.3000,\"wall_clock\":") != std::string::npos ? clock : "none";
    }
    // 1.5 s at 30 fps is 45 frames, and frame 9 is the one at 9/30 = 0.3 s.
    ASSERT_EQ(frameClocks.size(), 45u) << json.out;
    EXPECT_EQ(sightingClock, frameClocks[9]) << "the start code's first frame, at 0.3 s";
    // Neighbours may be equal, as two frames can fall within one millisecond.
    for (std::size_t n = 1; n < frameClocks.size(); ++n)
        EXPECT_LE(Parsed(frameClocks[n - 1]), Parsed(frameClocks[n])) << n;
    // The first and last must differ, since realtime spreads the frames over nearly 1.5 s; one
    // clock reading shared by the whole run would pass the loop above but not this.
    EXPECT_LT(Parsed(frameClocks.front()), Parsed(frameClocks.back())) << "taken as each frame came";
}

}  // namespace
