// pavscan run as a program on image files made here: its verdict, exit status and messages.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "band_facts.h"
#include "band_row_lists.h"
#include "pavscan_run.h"
#include "rgb_picture.h"

namespace {

// Odd-sized, so BMP rows carry padding.
constexpr int Width = 30, Height = 20;

using band::Rgb;

// Scenery under the band of `code`.
RgbPicture WithBand(band::Code code)
{
    return Painted({band::CodeName(code), CodeColours(code)}, Width, Height);
}

// Appends the low `size` bytes of `value`, lowest first, whatever the host's byte order: 54 in 4
// bytes gives 36 00 00 00 in hex. `size` must stay at 4 or below, since a 32-bit value cannot be
// shifted by 32 or more.
void PutLittleEndian(std::string &bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>(value >> (8 * i));
}

// The 54 bytes of a 24-bit bottom-up BMP's headers, for a picture of the size given.
std::string BmpHeaders(std::uint32_t width, std::uint32_t height)
{
    // Each row is rounded up to a multiple of 4 bytes: a width of 30 gives 90, stored as 92. The
    // product is 32-bit and would wrap past 4 GiB; 26700x26700 gives 2,138,670,000 and still fits.
    const std::uint32_t rowBytes = (width * 3 + 3) / 4 * 4, pixelBytes = rowBytes * height;
    std::string bytes = "BM";
    // File size, a reserved zero, where the pixels begin, the second header's own size, then the
    // picture's size. The height is positive, which tells a reader that the bottom row comes
    // first.
    for (std::uint32_t field : {54 + pixelBytes, 0u, 54u, 40u, width, height})
        PutLittleEndian(bytes, field, 4);
    PutLittleEndian(bytes, 1, 2);   // planes
    PutLittleEndian(bytes, 24, 2);  // bits per pixel
    // No compression, the pixel bytes, the resolution across and down, and no palette. With these
    // the headers come to 2 + 24 + 4 + 24 = 54 bytes, the offset written above.
    for (std::uint32_t field : {0u, pixelBytes, 2835u, 2835u, 0u, 0u})
        PutLittleEndian(bytes, field, 4);
    return bytes;
}

// A 24-bit bottom-up BMP, written out field by field.
std::string Bmp(const RgbPicture &image)
{
    // Must agree with the row size BmpHeaders works out, or the file's length would contradict its
    // headers. `image` has to be Width by Height: 20 rows of 92 bytes after the headers make 1894
    // bytes.
    const std::uint32_t rowBytes = (Width * 3 + 3) / 4 * 4;
    std::string bytes = BmpHeaders(Width, Height);
    for (int y = Height - 1; y >= 0; --y) {
        for (int x = 0; x < Width; ++x) {
            const Rgb pixel = image.at(x, y);
            // BMP stores a pixel as blue, green, red.
            bytes += {static_cast<char>(pixel.b), static_cast<char>(pixel.g), static_cast<char>(pixel.r)};
        }
        // Two zero bytes a row at this width, 92 - 90.
        bytes.append(rowBytes - Width * 3, '\0');
    }
    return bytes;
}

void WritePng(const std::string &path, const RgbPicture &image)
{
    // The last argument is the bytes from one row to the next, here without padding. A failed
    // write fails the test, but ASSERT_NE returns only from this helper, so the caller goes on.
    ASSERT_NE(stbi_write_png(path.c_str(), Width, Height, 3, image.pixels.data(), Width * 3), 0) << path;
}

TEST(Pavscan, PrintsTheCodeAndEveryRowOfGoodFiles)
{
    WriteFile("pavscan_start.bmp", Bmp(WithBand(band::Code::Start)));
    WritePng("pavscan_interlace.png", WithBand(band::Code::Interlace));
    WriteFile("pavscan_scenery.bmp", Bmp(Scenery(Width, Height)));

    const struct {
        const char *file;
        int exitStatus;
        // `row14` is sought anywhere in the output; for the scenery it only asks that some row
        // ends in "no".
        const char *verdict, *row14;
    } cases[] = {
        {"pavscan_start.bmp", 0, "code: start", " 14    0 255   0   green   1.00    yes\n"},
        {"pavscan_interlace.png", 0, "code: interlace", " 14  255   0   0   red     1.00    yes\n"},
        {"pavscan_scenery.bmp", 1, "code: none", "   no\n"},
    };
    for (const auto &c : cases) {
        // The input's name also names the output files, so each case keeps its own, such as
        // pavscan_start.bmp.out.
        const PavscanRun run = Pavscan(c.file, c.file);
        EXPECT_EQ(run.exitStatus, c.exitStatus) << c.file;
        EXPECT_EQ(run.out.rfind(c.verdict, 0), 0u) << c.file << ":\n" << run.out;
        EXPECT_NE(run.out.find(c.row14), std::string::npos) << c.file << ":\n" << run.out;
        const bool none = c.exitStatus != 0;
        // `none` counts as 0 or 1: 18 lines where a code was read, 19 with the reason line.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2 + none + band::BandRows)
            << "verdict, the reason where none read, heading, 16 rows:\n"
            << run.out;
        EXPECT_EQ(run.out.find("\nreason: ") != std::string::npos, none) << c.file << ":\n" << run.out;
        EXPECT_EQ(run.err, "") << c.file;
    }
}

TEST(Pavscan, RefusesUnreadableFilesWithOneLine)
{
    const std::string good = Bmp(WithBand(band::Code::Start));
    // The headers stay whole and still promise 1840 pixel bytes, but 1740 follow.
    WriteFile("pavscan_truncated.bmp", good.substr(0, good.size() - 100));
    std::string badDepth = good;
    // Byte 28 is the low byte of that field: 2 for "BM", 24 for six fields, 2 for the planes.
    badDepth[28] = 7;  // bits per pixel
    WriteFile("pavscan_bad_depth.bmp", badDepth);
    WriteFile("pavscan_text.png", "not an image\n");
    WritePng("pavscan_full.png", WithBand(band::Code::Start));
    // Binary, because a PNG's signature holds a CRLF that text mode would alter on Windows.
    const std::string png = Contents("pavscan_full.png", std::ios::binary);
    WriteFile("pavscan_truncated.png", png.substr(0, png.size() / 2));
    // The headers alone, claiming a picture of 2 GB: refused before any of it is read.
    WriteFile("pavscan_huge.bmp", BmpHeaders(26700, 26700));

    const struct {
        const char *file, *message;
    } cases[] = {
        {"pavscan_missing.bmp", "pavscan: pavscan_missing.bmp: cannot open: "},
        {"pavscan_truncated.bmp", "pavscan: pavscan_truncated.bmp: truncated: "},
        {"pavscan_truncated.png", "pavscan: pavscan_truncated.png: truncated: "},
        {"pavscan_bad_depth.bmp", "pavscan: pavscan_bad_depth.bmp: not a readable image: "},
        {"pavscan_text.png", "pavscan: pavscan_text.png: not a readable image: "},
        {"pavscan_huge.bmp",
         "pavscan: pavscan_huge.bmp: too large: 26700x26700 is 712.9 million pixels; at most 100 million\n"},
    };
    for (const auto &c : cases) {
        const PavscanRun run = Pavscan(c.file, c.file);
        EXPECT_EQ(run.exitStatus, 2) << c.file;
        // Only the beginning is compared, as the wording after it may vary; the huge picture's
        // message includes its line end and so is matched whole.
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, "") << c.file;
        if (run.peakMemoryKiB >= 0) {  // where it is measured: none of these takes a large picture's memory
            EXPECT_LT(run.peakMemoryKiB, 300 * 1024) << c.file;
        }
    }
}

