// pavscan FILE, the Windows build: which signal code the top 16 rows of a still image
// spell, row by row. Images are read through the Windows Imaging Component, which the
// system keeps patched, rather than through a decoder of our own.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "band_decoder.h"
#include "band_report.h"
#include "command_options.h"
#include "console_text.h"
#include "exit_status.h"
#include "terminal_text.h"
#include "top_rows.h"
#include "usage_text.h"
#include "wide_text.h"

namespace {

const char UsageHead[] = "usage: pavscan FILE\n"
                         "Reads the still image FILE (PNG, BMP, JPEG, TIFF, GIF or any other format the Windows\n"
                         "Imaging Component decodes) and says which signal code its top 16 rows spell.\n";

const char UsageTail[] = "This build reads still images only; video needs the native (Linux) build.\n"
                         "Exit status: 0 a code was found, 1 none, 2 bad arguments or a file that could not be\n"
                         "read (with the reason on standard error).\n";

std::string UsageText()
{
    const std::size_t column = command_options::HelpColumn("--version", nullptr);
    return UsageHead + std::string(StillReportUsage) + "\nOptions:\n" + command_options::StandardOptionsHelp(column) +
        "\n" + PixelLimitUsage("") + ".\n" + UsageTail;
}

// The files named, as places among the arguments, so that each is opened by its name in
// UTF-16 rather than by its UTF-8 spelling.
struct Operands {
    const std::vector<std::string> &arguments;
    std::vector<std::size_t> files;
};

void AddFile(Operands &operands, const char *argument)
{
    const std::vector<std::string> &arguments = operands.arguments;
    const auto named = std::find_if(arguments.begin(), arguments.end(),
                                    [argument](const std::string &each) { return each.c_str() == argument; });
    operands.files.push_back(static_cast<std::size_t>(named - arguments.begin()));
}

// This build has no options of its own: the standard ones, or one file. Throws Misuse.
command_options::Request Read(Operands &operands)
{
    std::vector<const char *> argv;
    for (const std::string &argument : operands.arguments)
        argv.push_back(argument.c_str());
    return command_options::ParseOperands(static_cast<int>(argv.size()), argv.data(), operands, AddFile);
}

int Scan(const std::wstring &path)
{
    try {
        const TopRows top = ReadTopRows(path, band::BandRows);
        const band::BandReading reading = band::ReadBand(top.View());
        PrintBandReport(stdout, reading);
        return reading.code == band::Code::None ? NoCode : CodeFound;
    } catch (const pavscan::InputFailure &error) {
        WriteText(stderr, "pavscan: " + TerminalText(Utf8(path)) + ": " + TerminalText(error.what()) + "\n");
        return Unreadable;
    }
}

}  // namespace

// The arguments in UTF-16, as the system holds them: the ANSI code page cannot spell
// every file name.
int wmain(int argc, wchar_t **argv)
{
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(Utf8(argv[i]));
    Operands operands{arguments, {}};
    try {
        switch (Read(operands)) {
        case command_options::Request::Help:
            WriteText(stdout, UsageText());
            return CodeFound;
        case command_options::Request::Version:
            WriteText(stdout, command_options::VersionLine("pavscan") + "\n");
            return CodeFound;
        case command_options::Request::Run:
            break;
        }
    } catch (const command_options::Misuse &problem) {
        WriteText(stderr, TerminalText(command_options::MisuseLine("pavscan", problem.what())) + "\n");
        return Unreadable;
    }
    if (operands.files.size() != 1) {
        WriteText(stderr, UsageText());
        return Unreadable;
    }
    return Scan(argv[operands.files.front()]);
}
