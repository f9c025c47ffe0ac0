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
#include "scan_jobs.h"
#include "scan_options.h"
#include "scan_session.h"
#include "scan_share.h"
#include "terminal_text.h"

namespace {

// The first Ctrl-C ends the input cleanly; a second one ends pavscan at once. A pavscan
// reading one of several inputs starts with Ctrl-C held back, so that one that came before
// this is in place ends its input as any other does.
void StopOnInterrupt()
{
    struct sigaction action = {};
    action.sa_handler = [](int) { media::RequestStop(); };
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_UNBLOCK, &interrupt, nullptr);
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

// An input that could not be read at all: the reason on standard error and, one of several,
// in its summary and row.
int Unread(const ScanOptions &options, const std::string &reason, bool overBudget)
{
    std::fprintf(stderr, "pavscan: %s: %s\n", TerminalText(options.input).c_str(), TerminalText(reason).c_str());
    if (options.oneOfSeveral) {
        const ScanSummary summary = NotReadSummary(options.input, reason);
        if (options.json)
            TimelinePrinter(stdout, true).Summary(summary);
        HandOnRow(RowOf(summary, overBudget));
    }
    return Unreadable;
}

int ScanOne(const ScanOptions &options)
{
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
        return Unread(options, error.what(), error.failure() == pavscan::Failure::TooLarge);
    } catch (const std::bad_alloc &) {
        return Unread(options, media::OverBudgetReason(), true);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    ParsedArguments parsed = ParseArguments(argc, argv);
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
    ScanOptions &options = parsed.options;
    if (const std::optional<ScanShare> share = HandedShare()) {
        // One of several inputs, for the pavscan that reads them all.
        options.input = share->input;
        options.oneOfSeveral = true;
        if (options.settings.threads == 0)
            options.settings.threads = share->threads;
        media::LimitMemoryBudget(share->memory);
        return ScanOne(options);
    }
    if (parsed.outcome == ParsedArguments::RunSeveral)
        return AfterWritingOut(ScanSeveral(parsed.inputs, options, argv));
    return ScanOne(options);
}
