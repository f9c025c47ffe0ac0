/*
 * Builds the inputs pavscan's tests feed it and a local server to observe it. Pictures come first:
 * WriteBandPng paints a code over a ramp, MakeBandVideo loops that picture through ffmpeg, and
 * MakeDashSegments is one such encoding. The playlist writers only return text, which callers
 * store themselves, so a list may name files that don't exist. LoopbackListener counts connections
 * on a thread that lives as long as the object.
 */
#include "pavscan_inputs.h"

#include <stb_image_write.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "band_facts.h"
#include "band_row_lists.h"
#include "pavscan_run.h"
#include "rgb_picture.h"

TemporaryFolder::TemporaryFolder(const std::string &prefix)
{
    // mkdtemp overwrites the six X's in place, hence a writable string. realpath then resolves
    // symbolic links, so tests can compare this path with the resolved one in a message.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    char real[PATH_MAX];
    if (mkdtemp(pattern.data()) != nullptr && realpath(pattern.c_str(), real) != nullptr)
        path_ = real;
}

TemporaryFolder::~TemporaryFolder()
{
    // With an error_code, a failed removal is ignored rather than thrown out of the destructor.
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryFolder::Write(const std::string &name, const std::string &bytes) const
{
    const std::string file = path_ + "/" + name;
    WriteFile(file, bytes);
    return file;
}

std::string TemporaryFolder::Folder(const std::string &name) const
{
    const std::string folder = path_ + "/" + name;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::string ShellQuoted(const std::string &text)
{
    std::string quoted = "'";
    // A single quote can't be escaped inside single quotes, so each one closes the word, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'. Empty text gives '', still one
    // argument.
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void WriteBandPng(const std::string &path, band::Code code)
{
    RgbPicture ramp(BandPictureWidth, BandPictureHeight);
    for (int y = 0; y < ramp.height; ++y)
        for (int x = 0; x < ramp.width; ++x)
            ramp.at(x, y) = {static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 4), 128};
    const RgbPicture picture = Painted({band::CodeName(code), CodeColours(code)}, ramp);
    stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.pixels.data(), picture.width * 3);
}

std::string MakeBandVideo(const std::string &path, band::Code code, const std::string &encoding)
{
    const std::string picture = path + ".png";
    WriteBandPng(picture, code);
    // The looped still never ends by itself; -t 1 stops it. `encoding` stays unquoted so that the
    // shell splits it into separate options.
    RunCommand("ffmpeg -nostdin -v error -y -loop 1 -framerate 30 -i " + ShellQuoted(picture) + " -t 1 " + encoding +
               " " + ShellQuoted(path));
    return path;
}

void MakeDashSegments(const std::string &folder, band::Code code)
{
    // -use_timeline 0 gives segments numbered by a fixed duration, the scheme DashManifest's
    // template expects.
    MakeBandVideo(folder + "/made.mpd", code, "-c:v libx264 -pix_fmt yuv420p -crf 18 -f dash -use_timeline 0");
}

std::string DashManifest(const std::string &baseUrl)
{
    // A segment lasts 5000000 / 1000000 = 5 s, longer than the 1 s presentation, so only number 1
    // is needed: chunk-stream0-00001.m4s.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" profiles=\"urn:mpeg:dash:profile:isoff-live:2011\"\n"
           "     type=\"static\" mediaPresentationDuration=\"PT1.0S\" minBufferTime=\"PT1.0S\">\n" +
        (baseUrl.empty() ? "" : "  <BaseURL>" + baseUrl + "</BaseURL>\n") +
        "  <Period id=\"0\" start=\"PT0.0S\">\n"
        "    <AdaptationSet id=\"0\" contentType=\"video\">\n"
        "      <Representation id=\"0\" mimeType=\"video/mp4\" bandwidth=\"100000\">\n"
        "        <SegmentTemplate timescale=\"1000000\" duration=\"5000000\" startNumber=\"1\"\n"
        "            initialization=\"init-stream$RepresentationID$.m4s\"\n"
        "            media=\"chunk-stream$RepresentationID$-$Number%05d$.m4s\"/>\n"
        "      </Representation>\n"
        "    </AdaptationSet>\n"
        "  </Period>\n"
        "</MPD>\n";
}

std::string HlsPlaylist(const std::vector<std::string> &segments)
{
    std::string playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n";
    for (const std::string &segment : segments)
        playlist += "#EXTINF:1,\n" + segment + "\n";
    return playlist + "#EXT-X-ENDLIST\n";
}

std::string ConcatList(const std::vector<std::string> &files)
{
    std::string list = "ffconcat version 1.0\n";
    for (const std::string &file : files)
        list += "file '" + file + "'\n";
    return list;
}

LoopbackListener::LoopbackListener()
{
    socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is left at zero, so the kernel picks a free one and getsockname reads it back. Any
    // failure returns with port_ still 0 and no thread started.
    if (socket_ < 0 || bind(socket_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        listen(socket_, 8) != 0 || getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return;
    port_ = ntohs(address.sin_port);
    accepting_ = std::thread(&LoopbackListener::Accept, this);
}

LoopbackListener::~LoopbackListener()
{
    // The thread must end before the socket closes, or it could poll a descriptor already reused
    // elsewhere.
    stopping_.store(true);
    if (accepting_.joinable())
        accepting_.join();
    if (socket_ >= 0)
        close(socket_);
}

void LoopbackListener::Accept()
{
    while (!stopping_.load()) {
        pollfd waiting = {socket_, POLLIN, 0};
        // The 50 ms timeout lets the loop notice stopping_ when nobody connects.
        if (poll(&waiting, 1, 50) != 1)
            continue;
        const int connection = accept(socket_, nullptr, nullptr);
        if (connection >= 0) {
            // Counted before closing, so a client that has seen the close is already in the count.
            ++connections_;
            close(connection);
        }
    }
}
