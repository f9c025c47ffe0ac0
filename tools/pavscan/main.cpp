// pavscan FILE: which signal code the top 16 rows of an image spell, row by row.
#include <cstdio>
#include <cstring>

#include "band_report.h"
#include "decoder/band_decoder.h"
#include "image_file.h"

namespace {

// Usage states these values to the user, so the two change together.
enum ExitCode { CodeFound = 0, NoCode = 1, Unreadable = 2 };

const char Usage[] =
    "usage: pavscan FILE\n"
    "Reads the image FILE (BMP, PNG, ...) and says which signal code its top 16 rows spell,\n"
    "with each row's measured colour, the palette colour it matched, the margin to the\n"
    "next-nearest colour (1 clear, 0 ambiguous) and whether the row is one colour.\n"
    "Exit status: 0 a code was found, 1 none, 2 the file could not be read.\n";

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(Usage, stdout);
        return CodeFound;
    }
    // A wrong argument count shares status 2 with an unreadable file, but prints the usage to
    // stderr.
    if (argc != 2) {
        std::fputs(Usage, stderr);
        return Unreadable;
    }
    const char *path = argv[1];
    try {
        const RgbImage image = ReadImageFile(path);
        // The rows point into image.pixels, so image has to outlive them. The stride is width * 3
        // because the pixels are packed: 1920 across gives 5760 bytes a row.
        const band::PixelRows rows{image.pixels.data(), image.width, image.height, image.width * 3,
                                   band::PixelOrder::Rgb};
        const band::BandReading reading = band::ReadBand(rows);
        PrintBandReport(stdout, reading);
        // The report is printed either way; only the exit status tells a script whether a code was
        // found.
        return reading.code == band::Code::None ? NoCode : CodeFound;
    } catch (const ImageFileError &error) {
        std::fprintf(stderr, "pavscan: %s: %s\n", path, error.what());
        return Unreadable;
    }
}
