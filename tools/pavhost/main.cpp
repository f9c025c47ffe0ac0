// pavhost: calls the plug-in's hooks on a DirectDraw 7 window of its own and shows
// what each call returned and which code appeared in the band.
#include <cstdio>

#include "command_line.h"
#include "exit_status.h"
#include "scenario_runner.h"

namespace {

constexpr const char *Tool = "pavhost";

}  // namespace

int main(int argc, char **argv)
{
    Options options;
    try {
        switch (ReadCommandLine(argc, argv, options)) {
        case command_options::Request::Help:
            std::fputs(UsageText().c_str(), stdout);
            return static_cast<int>(ExitStatus::Done);
        case command_options::Request::Version:
            std::printf("%s\n", command_options::VersionLine(Tool).c_str());
            return static_cast<int>(ExitStatus::Done);
        case command_options::Request::Run:
            break;
        }
    } catch (const command_options::Misuse &misuse) {
        std::fprintf(stderr, "%s\n", command_options::MisuseLine(Tool, misuse.what()).c_str());
        return static_cast<int>(ExitStatus::BadArguments);
    }
    return static_cast<int>(RunScenario(options));
}
