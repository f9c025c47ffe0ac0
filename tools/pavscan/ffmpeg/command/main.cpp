// pavscan: which signal codes the top 16 rows of a still image, a video or a capture
// spell, and when. Reads through FFmpeg's libraries.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

#include "command_options.h"
#include "frame_log.h"
#include "media_input.h"
#include "memory_budget.h"
#include "scan_options.h"
#include "scan_session.h"
#include "terminal_text.h"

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

// Results that did not reach their file (a full disk, a closed pipe) are no results.
int AfterWritingOut(int status)
{
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0)
        return status;
    const int error = errno;
    std::fprintf(stderr, "pavscan: cannot write the results: %s\n", std::strerror(error != 0 ? error : EIO));
    return Unreadable;
}

}  // namespace

int main(int argc, char **argv)
{
    const ParsedArguments parsed = ParseArguments(argc, argv);
    if (parsed.outcome == ParsedArguments::Help || parsed.outcome == ParsedArguments::Version) {
        const std::string text =
            parsed.outcome == ParsedArguments::Help ? UsageText() : command_options::VersionLine("pavscan") + "\n";
        std::fputs(text.c_str(), stdout);
        return AfterWritingOut(CodeFound);
    }
    if (parsed.outcome == ParsedArguments::Misuse) {
        std::fputs((parsed.problem.empty() ? UsageText() : TerminalText(parsed.problem) + "\n").c_str(), stderr);
        return Unreadable;
    }
    const ScanOptions &options = parsed.options;
    media::KeepWithinMemoryBudget();
    StopOnInterrupt();
    try {
        media::MediaInput input(options.input, options.settings);
        std::optional<FrameLog> frameLog;
        if (!options.framesPath.empty())
            frameLog.emplace(options.framesPath, options.input);
        return AfterWritingOut(RunScan(input, options, frameLog ? &*frameLog : nullptr));
    } catch (const FrameLogFailure &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return Unreadable;
    } catch (const media::InputError &error) {
        // The reason may quote arguments too: a format's name, an option's key.
        std::fprintf(stderr, "pavscan: %s: %s\n", TerminalText(options.input).c_str(),
                     TerminalText(error.what()).c_str());
        return Unreadable;
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "pavscan: %s: %s\n", TerminalText(options.input).c_str(),
                     media::OverBudgetReason().c_str());
        return Unreadable;
    }
}
