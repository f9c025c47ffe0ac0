/*
 * Turns a name from the command line into a URL that FFmpeg opens literally, and finds the real
 * folder behind a name or a URL. The lookup by URL strips the protocol and follows links, then
 * hands over to the lookup by name. Failures come back as empty values or an error code.
 */
#include "literal_file.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
}

namespace media {

std::string LiteralFileUrl(const std::string &name)
{
    return name == "-" ? "pipe:0" : "file:" + name;
}

const AVInputFormat *ProbeInputFormat(AVIOContext &io, const std::string &url, AVDictionary **options, int &error)
{
    const AVInputFormat *format = nullptr;
    // Success is a score of zero or more; the probed bytes are kept for the demuxer to read again.
    error = av_probe_input_buffer2(&io, &format, url.c_str(), nullptr, 0, 0);
    if (error < 0)
        return nullptr;
    // The image sequence demuxer reads a name with %d as a numbered sequence of names, and
    // one with * or ? as a glob where asked to.
    if (std::strcmp(format->name, "image2") == 0)
        av_dict_set(options, "pattern_type", "none", 0);
    return format;
}

std::optional<std::string> FilePathOfUrl(const std::string &url)
{
    const char *protocol = avio_find_protocol_name(url.c_str());
    if (protocol == nullptr || std::strcmp(protocol, "file") != 0)
        return std::nullopt;
    const char *path = url.c_str();
    // Without the prefix, path stays at the start of the URL.
    av_strstart(path, "file:", &path);
    return path;
}

std::string FolderOfName(const std::string &name)
{
    // "shot.png" has an empty parent, as "-" does here, so both become ".".
    std::filesystem::path folder = std::filesystem::path(name == "-" ? "" : name).parent_path();
    if (folder.empty())
        folder = ".";
    char resolved[PATH_MAX];
    return realpath(folder.c_str(), resolved) != nullptr ? resolved : "";
}

std::string FolderOfUrl(const std::string &url)
{
    const std::optional<std::string> path = FilePathOfUrl(url);
    if (!path)
        return "";
    // A pattern such as "shot%d.png" usually resolves to no file, so its own text gives the
    // folder.
    char resolved[PATH_MAX];
    return FolderOfName(realpath(path->c_str(), resolved) != nullptr ? resolved : *path);
}

}  // namespace media
