// pavscan FILE, the Windows build: which signal code the top 16 rows of a still image
// spell, row by row. Images are read through the Windows Imaging Component, which the
// system keeps patched, rather than through a decoder of our own.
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

const char UsageHead[] =
    "usage: pavscan FILE\n"
    "Reads the still image FILE (PNG, BMP, JPEG, TIFF, GIF or any other format the Windows\n"
    "Imaging Component decodes) and says which signal code its top 16 rows spell.\n";

const char UsageTail[] =
    "This build reads still images only; video needs the native (Linux) build.\n"
    "Exit status: 0 a code was found, 1 none, 2 bad arguments or a file that could not be\n"
    "read (with the reason on standard error).\n";

std::string UsageText()
{
    const std::size_t column = command_options::HelpColumn("--version", nullptr);
    return UsageHead + std::string(StillReportUsage) + "\nOptions:\n" +
           command_options::StandardOptionsHelp(column) + "\n" + PixelLimitUsage("") + ".\n" + UsageTail;
}

// This build has no options of its own: the standard ones, or one file. Throws Misuse.
command_options::Request Read(const std::vector<std::string> &arguments)
{
    std::vector<const char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(argument.c_str());
    const command_options::Request request = command_options::StandardRequest(static_cast<int>(argv.size()), argv.data());
    if (request == command_options::Request::Run && arguments.size() == 2 && arguments[1].rfind("--", 0) == 0)
        throw command_options::Misuse(command_options::UnknownOption(arguments[1]));
    return request;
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
    try {
        switch (Read(arguments)) {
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
    if (argc != 2) {
        WriteText(stderr, UsageText());
        return Unreadable;
    }
    return Scan(argv[1]);
}
