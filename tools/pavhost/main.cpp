// pavhost: calls the plug-in's hooks on a DirectDraw 7 window of its own and shows
// what each call returned and which code appeared in the band.
#include <cstdio>

#include "command_line.h"
#include "scenario_runner.h"

int main(int argc, char **argv)
{
    Options options;
    std::string error;
    if (!ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "pavhost: %s (pavhost --help for usage)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    return RunScenario(options);
}
