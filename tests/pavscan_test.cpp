// pavscan run as a program on image files made here: its verdict, exit status and messages.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace {

// Odd-sized, so BMP rows carry padding.
constexpr int Width = 30, Height = 20;

struct Rgb {
    std::uint8_t r, g, b;
};
constexpr Rgb Black{0, 0, 0}, Red{255, 0, 0}, Green{0, 255, 0}, Yellow{255, 255, 0};

struct Image {
    std::vector<Rgb> pixels;   // top row first
};

Image Scenery()
{
    Image image{std::vector<Rgb>(Width * Height)};
    std::minstd_rand noise(3);
    for (Rgb &pixel : image.pixels)
        pixel = {static_cast<std::uint8_t>(noise()), static_cast<std::uint8_t>(noise()),
                 static_cast<std::uint8_t>(noise())};
    return image;
}

// Scenery under the band, row 14 in `row14` (green start, red interlace).
Image WithBand(Rgb row14)
{
    const Rgb rows[16] = {Red, Black, Red, Black, Red, Black, Red, Black, Green, Black, Yellow, Black, Yellow, Black,
                          row14, Black};
    Image image = Scenery();
    for (int y = 0; y < 16; ++y)
        std::fill_n(image.pixels.begin() + y * Width, Width, rows[y]);
    return image;
}

void PutLittleEndian(std::string &bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>(value >> (8 * i));
}

// A 24-bit bottom-up BMP, written out field by field.
std::string Bmp(const Image &image)
{
    const std::uint32_t rowBytes = (Width * 3 + 3) / 4 * 4, pixelBytes = rowBytes * Height;
    std::string bytes = "BM";
    for (std::uint32_t field : {54 + pixelBytes, 0u, 54u, 40u, std::uint32_t(Width), std::uint32_t(Height)})
        PutLittleEndian(bytes, field, 4);
    PutLittleEndian(bytes, 1, 2);    // planes
    PutLittleEndian(bytes, 24, 2);   // bits per pixel
    for (std::uint32_t field : {0u, pixelBytes, 2835u, 2835u, 0u, 0u})
        PutLittleEndian(bytes, field, 4);
    for (int y = Height - 1; y >= 0; --y) {
        for (int x = 0; x < Width; ++x) {
            const Rgb pixel = image.pixels[y * Width + x];
            bytes += {static_cast<char>(pixel.b), static_cast<char>(pixel.g), static_cast<char>(pixel.r)};
        }
        bytes.append(rowBytes - Width * 3, '\0');
    }
    return bytes;
}

// Text mode, so a Windows build's CRLF line ends read as '\n'.
std::string Contents(const std::string &path, std::ios::openmode mode = std::ios::in)
{
    std::ifstream file(path, mode);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

void WritePng(const std::string &path, const Image &image)
{
    ASSERT_NE(stbi_write_png(path.c_str(), Width, Height, 3, image.pixels.data(), Width * 3), 0) << path;
}

struct Outcome {
    int exitStatus;
    std::string out, err;
};

// Output goes to files named after `name`, so tests running side by side keep apart.
Outcome Pavscan(const std::string &arguments, const std::string &name)
{
    const std::string out = name + ".out", err = name + ".err";
    const int status = std::system((PAVSCAN_PROGRAM " " + arguments + " >" + out + " 2>" + err).c_str());
#ifdef _WIN32
    const int exitStatus = status;
#else
    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    return {exitStatus, Contents(out), Contents(err)};
}

TEST(Pavscan, PrintsTheCodeAndEveryRowOfGoodFiles)
{
    WriteFile("pavscan_start.bmp", Bmp(WithBand(Green)));
    WritePng("pavscan_interlace.png", WithBand(Red));
    WriteFile("pavscan_scenery.bmp", Bmp(Scenery()));

    const struct {
        const char *file;
        int exitStatus;
        const char *verdict, *row14;
    } cases[] = {
        {"pavscan_start.bmp", 0, "code: start", " 14    0 255   0   green   1.00    yes\n"},
        {"pavscan_interlace.png", 0, "code: interlace", " 14  255   0   0   red     1.00    yes\n"},
        {"pavscan_scenery.bmp", 1, "code: none", "   no\n"},
    };
    for (const auto &c : cases) {
        const Outcome run = Pavscan(c.file, c.file);
        EXPECT_EQ(run.exitStatus, c.exitStatus) << c.file;
        EXPECT_EQ(run.out.rfind(c.verdict, 0), 0u) << c.file << ":\n" << run.out;
        EXPECT_NE(run.out.find(c.row14), std::string::npos) << c.file << ":\n" << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 18) << "verdict, heading, 16 rows:\n" << run.out;
        EXPECT_EQ(run.err, "") << c.file;
    }
}

TEST(Pavscan, RefusesUnreadableFilesWithOneLine)
{
    const std::string good = Bmp(WithBand(Green));
    WriteFile("pavscan_truncated.bmp", good.substr(0, good.size() - 100));
    std::string badDepth = good;
    badDepth[28] = 7;   // bits per pixel
    WriteFile("pavscan_bad_depth.bmp", badDepth);
    WriteFile("pavscan_text.png", "not an image\n");
    WritePng("pavscan_full.png", WithBand(Green));
    const std::string png = Contents("pavscan_full.png", std::ios::binary);
    WriteFile("pavscan_truncated.png", png.substr(0, png.size() / 2));

    const struct {
        const char *file, *message;
    } cases[] = {
        {"pavscan_missing.bmp", "pavscan: pavscan_missing.bmp: cannot open: "},
        {"pavscan_truncated.bmp", "pavscan: pavscan_truncated.bmp: truncated: "},
        {"pavscan_truncated.png", "pavscan: pavscan_truncated.png: not a readable image: "},
        {"pavscan_bad_depth.bmp", "pavscan: pavscan_bad_depth.bmp: not a readable image: "},
        {"pavscan_text.png", "pavscan: pavscan_text.png: not a readable image: "},
    };
    for (const auto &c : cases) {
        const Outcome run = Pavscan(c.file, c.file);
        EXPECT_EQ(run.exitStatus, 2) << c.file;
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, "") << c.file;
    }
}

TEST(Pavscan, HelpGoesToStandardOutputAndMisuseToStandardError)
{
    const Outcome help = Pavscan("--help", "pavscan_help");
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_EQ(help.out.rfind("usage: pavscan FILE\n", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");

    const Outcome misuse = Pavscan("one two", "pavscan_misuse");
    EXPECT_EQ(misuse.exitStatus, 2);
    EXPECT_EQ(misuse.err.rfind("usage: pavscan FILE\n", 0), 0u) << misuse.err;
    EXPECT_EQ(misuse.out, "");
}

}  // namespace
