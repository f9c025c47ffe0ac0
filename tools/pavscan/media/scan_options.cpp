/*
 * Turns the command line into a ScanOptions, or into the reason it cannot be used. ParseArguments
 * answers a lone --help or -h itself and hands anything else to Parse, which walks the arguments
 * once and gives values that need checking to small helpers. A helper reports a bad value by
 * throwing, so the first one found ends the parsing, and ParseArguments turns the exception into a
 * Misuse result. A wrong number of inputs has an exception type of its own, because it comes back
 * with an empty problem instead of a message.
 */
#include "scan_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

#include "memory_budget.h"

// Printed whole, to standard output for --help and to standard error when the number of inputs is
// wrong. The limits and defaults in it, such as 0 to 64 threads or 100 ms, are typed in by hand,
// so a change to the constants behind them needs a change here too.
const char UsageText[] =
    "usage: pavscan [OPTIONS] FILE\n"
    "       pavscan [OPTIONS] --format DEVICE INPUT\n"
    "Reads a still image or a video (any file FFmpeg reads, or - for standard input), or\n"
    "a capture device, and says which signal codes its top 16 rows spell.\n"
    "For a still image: the code, and each row's measured colour, the palette colour it\n"
    "matched, the margin to the next-nearest colour (1 clear, 0 ambiguous) and whether\n"
    "the row is one colour.\n"
    "For a video: one line per sighting as it ends (the code, when it started and ended,\n"
    "how many frames showed it, the weakest row margin among them; the plug-in's own\n"
    "transitions in parentheses), then a summary. A capture runs until its input ends\n"
    "or Ctrl-C, which still gives the sightings, the summary and the verdict.\n"
    "Where a band was read other than at the picture's own 16 top rows, a still's report\n"
    "and each code's line say where (its top row, pixels a code row, columns, field: the\n"
    "first clear frame's, for a run of frames), and the summary says that a device\n"
    "reading the top rows will not see it.\n"
    "\n"
    "Options:\n"
    "  --format NAME             the input format or capture device (x11grab, v4l2, ...);\n"
    "                            probed from the input when not given. Without it, FILE\n"
    "                            is the file of that name, whatever the name holds (%d,\n"
    "                            pipe:, *); with it, INPUT goes to FFmpeg as it is\n"
    "  --input-option KEY=VALUE  an option for the input format, e.g. framerate=60 or\n"
    "                            video_size=1920x16; may be repeated. Only files and\n"
    "                            pipes are read unless protocol_whitelist=... says more\n"
    "  --allow-outside-files     let the input (an HLS, DASH or ffconcat playlist, a movie\n"
    "                            with references) read files outside its own folder; by\n"
    "                            default only that folder and below (for -, the current)\n"
    "  --threads N               decoder threads, 0 to 64; 0, the default, picks for the\n"
    "                            machine; fewer where large frames would not fit in memory\n"
    "  --range limited|full      read the levels so, whatever the input says\n"
    "  --matrix bt601|bt709      read Y'CbCr through this matrix, whatever the input says\n"
    "  --geometry exact|any      exact: read only the 16 one-pixel rows at the top, as a\n"
    "                            device built to the letter sees them, in stills and\n"
    "                            videos alike; any, the default: the band also where a\n"
    "                            presentation moved it (stretched, below a bar, between\n"
    "                            bars, one field of an interlaced picture); in a video,\n"
    "                            searched for now and then and read on where it was found\n"
    "  --json                    JSON Lines: one object per sighting, then a summary\n"
    "  --expect CODES            check the codes seen (transitions aside) in order, e.g.\n"
    "                            start,stop:500,interlace,stop:1500: start and interlace\n"
    "                            hold 1500 ms, a bare stop 500 or 1500 ms\n"
    "  --tolerance MS            how far a hold may stray beyond one frame period\n"
    "                            (default 100 ms)\n"
    "  --strip FILE.png          a picture of the band over time: one column per frame,\n"
    "                            the first 100000 frames, each row 8 pixels tall in the\n"
    "                            colour it matched (or as measured, where none matched)\n"
    "  --help                    this text\n"
    "\n"
    "Pictures of more than 100 million pixels, and frames of more than 448 MiB, are\n"
    "refused before they are decoded; pavscan uses at most 1 GiB of memory, whatever the\n"
    "input claims.\n"
    "Exit status: 0 a code was found (and --expect matched), 1 none was found or --expect\n"
    "found a difference, 2 bad arguments, or an input that is unreadable, truncated,\n"
    "too large or refused, or results that could not be written (with the reason on\n"
    "standard error).\n"
    "The Windows build of pavscan.exe reads still images only.\n";

