// peak_memory: runs a program and reports how it ended, its peak resident memory and its
// wall time. It kills the program once its resident memory passes a cap or its time a
// limit, so that a runaway input cannot take the machine down.
//
//   peak_memory CAP_MIB SECONDS REPORT_FILE PROGRAM [ARGUMENTS...]
//
// REPORT_FILE gets one line: how the program ended (its exit status, a signal's name,
// "capped" or "timeout"), its peak in MiB and its wall time in seconds. The cap is on
// resident memory, not on address space: decoder threads reserve far more address space
// than they touch, and a limit on that would fail them for a reason of its own.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Fresh pages come at a few GiB a second: a run overshoots the cap by some tens of MiB.
constexpr auto PollInterval = std::chrono::milliseconds(2);
constexpr long long MiB = 1 << 20;

using Clock = std::chrono::steady_clock;

// A live process's resident bytes; 0 once it has ended.
long long ResidentBytes(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/statm";
    std::FILE *statm = std::fopen(path.c_str(), "r");
    if (statm == nullptr)
        return 0;
    long long pages = 0, resident = 0;
    const int read = std::fscanf(statm, "%lld %lld", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? resident * sysconf(_SC_PAGESIZE) : 0;
}

long long PositiveNumber(const char *text)
{
    char *end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && value > 0 ? value : 0;
}

std::string Ending(int status, const char *killedFor)
{
    if (killedFor != nullptr)
        return killedFor;
    if (WIFEXITED(status))
        return std::to_string(WEXITSTATUS(status));
    const char *name = sigabbrev_np(WTERMSIG(status));
    return name != nullptr ? std::string("SIG") + name : "signal" + std::to_string(WTERMSIG(status));
}

}  // namespace

int main(int argc, char **argv)
{
    const long long capMib = argc >= 5 ? PositiveNumber(argv[1]) : 0;
    const long long limitSeconds = argc >= 5 ? PositiveNumber(argv[2]) : 0;
    if (capMib == 0 || limitSeconds == 0) {
        std::fputs("usage: peak_memory CAP_MIB SECONDS REPORT_FILE PROGRAM [ARGUMENTS...]\n", stderr);
        return 2;
    }
    const Clock::time_point started = Clock::now(), deadline = started + std::chrono::seconds(limitSeconds);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("peak_memory: fork");
        return 2;
    }
    if (child == 0) {
        execvp(argv[4], argv + 4);
        std::fprintf(stderr, "peak_memory: %s: %s\n", argv[4], std::strerror(errno));
        _exit(127);
    }

    int status = 0;
    rusage usage = {};
    const char *killedFor = nullptr;
    for (;;) {
        const pid_t ended = wait4(child, &status, WNOHANG, &usage);
        if (ended == child)
            break;
        if (ended < 0 && errno != EINTR) {
            std::perror("peak_memory: wait4");
            return 2;
        }
        if (killedFor == nullptr && ResidentBytes(child) > capMib * MiB)
            killedFor = "capped";
        else if (killedFor == nullptr && Clock::now() > deadline)
            killedFor = "timeout";
        if (killedFor != nullptr)
            kill(child, SIGKILL);
        std::this_thread::sleep_for(PollInterval);
    }
    const std::chrono::duration<double> took = Clock::now() - started;

    std::FILE *report = std::fopen(argv[3], "w");
    if (report == nullptr) {
        std::perror("peak_memory: report");
        return 2;
    }
    // ru_maxrss is in KiB on Linux.
    std::fprintf(report, "%s %.1f %.2f\n", Ending(status, killedFor).c_str(),
                 static_cast<double>(usage.ru_maxrss) / 1024, took.count());
    return std::fclose(report) == 0 ? 0 : 2;
}
