// One pavscan started to read one of several inputs (scan_jobs.h): this program again, its
// standard output, standard error and row caught in files in memory, its standard input
// empty, in a process group of its own, and killed should this process die first.
#pragma once

#include <csignal>
#include <string>
#include <vector>

#include <sys/types.h>

// A file in memory, unnamed, gone with its descriptor.
class MemoryFile {
public:
    MemoryFile();  // throws std::system_error
    ~MemoryFile();
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    int descriptor() const { return descriptor_; }
    std::string Contents() const;

private:
    int descriptor_;
};

struct CaughtOutput {
    std::string out, err, row;
};

class ScanProcess {
public:
    // Starts /proc/self/exe with `argv` and `environment` ("NAME=value" each), signals
    // blocked as `mask` says. Throws std::system_error where it cannot.
    ScanProcess(char *const *argv, const std::vector<std::string> &environment, const sigset_t &mask);
    ScanProcess(const ScanProcess &) = delete;
    ScanProcess &operator=(const ScanProcess &) = delete;

    pid_t pid() const { return pid_; }
    // What it wrote, once it has ended.
    CaughtOutput Caught() const;

private:
    MemoryFile out_, err_, row_;
    pid_t pid_;
};
