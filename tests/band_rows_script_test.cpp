// scripts/band_rows.sh paints the band with FFmpeg's drawbox for the scripts that make
// recordings: every row of every code must come out in the table's colour, row for row.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "band_facts.h"

namespace {

struct Drawn {
    int y;
    band::Rgb colour;
};

// FFmpeg's own meaning of the colour names the script may use. Its "green" is 0x008000,
// not the band's, which is why the script must spell that one as 0x00FF00.
bool ColourOf(const std::string &text, band::Rgb &colour)
{
    const struct {
        const char *name;
        band::Rgb rgb;
    } named[] = {{"black", {0, 0, 0}},       {"red", {255, 0, 0}},  {"yellow", {255, 255, 0}},
                 {"white", {255, 255, 255}}, {"blue", {0, 0, 255}}, {"cyan", {0, 255, 255}}};
    for (const auto &n : named)
        if (text == n.name) {
            colour = n.rgb;
            return true;
        }
    if (text.size() != 8 || text.compare(0, 2, "0x") != 0)
        return false;
    const unsigned long value = std::strtoul(text.c_str() + 2, nullptr, 16);
    colour = {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
              static_cast<std::uint8_t>(value)};
    return true;
}

std::string Hex(band::Rgb rgb)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X%02X%02X", rgb.r, rgb.g, rgb.b);
    return text;
}

// The filters band_rows prints for the code named `code`, sourced from the script by bash.
std::string BandRowsFilters(const std::string &code)
{
    const std::string command =
        "bash -c '. \"" PAV_SOURCE_DIR "/scripts/band_rows.sh\" && band_rows 1 " + code + "' 2>/dev/null";
    std::string out;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// Each drawbox's row and colour, in the order printed; an unreadable one as row -1.
std::vector<Drawn> Boxes(const std::string &filters)
{
    std::vector<Drawn> boxes;
    for (std::size_t at = filters.find("drawbox="); at != std::string::npos; at = filters.find("drawbox=", at + 1)) {
        const std::size_t end = filters.find(",drawbox=", at);
        const std::string box = filters.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const std::size_t y = box.find(":y="), colour = box.find(":color=");
        Drawn drawn{-1, {}};
        if (y != std::string::npos && colour != std::string::npos &&
            ColourOf(box.substr(colour + 7, box.find(':', colour + 1) - colour - 7), drawn.colour))
            drawn.y = std::atoi(box.c_str() + y + 3);
        boxes.push_back(drawn);
    }
    return boxes;
}

TEST(BandRowsScript, PaintsEveryRowOfEveryCodeInTheTablesColour)
{
    for (band::Code code : band::AllCodes) {
        const auto rows = band::CodePaletteRows(code);
        const std::vector<Drawn> boxes = Boxes(BandRowsFilters(band::CodeName(code)));
        ASSERT_EQ(boxes.size(), static_cast<std::size_t>(band::BandRows)) << band::CodeName(code);
        for (int row = 0; row < band::BandRows; ++row) {
            const Drawn &box = boxes[static_cast<std::size_t>(row)];
            EXPECT_EQ(box.y, row) << band::CodeName(code);
            const band::Rgb expected = rows[static_cast<std::size_t>(row)].rgb;
            EXPECT_EQ(Hex(box.colour), Hex(expected)) << band::CodeName(code) << " row " << row;
        }
    }
}

// A name that is no code paints nothing, rather than a band whose row 14 is left out.
TEST(BandRowsScript, PaintsNothingForANameThatIsNoCode)
{
    for (const char *name : {"none", "green", "Start", "\"\""})
        EXPECT_EQ(BandRowsFilters(name), "") << name;
}

}  // namespace