// Names as a user passes them from Explorer or a shell: UTF-8 in this source, UTF-16 on
// Windows, where the ANSI code page cannot spell them. The reason names the file in UTF-8.
TEST(Pavscan, OpensFilesWhoseNamesAreNotAsciiAndNamesThemInUtf8)
{
    // Encoded once under an ASCII name; WriteFile then copies the bytes to the other names, as it
    // takes its paths as UTF-8.
    WritePng("pavscan_named.png", WithBand(band::Code::Start));
    const std::string png = Contents("pavscan_named.png", std::ios::binary);
    const struct {
        const char *file;
        bool exists;
        int exitStatus;
        const char *out, *err;  // what each begins with
    } cases[] = {
        {u8"pavscan_信号帯.png", true, 0, "code: start", ""},
        {u8"pavscan 信号 帯.png", true, 0, "code: start", ""},
        {u8"pavscan_無い.png", false, 2, "", u8"pavscan: pavscan_無い.png: cannot open: "},
    };
    for (const auto &c : cases) {
        if (c.exists)
            WriteFile(c.file, png);
        // The quotes keep a name with spaces one argument. The output files have an ASCII name,
        // reused by each case after the last one's output has been read.
        const PavscanRun run = Pavscan("\"" + std::string(c.file) + "\"", "pavscan_named");
        EXPECT_EQ(run.exitStatus, c.exitStatus) << c.file << ": " << run.err;
        EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << c.file << ":\n" << run.out;
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << c.file << ": " << run.err;
        // An empty beginning matches any text, so these two checks are what hold the other stream
        // to silence.
        EXPECT_EQ(run.out.empty(), *c.out == '\0') << c.file;
        EXPECT_EQ(run.err.empty(), *c.err == '\0') << c.file;
    }
}

TEST(Pavscan, HelpGoesToStandardOutputAndMisuseToStandardError)
{
    const PavscanRun help = Pavscan("--help", "pavscan_help");
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_EQ(help.out.rfind("usage: pavscan ", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("Exit status: 0 "), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");

    // No arguments at all is a misuse: the usage text again, but on standard error and with status
    // 2.
    const PavscanRun misuse = Pavscan("", "pavscan_misuse");
    EXPECT_EQ(misuse.exitStatus, 2);
    EXPECT_EQ(misuse.err.rfind("usage: pavscan ", 0), 0u) << misuse.err;
    EXPECT_EQ(misuse.out, "");
}

// Both builds answer --version and word a misuse alike, on one line of standard error.
TEST(Pavscan, AnswersVersionAndWordsMisuseAsEveryTool)
{
    const PavscanRun version = Pavscan("--version", "pavscan_version");
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out.rfind("pavscan (PavLum_DD7) ", 0), 0u) << version.out;
    const struct {
        const char *arguments, *err;
    } misuses[] = {
        {"--bogus", "pavscan: unknown option \"--bogus\" (pavscan --help for usage)"},
        {"--help --version", "pavscan: --help stands alone (pavscan --help for usage)"},
    };
    for (const auto &m : misuses) {
        const PavscanRun run = Pavscan(m.arguments, "pavscan_misuse_line");
        EXPECT_EQ(run.exitStatus, 2) << m.arguments;
        // Cut at the first CR or LF, so the line is compared whole whichever line end the build
        // writes.
        EXPECT_EQ(run.err.substr(0, run.err.find_first_of("\r\n")), m.err) << m.arguments;
        EXPECT_EQ(run.out, "") << m.arguments;
    }
}

}  // namespace
