// One pavscan started to read one of several inputs (scan_jobs.h): this program again, its
// standard output, standard error and row caught in files in memory (the row in the file
// that handed it its share, scan_share.h), its standard input empty, in a process group of
// its own, and killed should this process die first.
#pragma once

#include <csignal>
#include <string>

#include <sys/types.h>

#include "scan_share.h"

// A file in memory, unnamed, gone with its descriptor.
class MemoryFile {
public:
    explicit MemoryFile(const char *name = "pavscan");  // throws std::system_error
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
    // Starts /proc/self/exe with `argv`, this process's environment and `share`, signals
    // blocked as `mask` says. Throws std::system_error where it cannot.
    ScanProcess(char *const *argv, const ScanShare &share, const sigset_t &mask);
    ScanProcess(const ScanProcess &) = delete;
    ScanProcess &operator=(const ScanProcess &) = delete;

    pid_t pid() const { return pid_; }
    // What it wrote, once it has ended.
    CaughtOutput Caught() const;

private:
    MemoryFile out_, err_, shareAndRow_;
    pid_t pid_;
};
