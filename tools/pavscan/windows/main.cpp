// pavscan FILE, the Windows build: which signal code the top 16 rows of a still image
// spell, row by row. Images are read through the Windows Imaging Component, which the
// system keeps patched, rather than through a decoder of our own.
#include <cstdio>
#include <cwchar>
#include <string>

#include "band_report.h"
#include "console_text.h"
#include "band_decoder.h"
#include "palette.h"
#include "exit_status.h"
#include "terminal_text.h"
#include "top_rows.h"
#include "wide_text.h"

namespace {

const char Usage[] =
    "usage: pavscan FILE\n"
    "Reads the still image FILE (PNG, BMP, JPEG, TIFF, GIF or any other format the Windows\n"
    "Imaging Component decodes) and says which signal code its top 16 rows spell, with each\n"
    "row's measured colour, the palette colour it matched, the margin to the next-nearest\n"
    "colour (1 clear, 0 ambiguous) and whether the row is one colour. Pictures of more than\n"
    "100 million pixels are refused before they are decoded.\n"
    "This build reads still images only; video needs the native (Linux) build.\n"
    "Exit status: 0 a code was found, 1 none, 2 the file could not be read.\n";

}  // namespace

// The arguments in UTF-16, as the system holds them: the ANSI code page cannot spell
// every file name.
int wmain(int argc, wchar_t **argv)
{
    if (argc == 2 && (std::wcscmp(argv[1], L"--help") == 0 || std::wcscmp(argv[1], L"-h") == 0)) {
        std::fputs(Usage, stdout);
        return CodeFound;
    }
    if (argc != 2) {
        std::fputs(Usage, stderr);
        return Unreadable;
    }
    const std::wstring path = argv[1];
    try {
        const TopRows top = ReadTopRows(path, band::BandRows);
        const band::BandReading reading = band::ReadBand(top.View());
        PrintBandReport(stdout, reading);
        return reading.code == band::Code::None ? NoCode : CodeFound;
    } catch (const ImageReadError &error) {
        WriteText(stderr, "pavscan: " + TerminalText(Utf8(path)) + ": " + TerminalText(error.what()) + "\n");
        return Unreadable;
    }
}
