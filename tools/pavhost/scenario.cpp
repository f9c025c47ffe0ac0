#include "scenario.h"

#include <fstream>

namespace {

HookCall Call(const char *text)
{
    HookCall call;
    std::string unused;
    ParseHookCall(text, call, unused);
    return call;
}

}  // namespace

std::vector<HookCall> DefaultScenario()
{
    std::vector<HookCall> calls = {Call("PostInitialize 0"), Call("PreStart 0"), Call("PostStart 0")};
    for (int frame = 0; frame < 3; ++frame)
        for (const char *text : {"PreQueue", "PostQueue 0", "PreDisplay 0", "PostDisplay 0"})
            calls.push_back(Call(text));
    for (const char *text : {"PrePause 0", "PostPause 0", "PostStart 0", "PreDeinitialize 0", "InterlaceStart 0",
                             "InterlaceStop 0"})
        calls.push_back(Call(text));
    return calls;
}

bool ReadScenarioFile(const std::string &path, std::vector<HookCall> &calls, std::string &error)
{
    std::ifstream file(path);
    if (!file) {
        error = "cannot read scenario " + path;
        return false;
    }
    int lineNumber = 0;
    for (std::string line; std::getline(file, line);) {
        ++lineNumber;
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        HookCall call;
        std::string why;
        if (!ParseHookCall(line, call, why)) {
            error = path + " line " + std::to_string(lineNumber) + ": " + why;
            return false;
        }
        calls.push_back(call);
    }
    return true;
}
