// How far a long read has got, on a terminal only: "\rpavscan: 12.3 s, 4.1x", redrawn a
// few times a second and wiped before other output and at the end.
#pragma once

#include <chrono>
#include <cstdio>

class TerminalProgress {
public:
    // Shows nothing unless `out` is a terminal.
    explicit TerminalProgress(std::FILE *out);
    ~TerminalProgress() { Clear(); }
    TerminalProgress(const TerminalProgress &) = delete;
    TerminalProgress &operator=(const TerminalProgress &) = delete;

    void Update(double position);  // seconds into the input
    void Clear();

private:
    std::FILE *out_;
    bool enabled_;
    bool shown_ = false;
    int width_ = 0;
    std::chrono::steady_clock::time_point begun_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point drawn_ = begun_;  // the first line after a moment, not at once
};
