/*
 * Expands the inputs named on the command line into the list to read. Names that are not folders
 * pass through unchecked; a folder is read one level deep, filtered by extension and file type,
 * sorted, and appended in its place. A folder that gives nothing still leaves one entry, with the
 * reason, so it is reported instead of vanishing.
 */
#include "input_list.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>

// Containers and raw streams that FFmpeg reads and recorders write, then still pictures.
// Playlists (m3u8, mpd, ffconcat) are left out: their segments lie beside them.
const char *const RecordingExtensions[] = {
    "3gp", "avi", "dv",   "flv", "m2ts", "m4v", "mkv", "mov",  "mp4", "mpeg", "mpg", "mts",  "mxf",  "nut",   "ogv",
    "ts",  "vob", "webm", "wmv", "y4m",  "bmp", "gif", "jpeg", "jpg", "png",  "tif", "tiff", "webp", nullptr,
};

namespace {

bool HasRecordingExtension(const std::string &name)
{
    // Only what follows the last dot counts: "a.b.MP4" gives "mp4", and "name." gives an empty
    // extension, which matches nothing.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char *const *known = RecordingExtensions; *known != nullptr; ++known)
        if (extension == *known)
            return true;
    return false;
}

// A regular file or a link to anything but a folder; what a link leads to is the read's to
// find out, as for a name given.
bool Listable(const std::string &path)
{
    struct stat entry = {};
    // lstat sees the link itself, where stat would already have followed it. An entry that cannot
    // be examined is left out.
    if (lstat(path.c_str(), &entry) != 0)
        return false;
    if (S_ISLNK(entry.st_mode))
        return !IsFolder(path);
    return S_ISREG(entry.st_mode);
}

std::string Joined(const std::string &folder, const std::string &name)
{
    // `folder` is not empty here: stat fails on an empty name, so IsFolder turns it away.
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Closes the folder on each way out of ListFolder; unique_ptr does not call it for a null pointer.
struct FolderClose {
    void operator()(DIR *folder) const { closedir(folder); }
};

void ListFolder(const std::string &folder, std::vector<ListedInput> &listed)
{
    const std::unique_ptr<DIR, FolderClose> opened(opendir(folder.c_str()));
    if (!opened) {
        listed.push_back({folder, std::string("cannot list: ") + std::strerror(errno)});
        return;
    }
    std::vector<std::string> names;
    while (const dirent *entry = readdir(opened.get())) {
        const std::string name = entry->d_name;
        // The name is tested first, so that lstat runs just for likely files.
        if (name[0] != '.' && HasRecordingExtension(name) && Listable(Joined(folder, name)))
            names.push_back(name);
    }
    if (names.empty()) {
        listed.push_back({folder, "no file in it named as a recording or a picture"});
        return;
    }
    // readdir promises no order. Bytes are compared, so "B.mp4" comes before "a.mp4".
    std::sort(names.begin(), names.end());
    for (const std::string &name : names)
        listed.push_back({Joined(folder, name), ""});
}

}  // namespace

bool IsFolder(const std::string &name)
{
    struct stat status = {};
    // A name that does not exist is no folder, so ListInputs passes it on as a file.
    return stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::vector<ListedInput> ListInputs(const std::vector<std::string> &names)
{
    std::vector<ListedInput> listed;
    for (const std::string &name : names) {
        // Links are followed here: a link to a folder is listed when named directly, though
        // skipped when found inside a folder.
        if (IsFolder(name))
            ListFolder(name, listed);
        else
            listed.push_back({name, ""});
    }
    return listed;
}
