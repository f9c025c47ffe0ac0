// pavscan FILE, the Windows build: which signal code the top 16 rows of a still image
// spell, row by row. Images are read through the Windows Imaging Component, which the
// system keeps patched, rather than through a decoder of our own.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "band_report.h"
#include "decoder/band_decoder.h"
#include "decoder/palette.h"
#include "exit_status.h"
#include "top_rows.h"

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

// The path as the C runtime's narrow arguments hold it, in the ANSI code page.
std::wstring WidePath(const char *path)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
    if (length > 1)
        MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), length);
    return wide;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(Usage, stdout);
        return CodeFound;
    }
    if (argc != 2) {
        std::fputs(Usage, stderr);
        return Unreadable;
    }
    const char *path = argv[1];
    try {
        const TopRows top = ReadTopRows(WidePath(path), band::BandRows);
        const band::BandReading reading = band::ReadBand(top.View());
        PrintBandReport(stdout, reading);
        return reading.code == band::Code::None ? NoCode : CodeFound;
    } catch (const ImageReadError &error) {
        std::fprintf(stderr, "pavscan: %s: %s\n", path, error.what());
        return Unreadable;
    }
}
