// pavhost's options.
#pragma once

#include <string>
#include <vector>

#include "hook_call.h"

enum class Target { Offscreen, Screen, Stretched };

struct Options {
    std::string dllPath;   // empty: PavLum_DD7.dll beside the program
    Target target = Target::Offscreen;
    std::vector<HookCall> calls;   // empty: the default scenario
    bool check = false;
    std::string captureDir;        // empty: no captures
    bool json = false;
    bool help = false;
};

const char *UsageText();

// On failure returns false and says why in `error`, in one line.
bool ParseCommandLine(int argc, char **argv, Options &options, std::string &error);
