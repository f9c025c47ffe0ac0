#include "command_line.h"

#include "escaped_text.h"
#include "png_capture.h"
#include "scenario.h"

const char *UsageText()
{
    return "usage: pavhost [options]\n"
           "Loads the plug-in, calls its hooks one at a time on a DirectDraw 7 window of its own,\n"
           "and prints each call's result and which code a monitor thread saw in the band.\n"
           "\n"
           "  --dll PATH          the plug-in (default: PavLum_DD7.dll beside pavhost.exe)\n"
           "  --target offscreen  surface B is an offscreen 32-bit surface of the window's size (default)\n"
           "  --target screen     surface B is the primary surface: the band appears on the screen\n"
           "  --target stretched  surface B is offscreen, 640x360, and while a hook runs a presenter\n"
           "                      thread stretches it across the whole screen every 16 ms, as a video\n"
           "                      host does; frames that find surface B locked are skipped\n"
           "  --call \"HOOK ...\"   one call; repeat for more, made in the order given\n"
           "  --scenario FILE     calls from FILE, one a line, '#' starts a comment; no control\n"
           "                      characters but the line end (LF or CR LF)\n"
           "  --check             compare every call with the hooks' rules; exit 1 on a difference\n"
           "  --capture DIR       write PNGs of each code seen and of the picture put back into DIR,\n"
           "                      an existing folder pavhost can write into\n"
           "  --json              the timeline as JSON Lines\n"
           "  --help              this text\n"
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
           "for --target stretched it reads surface B's pixels back from the screen, one a scaled pixel.\n"
           "\n"
           "Exit status: 0 done (and the check passed), 1 a check failed or the plug-in or\n"
           "DirectDraw could not be used, 2 bad arguments.\n";
}

bool ParseCommandLine(int argc, char **argv, Options &options, std::string &error)
{
    bool callsGiven = false;
    std::vector<std::string> scenarios;   // the files named, for a message that there is nothing to check
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool takesValue = option == "--dll" || option == "--target" || option == "--call" ||
                                option == "--scenario" || option == "--capture";
        if (takesValue && i + 1 >= argc) {
            error = option + " needs a value";
            return false;
        }
        if (option == "--help") {
            options.help = true;
        } else if (option == "--check") {
            options.check = true;
        } else if (option == "--json") {
            options.json = true;
        } else if (option == "--dll") {
            options.dllPath = argv[++i];
        } else if (option == "--capture") {
            options.captureDir = argv[++i];
            if (options.captureDir.empty()) {
                error = "--capture \"\": no such folder";
                return false;
            }
        } else if (option == "--target") {
            const std::string target = argv[++i];
            if (target == "offscreen") {
                options.target = Target::Offscreen;
            } else if (target == "screen") {
                options.target = Target::Screen;
            } else if (target == "stretched") {
                options.target = Target::Stretched;
            } else {
                error = "--target takes offscreen, screen or stretched, not \"" + Escaped(target) + "\"";
                return false;
            }
        } else if (option == "--call") {
            HookCall call;
            std::string why;
            if (!ParseHookCall(argv[++i], call, why)) {
                error = "--call \"" + Escaped(argv[i]) + "\": " + why;
                return false;
            }
            options.calls.push_back(call);
            callsGiven = true;
        } else if (option == "--scenario") {
            if (!ReadScenarioFile(argv[++i], options.calls, error))
                return false;
            scenarios.push_back(argv[i]);
            callsGiven = true;
        } else {
            error = "unknown option \"" + Escaped(option) + "\"";
            return false;
        }
    }
    if (!callsGiven)
        options.calls = DefaultScenario();
    if (options.check && options.calls.empty()) {
        // Only scenario files can leave the list empty: a --call always adds one.
        std::string files;
        for (const std::string &scenario : scenarios)
            files += (files.empty() ? "" : ", ") + scenario;
        error = "nothing to check: " + std::string(scenarios.size() > 1 ? "scenarios " : "scenario ") + files +
                (scenarios.size() > 1 ? " have" : " has") + " no calls";
        return false;
    }
    // Before any hook runs: a run that cannot keep its captures is not started.
    if (!options.captureDir.empty() && !CheckCaptureFolder(options.captureDir, error))
        return false;
    return true;
}
