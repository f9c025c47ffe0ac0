// How far a long read has got, on a terminal only: "\rpavscan: 12.3 s of 60.0 s, 4.1x,
// 12 s left" (ProgressText), redrawn a few times a second and wiped before other output and
// at the end, so that nothing of it stays on the terminal, nor ever reaches a pipe or a file.
#pragma once

#include <chrono>
#include <cstdio>

class TerminalProgress {
public:
    // Shows nothing unless `shown` and `out` is a terminal. `total`: the input's length in
    // seconds, 0 where it has none (a capture).
    TerminalProgress(std::FILE *out, double total, bool shown);
    ~TerminalProgress() { Clear(); }
    TerminalProgress(const TerminalProgress &) = delete;
    TerminalProgress &operator=(const TerminalProgress &) = delete;

    void Update(double position);  // seconds into the input
    void Clear();

private:
    std::FILE *out_;
    double total_;
    bool enabled_;
    bool shown_ = false;
    int width_ = 0;
    std::chrono::steady_clock::time_point begun_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point drawn_ = begun_;  // the first line after a moment, not at once
};
