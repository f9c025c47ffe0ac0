/*
 * Turns pavhost's arguments into Options and writes the text of --help, both from one table. The
 * shared parser finds each argument in the table and calls that entry's function, which stores the
 * value in a CommandLine or throws Misuse. Checks that need the whole line come after the parse:
 * the default calls, a check with no calls, the capture folder. The caller's Options are assigned
 * last, so a refused line leaves them as they were.
 */
#include "command_line.h"

#include "escaped_text.h"
#include "png_capture.h"
#include "scenario.h"

namespace {

using command_options::Misuse;

// The options as read, and what the checks after them need to know.
struct CommandLine {
    Options options;
    // Set by --call and by --scenario, even for a file that holds no calls. An empty call list
    // alone could not tell that case from a command line that named no calls, which gets the
    // default scenario.
    bool callsGiven = false;
    std::vector<std::string> scenarios;  // the files named, for a message that there is nothing to check
};

// The kinds are matched whole and by case; when --target is repeated, the last one counts.
void TakeTarget(CommandLine &line, const char *value)
{
    const std::string target = value;
    if (target == "offscreen")
        line.options.target = Target::Offscreen;
    else if (target == "screen")
        line.options.target = Target::Screen;
    else if (target == "stretched")
        line.options.target = Target::Stretched;
    else if (target == "fullscreen")
        line.options.target = Target::FullScreen;
    else
        throw Misuse("--target takes offscreen, screen, stretched or fullscreen, not \"" + Escaped(target) + "\"");
}

void TakeCall(CommandLine &line, const char *value)
{
    HookCall call;
    std::string why;
    // The parser's reason goes into the message beside the argument, which is escaped so that odd
    // bytes in it cannot break the line.
    if (!ParseHookCall(value, call, why))
        throw Misuse("--call \"" + Escaped(value) + "\": " + why);
    line.options.calls.push_back(call);
    line.callsGiven = true;
}

void TakeScenario(CommandLine &line, const char *value)
{
    std::string error;
    if (!ReadScenarioFile(value, line.options.calls, error))
        throw Misuse(error);
    // Reached only when the file was read, so the list names no file that failed.
    line.scenarios.push_back(value);
    line.callsGiven = true;
}

void TakeCaptureFolder(CommandLine &line, const char *value)
{
    line.options.captureDir = value;
    // Refused here because an empty captureDir later means that no captures were asked for: the
    // folder check would be skipped and the option silently dropped.
    if (line.options.captureDir.empty())
        throw Misuse("--capture \"\": no such folder");
}

// The order here is the order in --help. An entry with nullptr for its value name is a switch: the
// parser passes it nullptr and leaves the next argument alone, so its function must not read the
// value. Since no operand function is passed with this table, an argument that matches no entry is
// a misuse.
const command_options::Option<CommandLine> OptionTable[] = {
    {"--dll", "PATH", "the plug-in (default: PavLum_DD7.dll beside pavhost.exe)",
     [](CommandLine &line, const char *value) { line.options.dllPath = value; }},
    {"--target", "KIND",
     "what surface B is:\n"
     "offscreen  an offscreen 32-bit surface of the window's size (default)\n"
     "screen     the primary surface: the band appears on the screen\n"
     "stretched  offscreen, 640x360, and while a hook runs a presenter\n"
     "           thread stretches it across the whole screen every 16 ms,\n"
     "           as a video host does; frames that find surface B locked\n"
     "           are skipped\n"
     "fullscreen as stretched, in DirectDraw's exclusive full-screen mode\n"
     "           at the desktop's own display mode: each frame is stretched\n"
     "           into the back buffer and flipped, as a full-screen video\n"
     "           host does",
     TakeTarget},
    {"--call", "\"HOOK ...\"", "one call; repeat for more, made in the order given", TakeCall},
    {"--scenario", "FILE",
     "calls from FILE, one a line, '#' starts a comment; no control\n"
     "characters but the line end (LF or CR LF)",
     TakeScenario},
    {"--check", nullptr,
     "compare every call with the hooks' rules, and the host's surfaces\n"
     "and display mode after it with before; exit 1 on a difference",
     [](CommandLine &line, const char *) { line.options.check = true; }},
    {"--capture", "DIR",
     "write PNGs of each code seen and of the picture put back into\n"
     "DIR, an existing folder pavhost can write into",
     TakeCaptureFolder},
    {"--json", nullptr, "the timeline as JSON Lines (docs/json.md)",
     [](CommandLine &line, const char *) { line.options.json = true; }},
};

// Only scenario files can leave the list empty: a --call always adds one.
std::string NothingToCheck(const std::vector<std::string> &scenarios)
{
    // For a.txt and b.txt: "nothing to check: scenarios a.txt, b.txt have no calls"; for one file,
    // "scenario a.txt has no calls".
    std::string files;
    for (const std::string &scenario : scenarios)
        files += (files.empty() ? "" : ", ") + scenario;
    const bool several = scenarios.size() > 1;
    return "nothing to check: " + std::string(several ? "scenarios " : "scenario ") + files +
        (several ? " have" : " has") + " no calls";
}

}  // namespace

