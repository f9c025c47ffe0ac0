/*
 * Words the misuse messages, lays out help entries and looks for the standard options. The parser
 * in the header calls StandardRequest before it applies any option, so a request for help or the
 * version leaves the settings untouched. Help is laid out in two passes: HelpColumn measures the
 * table's entries, then HelpEntry pads each one to the widest.
 */
#include "command_options.h"

#include <algorithm>

#include "PavLum_DD7_version.h"
#include "escaped_text.h"

namespace command_options {

namespace {

constexpr const char *HelpOption = "--help";
constexpr const char *HelpShort = "-h";
constexpr const char *VersionOption = "--version";

}  // namespace

std::string UnknownOption(const std::string &argument)
{
    // The argument as typed may hold anything: shown escaped, it stays one line.
    return "unknown option \"" + Escaped(argument) + "\"";
}

std::string NeedsValue(const char *option)
{
    return std::string(option) + " needs a value";
}

std::string StandsAlone(const std::string &option)
{
    return option + " stands alone";
}

// "--dll" with "PATH" gives 2 + 5 + 1 + 4 + 2 = 14.
std::size_t HelpColumn(const char *name, const char *valueName)
{
    // Two spaces before the name, two at least after the value.
    return 2 + std::strlen(name) + (valueName != nullptr ? 1 + std::strlen(valueName) : 0) + 2;
}

std::string HelpEntry(const char *name, const char *valueName, const char *help, std::size_t column)
{
    std::string entry = std::string("  ") + name + (valueName != nullptr ? std::string(" ") + valueName : "");
    // The max keeps resize from cutting an entry wider than the column. With a column of 9, "
    // --version" has 11 characters and is padded to 13.
    entry.resize(std::max(column, entry.size() + 2), ' ');
    for (const char *line = help; *line != '\0';) {
        const char *end = std::strchr(line, '\n');
        const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - line) : std::strlen(line);
        entry.append(line, length).push_back('\n');
        line += length + (end != nullptr ? 1 : 0);
        // Only a further line is indented, so a newline at the end of the help leaves no trailing
        // spaces.
        if (*line != '\0')
            entry.append(column, ' ');
    }
    return entry;
}

std::string StandardOptionsHelp(std::size_t column)
{
    return HelpEntry(HelpOption, nullptr, "this text", column) +
        HelpEntry(VersionOption, nullptr, "the version of this tool, the plug-in's own", column);
}

Request StandardRequest(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // What follows is operands, so a --help there is no request.
        if (argument == "--")
            break;
        const bool help = argument == HelpOption || argument == HelpShort;
        if (!help && argument != VersionOption)
            continue;
        // Two means the tool's name and this argument alone; even --help given twice is a misuse.
        if (argc != 2)
            throw Misuse(StandsAlone(argument));
        return help ? Request::Help : Request::Version;
    }
    return Request::Run;
}

std::string MisuseLine(const char *tool, const std::string &problem)
{
    return std::string(tool) + ": " + problem + " (" + tool + " --help for usage)";
}

std::string VersionLine(const char *tool)
{
    return std::string(tool) + " (PavLum_DD7) " PAVLUM_DD7_VERSION_TEXT;
}

}  // namespace command_options