namespace {

// Reads all of the text as a decimal number from 0 to `most`, or throws naming the option. The
// upper bound also lets the caller narrow the result: --threads casts it to int.
long WholeNumber(const std::string &option, const char *text, long most)
{
    char *end = nullptr;
    // strtol sets errno when a number overflows but does not clear it on success, so a value left
    // by an earlier call would otherwise be taken for an overflow.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // In order: no digits at all (an empty text or 'abc'), something left after the number ('8x'),
    // a number too large for long, and a number outside the range.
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
    // A path that does not exist yet is fine: the question then becomes whether its folder can be
    // written.
    const bool exists = stat(path, &status) == 0;
    // Folders are turned down separately, because a writable folder would pass the access check
    // below.
    if (exists && S_ISDIR(status.st_mode))
        throw std::invalid_argument(option + " cannot write '" + path + "': it is a folder");
    const char *slash = std::strrchr(path, '/');
    // The folder that would hold the file: 'strip.png' gives '.', '/strip.png' gives '/', and
    // 'out/strip.png' gives 'out'. The root needs its own case, as the text before its slash is
    // empty.
    const std::string folder = slash == nullptr ? "." : slash == path ? "/" : std::string(path, slash);
    // An existing file must itself be writable; for a new one, the folder must be, since that is
    // where the file would be created.
    if (access(exists ? path : folder.c_str(), W_OK) != 0)
        throw std::invalid_argument(option + " cannot write '" + path + "': " + std::strerror(errno));
    return path;
}

double Number(const std::string &option, const char *text)
{
    char *end = nullptr;
    const double value = std::strtod(text, &end);
    // Written as !(value >= 0) and not as value < 0 so that 'nan', which strtod accepts, is
    // refused too: comparisons with it are false.
    if (end == text || *end != '\0' || !(value >= 0))
        throw std::invalid_argument(option + " takes a number of 0 or more, not '" + text + "'");
    return value;
}

std::pair<std::string, std::string> KeyValue(const char *text)
{
    // Splits at the first equals sign, so a value may hold more of them: 'a=b=c' gives key 'a' and
    // value 'b=c'. An empty key is refused, an empty value is kept.
    const char *equals = std::strchr(text, '=');
    if (equals == nullptr || equals == text)
        throw std::invalid_argument(std::string("--input-option takes KEY=VALUE, not '") + text + "'");
    return {std::string(text, equals), equals + 1};
}

band::Range RangeNamed(const std::string &name)
{
    if (name == "limited")
        return band::Range::Limited;
    if (name == "full")
        return band::Range::Full;
    throw std::invalid_argument("--range takes limited or full, not '" + name + "'");
}

bool ExactGeometryNamed(const std::string &name)
{
    // Both names are accepted here and the comparison then picks the answer: true for exact, false
    // for any.
    if (name == "exact" || name == "any")
        return name == "exact";
    throw std::invalid_argument("--geometry takes exact or any, not '" + name + "'");
}

band::Matrix MatrixNamed(const std::string &name)
{
    if (name == "bt601")
        return band::Matrix::Bt601;
    if (name == "bt709")
        return band::Matrix::Bt709;
    throw std::invalid_argument("--matrix takes bt601 or bt709, not '" + name + "'");
}

// Throws std::invalid_argument for a bad option, std::length_error for a wrong count of
// inputs.
ScanOptions Parse(int argc, const char *const *argv)
{
    ScanOptions options;
    std::vector<std::string> inputs;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // The rfind call, held to position 0, asks whether the argument begins with two dashes.
        // Whatever does not is an input, including a lone '-' for standard input and a name such
        // as '-x'. After a bare '--' even names that begin with two dashes are inputs.
        if (optionsEnded || argument == "-" || argument.rfind("--", 0) != 0) {
            inputs.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--json") {
            options.json = true;
            continue;
        }
        if (argument == "--allow-outside-files") {
            options.settings.allowOutsideFiles = true;
            continue;
        }
        // ParseArguments has already dealt with --help as the sole argument, so here it came with
        // others.
        if (argument == "--help")
            throw std::invalid_argument("--help stands alone");
        // The options without a value have been handled above, so whatever is left needs one. The
        // name has not been looked up yet, which is why the message allows for both mistakes.
        if (i + 1 >= argc)
            throw std::invalid_argument(argument + " needs a value, or is not an option");
        // Moves the loop past the value, which is taken as it stands even if it begins with two
        // dashes.
        const char *value = argv[++i];
        // An option given twice keeps its last value, except --input-option, which adds to a list
        // in the order given. The tolerance is typed in milliseconds and stored in seconds: 250
        // becomes 0.25.
        if (argument == "--format")
            options.settings.format = value;
        else if (argument == "--input-option")
            options.settings.options.push_back(KeyValue(value));
        else if (argument == "--threads")
            options.settings.threads = static_cast<int>(WholeNumber(argument, value, media::MaxThreads));
        else if (argument == "--range")
            options.levels.range = RangeNamed(value);
        else if (argument == "--matrix")
            options.levels.matrix = MatrixNamed(value);
        else if (argument == "--expect")
            options.expected = ParseExpectation(value);
        else if (argument == "--tolerance")
            options.tolerance = Number(argument, value) / 1000;
        else if (argument == "--strip")
            options.stripPath = WritablePath(argument, value);
        else if (argument == "--geometry")
            options.exactGeometry = ExactGeometryNamed(value);
        else
            throw std::invalid_argument("no option " + argument);
    }
    // Checked after the loop, so a bad option is reported ahead of a missing or surplus input.
    if (inputs.size() != 1)
        throw std::length_error("one input");
    options.input = inputs.front();
    return options;
}

}  // namespace

ParsedArguments ParseArguments(int argc, const char *const *argv)
{
    // Help is answered before Parse runs, as it needs no input. The program name counts in argc,
    // so 2 means exactly one argument.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return {ParsedArguments::Help, {}, ""};
    try {
        return {ParsedArguments::Run, Parse(argc, argv), ""};
    } catch (const std::invalid_argument &problem) {
        // Only the message of the exception is kept, with the program's name put before it; the
        // options stay at their defaults and are not to be used.
        return {ParsedArguments::Misuse, {}, std::string("pavscan: ") + problem.what() + " (pavscan --help says more)"};
    } catch (const std::length_error &) {
        // The empty problem is a signal: main prints the whole usage text in its place.
        return {ParsedArguments::Misuse, {}, ""};
    }
}
