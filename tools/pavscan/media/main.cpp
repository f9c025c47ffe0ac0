// pavscan: which signal codes the top 16 rows of a still image, a video or a capture
// spell, and when. Reads through FFmpeg's libraries.
#include <csignal>
#include <cstdio>

#include "media/media_input.h"
#include "media/scan_options.h"
#include "media/scan_session.h"

namespace {

// The first Ctrl-C ends the input cleanly; a second one ends pavscan at once.
void StopOnInterrupt()
{
    struct sigaction action = {};
    action.sa_handler = [](int) { media::RequestStop(); };
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int main(int argc, char **argv)
{
    const ParsedArguments parsed = ParseArguments(argc, argv);
    if (parsed.outcome == ParsedArguments::Help) {
        std::fputs(UsageText, stdout);
        return CodeFound;
    }
    if (parsed.outcome == ParsedArguments::Misuse) {
        std::fputs(parsed.problem.empty() ? UsageText : (parsed.problem + "\n").c_str(), stderr);
        return Unreadable;
    }
    const ScanOptions &options = parsed.options;
    StopOnInterrupt();
    try {
        media::MediaInput input(options.input, options.settings);
        return RunScan(input, options);
    } catch (const media::InputError &error) {
        std::fprintf(stderr, "pavscan: %s: %s\n", options.input.c_str(), error.what());
        return Unreadable;
    }
}
