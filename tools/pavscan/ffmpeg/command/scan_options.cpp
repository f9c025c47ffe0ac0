/*
 * Turns the command line into a ParsedArguments and writes the --help text, both from one table of
 * options. Parse gives that table to command_options::ParseCommandLine, which fills a CommandLine
 * through the table's functions and AddInput; ReadsSeveral then sends it down the path for one
 * input or for several, each with checks of its own. A value that fails a check throws
 * std::invalid_argument, which ParseArguments turns, like command_options::Misuse, into a Misuse
 * outcome with a line to print. The --strip and --report paths are tested but not created, so a
 * mistake in them shows before any reading starts.
 */
#include "scan_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

#include "command_options.h"
#include "frame_log.h"
#include "input_limits.h"
#include "input_list.h"
#include "memory_budget.h"
#include "usage_text.h"

namespace {

// UsageText joins these texts with nothing between them, so each must end its own last line.
const char UsageHead[] = "usage: pavscan [OPTIONS] FILE|FOLDER...\n"
                         "       pavscan [OPTIONS] --format DEVICE INPUT\n"
                         "Reads a still image or a video (any file FFmpeg reads, or - for standard input), or\n"
                         "a capture device, and says which signal codes its top 16 rows spell.\n";

const char UsageVideo[] = "For a video: one line per sighting as it ends (the code, when it started and ended,\n"
                          "how many frames showed it, the weakest row margin among them; the plug-in's own\n"
                          "transitions in parentheses), then a summary. A capture runs until its input ends\n"
                          "or Ctrl-C, which still gives the sightings, the summary and the verdict; its\n"
                          "sightings also say the wall-clock time (UTC) their first frame arrived.\n"
                          "Where a band was read other than at the picture's own 16 top rows, a still's report\n"
                          "and each code's line say where (its top row, pixels a code row, columns, field: the\n"
                          "first clear frame's, for a run of frames), and the summary says that a device\n"
                          "reading the top rows will not see it. Where no code was read, the summary's reason\n"
                          "says why, and names a band cut off by the picture's edge even where codes were.\n";

const char UsageSeveral[] = "For several files, or a folder: each file's report whole, under \"file: NAME\", in the\n"
                            "order of the files, then a table of them all: the codes, the --expect verdict, the\n"
                            "weakest margin, where the band was read, and why nothing was read or --expect failed\n"
                            "(with --json, each file's lines and a summary naming it). --jobs files are read at\n"
                            "once, each by a pavscan of its own with an even share of the memory budget; one too\n"
                            "large for its share is read again alone at the end.\n";

// The leading newline leaves a blank line between the folder paragraph and the options.
const char UsageOptions[] = "\n"
                            "Options:\n";

const char UsageTail[] = "Exit status: 0 a code was found (and --expect matched), 1 none was found or --expect\n"
                         "found a difference, 2 bad arguments, or an input that is unreadable, truncated,\n"
                         "too large or refused, or results that could not be written (with the reason on\n"
                         "standard error); of several files, the highest of theirs.\n"
                         "The Windows build of pavscan.exe reads still images only.\n";

// The most inputs read at once.
constexpr long MaxJobs = 64;

// The usage's widest line.
constexpr std::size_t UsageWidth = 84;

// `text` broken into lines of UsageWidth at most, at its spaces.
std::string Wrapped(const std::string &text)
{
    // Words are added greedily; `line` is the one being filled and `wrapped` holds the finished
    // ones.
    std::string wrapped, line;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t space = text.find(' ', at);
        const std::string word = text.substr(at, space == std::string::npos ? std::string::npos : space - at);
        // The search goes on after the space found, or ends the loop at the last word, which has
        // none after it.
        at = space == std::string::npos ? text.size() : space + 1;
        // The 1 is the space before the word: a line of 80 characters takes a word of 3 (84) but
        // not one of 4 (85). An empty line is never broken, so a word longer than UsageWidth gets
        // a line of its own, uncut.
        if (!line.empty() && line.size() + 1 + word.size() > UsageWidth) {
            wrapped += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // The last line is still pending when the loop ends.
    return wrapped + line + "\n";
}

// The names a folder's files are read by: "... whose names end in .3gp, .avi, ...".
std::string FolderUsage()
{
    // The names come from RecordingExtensions, so that the help follows the list itself. The list
    // ends with a null pointer; looking one entry ahead therefore stays inside it and tells the
    // last name, which gets no comma.
    std::string text = "A folder stands for the files in it (not in folders below it) whose names end in";
    for (const char *const *extension = RecordingExtensions; *extension != nullptr; ++extension)
        text += std::string(" .") + *extension + (extension[1] != nullptr ? "," : "");
    return Wrapped(text + " in any case, in the order of their names; none whose name begins with a dot.");
}

}  // namespace

namespace {

// Reads `text` as a decimal number from 0 to `most`, or throws with a message naming the option.
// Callers narrow the result to int, so `most` has to fit in one.
long WholeNumber(const std::string &option, const char *text, long most)
{
    char *end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a value left from an
    // earlier call would refuse a good number.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // In order: no digits at all, something after them ("8x"), a number too large for long, then
    // the range. Leading blanks and a plus sign pass, as strtol skips them.
    if (end == text || *end != '\0' || errno != 0 || value < 0 || value > most)
        throw std::invalid_argument(option + " takes a whole number from 0 to " + std::to_string(most) + ", not '" +
                                    text + "'");
    return value;
}

// A file that can be written, checked before the input is read so that a long scan does
// not end in a picture that cannot be saved. Nothing is created here.
std::string WritablePath(const std::string &option, const char *path)
{
    if (*path == '\0')
        throw std::invalid_argument(option + " takes a file name");
    struct stat status = {};
    // A stat that fails for whatever reason counts as no file yet, and the folder is then judged
    // instead.
    const bool exists = stat(path, &status) == 0;
    if (exists && S_ISDIR(status.st_mode))
        throw std::invalid_argument(option + " cannot write '" + path + "': it is a folder");
    const char *slash = std::strrchr(path, '/');
    // The folder a new file would go in: "a.png" gives ".", "/a.png" gives "/" and "out/a.png"
    // gives "out". Without the middle case, a file in the root would give an empty name.
    const std::string folder = slash == nullptr ? "." : slash == path ? "/" : std::string(path, slash);
    // A file that exists must itself be writable; for a new one it is the folder that must be.
    if (access(exists ? path : folder.c_str(), W_OK) != 0)
        throw std::invalid_argument(option + " cannot write '" + path + "': " + std::strerror(errno));
    return path;
}

// --tolerance: milliseconds, or any.
double ToleranceNamed(const char *text)
{
    // Compared before strtod, so that infinity, which stands for holds not judged, comes from this
    // word alone.
    if (std::strcmp(text, "any") == 0)
        return AnyHold;
    char *end = nullptr;
    const double millis = std::strtod(text, &end);
    // Written as !(millis >= 0) because strtod also reads "nan", which compares false with
    // everything and would pass millis < 0. The isinf test refuses "inf" and numbers that
    // overflow, such as 1e999.
    if (end == text || *end != '\0' || !(millis >= 0) || std::isinf(millis))
        throw std::invalid_argument(std::string("--tolerance takes milliseconds (0 or more) or any, not '") + text +
                                    "'");
    // ScanOptions keeps seconds: 250 becomes 0.25.
    return millis / 1000;
}

// Splits at the first equals sign, so the value may hold more of them: "a=b=c" gives "a" and
// "b=c". An empty value is accepted, an empty key is not.
std::pair<std::string, std::string> KeyValue(const char *text)
{
    const char *equals = std::strchr(text, '=');
    if (equals == nullptr || equals == text)
        throw std::invalid_argument(std::string("--input-option takes KEY=VALUE, not '") + text + "'");
    return {std::string(text, equals), equals + 1};
}

// The name must match exactly, in lower case; anything else throws rather than falling back to
// what the input says.
band::Range RangeNamed(const std::string &name)
{
    if (name == "limited")
        return band::Range::Limited;
    if (name == "full")
        return band::Range::Full;
    throw std::invalid_argument("--range takes limited or full, not '" + name + "'");
}

// Both accepted words pass one test, and the result then tells them apart: true for exact, false
// for any.
bool ExactGeometryNamed(const std::string &name)
{
    if (name == "exact" || name == "any")
        return name == "exact";
    throw std::invalid_argument("--geometry takes exact or any, not '" + name + "'");
}

// Exact names again, as for --range; the message lists what would have been accepted.
band::Matrix MatrixNamed(const std::string &name)
{
    if (name == "bt601")
        return band::Matrix::Bt601;
    if (name == "bt709")
        return band::Matrix::Bt709;
    throw std::invalid_argument("--matrix takes bt601 or bt709, not '" + name + "'");
}

// What the command line holds: the options, and every argument that is not one.
struct CommandLine {
    ScanOptions options;
    std::vector<std::string> inputs;
};

using command_options::Option;

// One entry an option: its name, the placeholder for its value (null for a flag, whose function
// ignores the value), its help and the function that stores it. The same table drives the parsing
// and OptionsHelp, so an option added here appears in both. The functions capture nothing and
// reach the result through `line`; --input-option appends where the others assign.
const Option<CommandLine> Options[] = {
    {"--format", "NAME",
     "the input format or capture device (x11grab, v4l2, ...);\n"
     "probed from the input when not given. Without it, FILE\n"
     "is the file of that name, whatever the name holds (%d,\n"
     "pipe:, *); with it, INPUT goes to FFmpeg as it is",
     [](CommandLine &line, const char *value) { line.options.settings.format = value; }},
    {"--input-option", "KEY=VALUE",
     "an option for the input format, e.g. framerate=60 or\n"
     "video_size=1920x16; may be repeated. Only files and\n"
     "pipes are read unless protocol_whitelist=... says more",
     [](CommandLine &line, const char *value) { line.options.settings.options.push_back(KeyValue(value)); }},
    {"--allow-outside-files", nullptr,
     "let the input (an HLS, DASH or ffconcat playlist, a movie\n"
     "with references) read files outside its own folder; by\n"
     "default only that folder and below (for -, the current)",
     [](CommandLine &line, const char *) { line.options.settings.allowOutsideFiles = true; }},
    {"--threads", "N",
     "decoder threads, 0 to 64; 0, the default, picks for the\n"
     "machine; fewer where large frames would not fit in memory",
     [](CommandLine &line, const char *value) {
         line.options.settings.threads = static_cast<int>(WholeNumber("--threads", value, media::MaxThreads));
     }},
    {"--range", "limited|full", "read the levels so, whatever the input says",
     [](CommandLine &line, const char *value) { line.options.levels.range = RangeNamed(value); }},
    {"--matrix", "bt601|bt709", "read Y'CbCr through this matrix, whatever the input says",
     [](CommandLine &line, const char *value) { line.options.levels.matrix = MatrixNamed(value); }},
    {"--geometry", "exact|any",
     "exact: read only the 16 one-pixel rows at the top, as a\n"
     "device built to the letter sees them, in stills and\n"
     "videos alike; any, the default: the band also where a\n"
     "presentation moved it (stretched, below a bar, between\n"
     "bars, one field of an interlaced picture); in a video,\n"
     "searched for now and then and read on where it was found",
     [](CommandLine &line, const char *value) { line.options.exactGeometry = ExactGeometryNamed(value); }},
    {"--json", nullptr, "JSON Lines: one object per sighting, then a summary",
     [](CommandLine &line, const char *) { line.options.json = true; }},
    {"--expect", "CODES",
     "check the codes seen (transitions aside) in order, e.g.\n"
     "start,stop:500,interlace,stop:1500: start and interlace\n"
     "hold 1500 ms, a bare stop 500 or 1500 ms",
     [](CommandLine &line, const char *value) { line.options.expected = ParseExpectation(value); }},
    {"--tolerance", "MS|any",
     "how far a hold may stray beyond one frame period\n"
     "(default 100 ms); any: the codes' order alone, holds\n"
     "not judged",
     [](CommandLine &line, const char *value) { line.options.tolerance = ToleranceNamed(value); }},
    {"--jobs", "N",
     "with several inputs, how many are read at once, 0 to 64;\n"
     "0, the default, one a processor. Each read takes an even\n"
     "share of the memory budget and, unless --threads says,\n"
     "of the processors: processors / reads, rounded up",
     [](CommandLine &line, const char *value) {
         line.options.jobs = static_cast<int>(WholeNumber("--jobs", value, MaxJobs));
     }},
    {"--strip", "FILE.png",
     "a picture of the band over time: one column per frame,\n"
     "the first 100000 frames, each row 8 pixels tall in the\n"
     "colour it matched (or as measured, where none matched)",
     [](CommandLine &line, const char *value) { line.options.stripPath = WritablePath("--strip", value); }},
    {"--report", "FILE.html",
     "a page of what was seen, one HTML file: each sighting a\n"
     "bar on a time axis, --expect's codes above them with\n"
     "each difference marked, the weakest margin over time,\n"
     "where each code was read and a picture of its band",
     [](CommandLine &line, const char *value) { line.options.reportPath = WritablePath("--report", value); }},
    {"--frames", "FILE",
     "one record per frame, written as it is read: number,\n"
     "time, what it shows, weakest row margin, geometry,\n"
     "levels and matrix. FILE.csv: CSV; FILE.jsonl: JSON\n"
     "Lines, each row's colour and margin too; -: JSON Lines\n"
     "on standard output, the report among them",
     [](CommandLine &line, const char *value) {
         // The format is not kept, only the path. The call stands first so that a name it throws
         // on is not stored.
         FrameFormatOf(value);
         line.options.framesPath = value;
     }},
};

// Whether `output` names the file `input` names, or will be it; an input "-" is standard input.
bool SameFile(const std::string &input, const std::string &output)
{
    // Equal names count even where no such file exists yet, as when --strip and --report both name
    // a new one; the comparison below needs files that exist.
    if (input == output)
        return input != "-";
    struct stat in = {}, out = {};
    // Standard input has no name to look up, so its descriptor is asked: "pavscan --strip a.png -
    // < a.png" is caught this way.
    const bool opened = input == "-" ? fstat(STDIN_FILENO, &in) == 0 : stat(input.c_str(), &in) == 0;
    // Device and inode together identify a file, so another spelling ("./a.png") or a link to it
    // is recognised. Where either cannot be looked up, as with a device's name or an output not
    // made yet, the answer is false.
    return opened && stat(output.c_str(), &out) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

// Results are written over the file they name, never over what was read, nor over each other.
void RefuseWritingOverTheInput(const ScanOptions &options)
{
    // The paths are references into `options`, not copies. options.input must be set before the
    // call.
    const struct {
        const char *option;
        const std::string &path;
    } outputs[] = {{"--strip", options.stripPath}, {"--report", options.reportPath}};
    for (const auto &output : outputs)
        if (!output.path.empty() && SameFile(options.input, output.path))
            throw std::invalid_argument(std::string(output.option) + " would write over the input '" + output.path +
                                        "'");
    // An empty reportPath needs no test of its own: stat fails on an empty name, so SameFile says
    // false.
    if (!options.stripPath.empty() && SameFile(options.stripPath, options.reportPath))
        throw std::invalid_argument("--strip and --report name the same file '" + options.reportPath + "'");
}

// Takes the arguments that are not options, in the order given; a name given twice is kept twice.
void AddInput(CommandLine &line, const char *argument)
{
    line.inputs.push_back(argument);
}

// Several inputs, or a folder of them; with --format, a name is FFmpeg's to read, and no folder.
bool ReadsSeveral(const CommandLine &line)
{
    // front() needs at least one input, which Parse has checked.
    const std::string &first = line.inputs.front();
    // Two names are several whatever they are, even "-" or with --format; CheckSeveral refuses
    // those. A single folder also counts as several, however few files it holds.
    return line.inputs.size() > 1 || (line.options.settings.format.empty() && first != "-" && IsFolder(first));
}

// What names one input's place or output cannot serve several.
void CheckSeveral(const CommandLine &line)
{
    // A read started for one of several has /dev/null as its standard input, so "-" would have
    // nothing to read there.
    for (const std::string &input : line.inputs)
        if (input == "-")
            throw std::invalid_argument("- (standard input) can only be the one input");
    // With --format set, ReadsSeveral does not look for a folder, so this is reached with two or
    // more inputs.
    if (!line.options.settings.format.empty())
        throw std::invalid_argument("--format reads one input (a device, a URL, a graph); several inputs, or a "
                                    "folder, are files, read without it");
    // `what` completes the message: "--strip draws one input's band: give it one FILE, not several
    // or a folder". The first option set, in this order, is the one reported.
    const struct {
        const char *option, *what;
        const std::string &path;
    } outputs[] = {{"--strip", "draws one input's band", line.options.stripPath},
                   {"--frames", "records one input's frames", line.options.framesPath},
                   {"--report", "draws one input's timeline", line.options.reportPath}};
    for (const auto &output : outputs)
        if (!output.path.empty())
            throw std::invalid_argument(std::string(output.option) + " " + output.what +
                                        ": give it one FILE, not several or a folder");
}

// Throws command_options::Misuse, or std::invalid_argument from a value's own check.
ParsedArguments Parse(int argc, const char *const *argv)
{
    CommandLine line;
    switch (command_options::ParseCommandLine(Options, argc, argv, line, AddInput)) {
    case command_options::Request::Help:
        // Help and version return before the inputs are counted, so neither needs a FILE.
        return {ParsedArguments::Help, {}, "", {}};
    case command_options::Request::Version:
        return {ParsedArguments::Version, {}, "", {}};
    case command_options::Request::Run:
        break;
    }
    // The empty problem asks for the usage instead of an error line. This test also has to come
    // before ReadsSeveral, which looks at the first input.
    if (line.inputs.empty())
        return {ParsedArguments::Misuse, {}, "", {}};
    if (!ReadsSeveral(line)) {
        // Set first, because the check on the next line compares the outputs with options.input.
        line.options.input = line.inputs.front();
        RefuseWritingOverTheInput(line.options);
        // One stream on standard output: the sightings and the summary among the frames, all JSON Lines.
        if (line.options.framesPath == "-")
            line.options.json = true;
        return {ParsedArguments::Run, line.options, "", {}};
    }
    CheckSeveral(line);
    // Here options.input stays empty and the names travel in `inputs`, with folders still as
    // given.
    return {ParsedArguments::RunSeveral, line.options, "", line.inputs};
}

}  // namespace

// Misuse of the command line comes back as an outcome, not an exception; exceptions of other kinds
// pass through to the caller.
ParsedArguments ParseArguments(int argc, const char *const *argv)
{
    try {
        return Parse(argc, argv);
    } catch (const command_options::Misuse &problem) {
        return {ParsedArguments::Misuse, {}, command_options::MisuseLine("pavscan", problem.what()), {}};
    } catch (const std::invalid_argument &problem) {
        return {ParsedArguments::Misuse, {}, command_options::MisuseLine("pavscan", problem.what()), {}};
    }
}

std::string UsageText()
{
    // The figures are worked out from MemoryBudget, the constant itself, so the help changes with
    // it.
    const std::string limits =
        PixelLimitUsage(", and frames of more than " +
                        pavscan::Mebibytes(pavscan::MaxFrameBytesWithin(pavscan::MemoryBudget)) + ",") +
        "; pavscan uses at most " + pavscan::Gibibytes(pavscan::MemoryBudget) +
        " of memory, whatever the\ninput claims.\n";
    // Two character arrays cannot be added, so StillReportUsage is made a std::string for the
    // first + to work; the rest then append to a string.
    return UsageHead + std::string(StillReportUsage) + UsageVideo + UsageSeveral + FolderUsage() + UsageOptions +
        command_options::OptionsHelp(Options) + "\n" + limits + UsageTail;
}
