// Running the pavscan program from a test, and the files it reads and writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ios>
#include <string>
#include <vector>

#include "band_facts.h"

struct PavscanRun {
    int exitStatus;
    std::string out, err;
    long peakMemoryKiB;  // the largest resident set it reached; -1 where not measured
    double seconds;      // from start to exit
};

// `arguments` go through the shell as written. Output goes to files named after `name`,
// so tests running side by side keep apart. With `feed`, a shell command, its output is
// piped to pavscan's standard input.
PavscanRun Pavscan(const std::string &arguments, const std::string &name, const std::string &feed = "");

// pavscan started in the background and sent SIGINT, as Ctrl-C does, after `seconds`;
// with `feed`, reading that command's output through a named pipe.
PavscanRun PavscanInterrupted(const std::string &arguments, const std::string &name, double seconds,
                              const std::string &feed = "");

// The lines of pavscan's output, without their line ends.
std::vector<std::string> Lines(const std::string &text);

// Any command through the shell; its exit status.
int RunCommand(const std::string &command);

// Paths in UTF-8, as the tests spell them. Text mode by default, so a Windows build's
// CRLF line ends read as '\n'.
std::string Contents(const std::string &path, std::ios::openmode mode = std::ios::in);
void WriteFile(const std::string &path, const std::string &bytes);

// An RGB24 picture, as ffmpeg decodes a PNG to raw bytes.
struct RawPicture {
    std::string bytes;
    int width;

    band::Rgb At(int x, int y) const
    {
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
        return {static_cast<std::uint8_t>(bytes[at]), static_cast<std::uint8_t>(bytes[at + 1]),
                static_cast<std::uint8_t>(bytes[at + 2])};
    }
    int height() const { return static_cast<int>(bytes.size() / 3 / width); }
};
