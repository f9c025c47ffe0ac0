/*
 * Turns the pixel copies taken around one hook call into PNG files, and tests beforehand that a
 * folder will accept them. CheckCaptureFolder asks whether the path is a folder, then whether a
 * file can be created, written and deleted in it, and stops at the first problem.
 * WriteCallCaptures gives the files of a call a common prefix and passes each copy through
 * WritePng; the first failed write ends it with the reason in `error`, leaving the files already
 * written.
 */
#include "png_capture.h"

#include <windows.h>

#include <cstdio>
#include <cstdint>
#include <vector>

#include <stb_image_write.h>

namespace {

// Each band row becomes this many pixel rows, so one-pixel rows can be told apart.
constexpr int BandRowScale = 8;

// Repeats each source row `rowScale` times and drops the fourth byte of each pixel. An empty copy
// is refused with the same message as a failed write.
bool WritePng(const std::string &path, const PixelCopy &copy, int rowScale, std::string &error)
{
    const int height = copy.height * rowScale;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(copy.width) * height * 3);
    for (int y = 0; y < height; ++y) {
        // Integer division repeats the rows: at a scale of 8, y from 0 to 7 reads source row 0 and
        // y = 8 reads row 1. Source rows are taken as packed, width * 4 bytes apart.
        const std::uint8_t *source = copy.bytes.data() + static_cast<std::size_t>(y / rowScale) * copy.width * 4;
        std::uint8_t *target = rgb.data() + static_cast<std::size_t>(y) * copy.width * 3;
        for (int x = 0; x < copy.width; ++x) {
            // The source holds blue first and the PNG writer takes red first, so bytes 0 and 2
            // change places.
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

bool IsFolder(const std::string &folder, std::string &problem)
{
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD why = GetLastError();
        problem = why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND
            ? std::string("no such folder")
            : "cannot be looked at (error " + std::to_string(why) + ")";
        return false;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        problem = "not a folder";
        return false;
    }
    return true;
}

// Writes and deletes a probe file, under a name of this process's own, so that two runs
// into one folder do not meet.
bool CanWriteInto(const std::string &folder, std::string &problem)
{
    const char last = folder.back();
    const std::string probe = folder + (last == '/' || last == '\\' ? "" : "/") + "pavhost-probe-" +
        std::to_string(GetCurrentProcessId()) + ".tmp";
    // CREATE_NEW fails when the name already exists, so a file that was there before is neither
    // overwritten nor deleted below.
    const HANDLE file =
        CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        problem = "cannot create a file in it (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, "p", 1, &written, nullptr);
    // Saved at once, because CloseHandle and DeleteFileA can replace the thread's last error.
    const DWORD writeError = GetLastError();
    CloseHandle(file);
    // Deleted before the write's result is judged, so that a failed write does not leave the probe
    // behind.
    if (!DeleteFileA(probe.c_str())) {
        problem = "cannot delete the probe file " + probe + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    if (!wrote || written != 1) {
        problem = "cannot write into a file in it (error " + std::to_string(writeError) + ")";
        return false;
    }
    return true;
}

}  // namespace

bool CheckCaptureFolder(const std::string &folder, std::string &error)
{
    const std::string option = "--capture " + folder + ": ";
    std::string problem;
    if (!IsFolder(folder, problem) || !CanWriteInto(folder, problem)) {
        error = option + problem;
        return false;
    }
    return true;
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
        const std::string which =
            (sightings.size() > 1 ? std::to_string(i + 1) + "_" : std::string()) + band::CodeName(sightings[i].code);
        if (!WritePng(prefix + which + "_band.png", sightings[i].band, BandRowScale, error) ||
            !WritePng(prefix + which + "_picture.png", sightings[i].picture, 1, error))
            return false;
    }
    return WritePng(prefix + "restored.png", restored, 1, error);
}