// Only the options part follows the table. The hooks, the default calls and the exit statuses are
// written out by hand, so a change to any of them must be made here too.
std::string UsageText()
{
    return "usage: pavhost [options]\n"
           "Loads the plug-in, calls its hooks one at a time on a DirectDraw 7 window of its own,\n"
           "and prints each call's result and which code a monitor thread saw in the band.\n"
           "\n" +
        command_options::OptionsHelp(OptionTable) +
        "\n"
        "Calls: HOOK with or without the Pav_DD7 prefix, numbers decimal or 0x hex.\n"
        "  PostInitialize, PostInitializeEx, PreDeinitialize, PreStart, PostStart, PostQueue,\n"
        "  PreDisplay, PostDisplay, PrePause, PostPause, Configure:\n"
        "                      SLOT [HOST1 [HOST3]]; surfaces A and B are pavhost's\n"
        "  PreQueue            [HOST1 .. HOST7]; the 8th argument points at a value of pavhost's\n"
        "  InterlaceStart, InterlaceStop: OPTION [HOST]\n"
        "  InterlaceReversed   [HOST1 [HOST2 [HOST3]]]\n"
        "  PreDisplayRect      no values\n"
        "Without --call or --scenario: slot 0 through PostInitialize, PreStart, PostStart,\n"
        "3 x (PreQueue, PostQueue, PreDisplay, PostDisplay), PrePause, PostPause, PostStart,\n"
        "PreDeinitialize; then InterlaceStart 0 and InterlaceStop 0.\n"
        "The monitor reads surface B, or the screen for --target screen and the interlace hooks;\n"
        "for --target stretched and fullscreen it reads surface B's pixels back from the screen,\n"
        "one a scaled pixel.\n"
        "\n"
        "Exit status: 0 done (and the check passed), 1 a check failed or the plug-in or\n"
        "DirectDraw could not be used, 2 bad arguments.\n";
}

command_options::Request ReadCommandLine(int argc, const char *const *argv, Options &options)
{
    CommandLine line;
    const command_options::Request request = command_options::ParseCommandLine(OptionTable, argc, argv, line);
    // --help and --version end here, before the default calls are filled in and with the caller's
    // options untouched.
    if (request != command_options::Request::Run)
        return request;
    // Tests the flag and not the list, so a scenario file without calls does not bring in the
    // default ones.
    if (!line.callsGiven)
        line.options.calls = DefaultScenario();
    // With no calls there would be nothing to compare, and a pass would mean nothing. Without
    // --check an empty list is let through.
    if (line.options.check && line.options.calls.empty())
        throw Misuse(NothingToCheck(line.scenarios));
    // Before any hook runs: a run that cannot keep its captures is not started.
    std::string error;
    if (!line.options.captureDir.empty() && !CheckCaptureFolder(line.options.captureDir, error))
        throw Misuse(error);
    options = line.options;
    return request;
}
