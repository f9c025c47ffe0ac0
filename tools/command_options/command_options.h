// A tool's command line read through one table of options, which also writes --help:
// the same wording of misuse, --help and --version for every tool.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>

namespace command_options {

// A command line the tool will not run; what() is the problem, without the tool's name.
struct Misuse : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <typename Settings>
struct Option {
    const char *name;       // "--dll"
    const char *valueName;  // "PATH"; nullptr: a switch, which takes no value
    const char *help;       // one or more lines, '\n' between them
    // `value` is nullptr for a switch. Throws Misuse for a value it will not take.
    void (*apply)(Settings &settings, const char *value);
};

enum class Request { Run, Help, Version };

// The wording every tool shares.
std::string UnknownOption(const std::string &argument);
std::string NeedsValue(const char *option);
std::string StandsAlone(const std::string &option);
// One help entry: "  NAME VALUE" and the help's lines beside it, from column `column`.
std::string HelpEntry(const char *name, const char *valueName, const char *help, std::size_t column);
std::size_t HelpColumn(const char *name, const char *valueName);
// --help and --version, which every tool has and answers itself.
std::string StandardOptionsHelp(std::size_t column);
Request StandardRequest(int argc, const char *const *argv);

namespace detail {

template <typename Settings>
const Option<Settings> &FindOption(const Option<Settings> *table, std::size_t count, const char *argument)
{
    for (std::size_t i = 0; i < count; ++i)
        if (std::strcmp(table[i].name, argument) == 0)
            return table[i];
    throw Misuse(UnknownOption(argument));
}

template <typename Settings>
Request Parse(const Option<Settings> *table, std::size_t count, int argc, const char *const *argv, Settings &settings,
              void (*operand)(Settings &, const char *))
{
    if (const Request standard = StandardRequest(argc, argv); standard != Request::Run)
        return standard;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        const bool isOption = !optionsEnded && argument[0] == '-' && argument[1] == '-';
        if (isOption && argument[2] == '\0') {
            optionsEnded = true;
        } else if (!isOption && operand != nullptr) {
            operand(settings, argument);
        } else {
            const Option<Settings> &option = FindOption(table, count, argument);
            if (option.valueName != nullptr && i + 1 >= argc)
                throw Misuse(NeedsValue(option.name));
            option.apply(settings, option.valueName != nullptr ? argv[++i] : nullptr);
        }
    }
    return Request::Run;
}

}  // namespace detail

// Reads argv[1..argc-1] into `settings`, one table entry an option. --help (or -h) and --version
// stand alone and are returned for the caller to answer. Arguments that are not options
// (and "-", and all after "--") go to `operand`, which may throw Misuse; with no
// `operand`, any such argument is a misuse. Throws Misuse for an unknown option or a
// missing value.
template <typename Settings, std::size_t Count>
Request ParseCommandLine(const Option<Settings> (&table)[Count], int argc, const char *const *argv, Settings &settings,
                         void (*operand)(Settings &, const char *) = nullptr)
{
    return detail::Parse(table, Count, argc, argv, settings, operand);
}

// The same for a tool with no options but the standard ones: every other option is
// unknown, and every operand goes to `operand`.
template <typename Settings>
Request ParseOperands(int argc, const char *const *argv, Settings &settings, void (*operand)(Settings &, const char *))
{
    return detail::Parse<Settings>(nullptr, 0, argc, argv, settings, operand);
}

// The table as --help lists it, --help and --version last.
template <typename Settings, std::size_t Count>
std::string OptionsHelp(const Option<Settings> (&table)[Count])
{
    std::size_t column = 0;
    for (const Option<Settings> &option : table)
        column = std::max(column, HelpColumn(option.name, option.valueName));
    std::string text;
    for (const Option<Settings> &option : table)
        text += HelpEntry(option.name, option.valueName, option.help, column);
    return text + StandardOptionsHelp(column);
}

// "pavhost: PROBLEM (pavhost --help for usage)"
std::string MisuseLine(const char *tool, const std::string &problem);

// "pavhost (PavLum_DD7) 1.3.0": the project's version, the plug-in's own.
std::string VersionLine(const char *tool);

}  // namespace command_options
