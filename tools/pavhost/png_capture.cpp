#include "png_capture.h"

#include <windows.h>

#include <cstdio>
#include <cstdint>
#include <vector>

#include <stb_image_write.h>

namespace {

// Each band row becomes this many pixel rows, so one-pixel rows can be told apart.
constexpr int BandRowScale = 8;

bool WritePng(const std::string &path, const PixelCopy &copy, int rowScale, std::string &error)
{
    const int height = copy.height * rowScale;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(copy.width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t *source = copy.bytes.data() + static_cast<std::size_t>(y / rowScale) * copy.width * 4;
        std::uint8_t *target = rgb.data() + static_cast<std::size_t>(y) * copy.width * 3;
        for (int x = 0; x < copy.width; ++x) {
            target[3 * x] = source[4 * x + 2];
            target[3 * x + 1] = source[4 * x + 1];
            target[3 * x + 2] = source[4 * x];
        }
    }
    if (copy.width == 0 || height == 0 ||
        stbi_write_png(path.c_str(), copy.width, height, 3, rgb.data(), copy.width * 3) == 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

std::string CallPrefix(const std::string &folder, const CallRecord &record)
{
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "/call%02d_%s_", record.number, record.call.hook->shortName);
    return folder + prefix;
}

}  // namespace

bool PrepareCaptureFolder(const std::string &folder, std::string &error)
{
    if (CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
        return true;
    error = "cannot make the capture folder " + folder + " (error " + std::to_string(GetLastError()) + ")";
    return false;
}

bool WriteCallCaptures(const std::string &folder, const CallRecord &record, const PixelCopy &restored,
                       std::string &error)
{
    const std::vector<CodeSighting> &sightings = record.seen.sightings;
    if (sightings.empty())
        return true;
    const std::string prefix = CallPrefix(folder, record);
    for (std::size_t i = 0; i < sightings.size(); ++i) {
        // Numbered only when one call showed several codes.
        const std::string which = (sightings.size() > 1 ? std::to_string(i + 1) + "_" : std::string()) +
                                  band::CodeName(sightings[i].code);
        if (!WritePng(prefix + which + "_band.png", sightings[i].band, BandRowScale, error) ||
            !WritePng(prefix + which + "_picture.png", sightings[i].picture, 1, error))
            return false;
    }
    return WritePng(prefix + "restored.png", restored, 1, error);
}
