#include "pavscan_run.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

struct Finished {
    int exitStatus;
    long peakMemoryKiB;
    double seconds;
};

#ifdef _WIN32
// In UTF-16, converted by the path type, as a user's shell passes it on: the narrow
// std::system would take the UTF-8 bytes for text of the ANSI code page.
Finished Run(const std::string &command)
{
    const auto begun = std::chrono::steady_clock::now();
    const int status = _wsystem(std::filesystem::u8path(command).c_str());
    return {status, -1, std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count()};
}
#else
// wait4 gives the shell's resource use, which takes in the program it waited for.
Finished Run(const std::string &command)
{
    const auto begun = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage = {};
    const bool waited = child > 0 && wait4(child, &status, 0, &usage) == child;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    if (!waited)
        return {-1, -1, seconds};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss, seconds};
}
#endif

std::string PavscanCommand(const std::string &arguments, const std::string &name)
{
    return PAVSCAN_PROGRAM " " + arguments + " >" + name + ".out 2>" + name + ".err";
}

PavscanRun Collected(const Finished &finished, const std::string &name)
{
    return {finished.exitStatus, Contents(name + ".out"), Contents(name + ".err"), finished.peakMemoryKiB,
            finished.seconds};
}

}  // namespace

PavscanRun Pavscan(const std::string &arguments, const std::string &name, const std::string &feed)
{
    const std::string command = PavscanCommand(arguments, name);
    return Collected(Run(feed.empty() ? command : feed + " | " + command), name);
}

PavscanRun PavscanInterrupted(const std::string &arguments, const std::string &name, double seconds,
                              const std::string &feed)
{
    // A pipe named, not a shell pipeline, whose wait would wait for the feed too. The feed
    // holds none of the test's own output open, and is ended with pavscan.
    const std::string fifo = name + ".fifo";
    const std::string feeding = feed.empty()
        ? ""
        : "rm -f " + fifo + "; mkfifo " + fifo + "; (" + feed + ") >" + fifo + " 2>/dev/null </dev/null & feeder=$!; ";
    const std::string input = feed.empty() ? "" : " <" + fifo;
    const std::string ending = feed.empty() ? "" : "; status=$?; kill $feeder 2>/dev/null; exit $status";
    return Collected(Run(feeding + PavscanCommand(arguments, name) + input + " & pid=$!; sleep " +
                         std::to_string(seconds) + "; kill -INT $pid; wait $pid" + ending),
                     name);
}

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

int RunCommand(const std::string &command)
{
    return Run(command).exitStatus;
}

std::string Contents(const std::string &path, std::ios::openmode mode)
{
    std::ifstream file(std::filesystem::u8path(path), mode);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(std::filesystem::u8path(path), std::ios::binary) << bytes;
}
