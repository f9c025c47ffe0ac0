// pavhost's options, read through one table that also writes --help.
#pragma once

#include <string>
#include <vector>

#include "command_options.h"
#include "hook_call.h"

enum class Target { Offscreen, Screen, Stretched, FullScreen };

struct Options {
    std::string dllPath;  // empty: PavLum_DD7.dll beside the program
    Target target = Target::Offscreen;
    std::vector<HookCall> calls;  // empty: the default scenario
    bool check = false;
    std::string captureDir;  // empty: no captures
    bool json = false;
};

std::string UsageText();

// Reads the command line into `options`; Help and Version are for the caller to answer.
// Throws command_options::Misuse, its what() the problem in one line.
command_options::Request ReadCommandLine(int argc, const char *const *argv, Options &options);
