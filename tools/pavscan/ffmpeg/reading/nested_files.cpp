#include "nested_files.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

extern "C" {
#include <libavformat/avformat.h>
}

#include "literal_file.h"

namespace media {

namespace {

// Demuxers such as IMF hand io_open on to contexts of their own, without a way back to the
// input's: the check finds its input here.
std::atomic<NestedFiles *> watching{nullptr};

}  // namespace

NestedFiles::NestedFiles(std::string folder) : folder_(std::move(folder))
{
    watching.store(this);
}

NestedFiles::~NestedFiles()
{
    NestedFiles *self = this;
    watching.compare_exchange_strong(self, nullptr);
}

void NestedFiles::Watch(AVFormatContext &format)
{
    defaultOpen_ = format.io_open;
    format.io_open = Open;
}

std::string NestedFiles::Refusal() const
{
    const std::lock_guard<std::mutex> lock(guard_);
    return refusal_;
}

int NestedFiles::Open(AVFormatContext *format, AVIOContext **io, const char *url, int flags, AVDictionary **options)
{
    NestedFiles *files = watching.load();
    return files != nullptr ? files->Check(format, io, url, flags, options) : AVERROR(EPERM);
}

int NestedFiles::Check(AVFormatContext *format, AVIOContext **io, const char *url, int flags, AVDictionary **options)
{
    const std::optional<std::string> path = FilePathOfUrl(url);
    if (!path) {
        // Standard input or a descriptor left open is no file of the folder's.
        const char *protocol = avio_find_protocol_name(url);
        if (protocol != nullptr && std::strcmp(protocol, "pipe") == 0)
            return Refuse(std::string("the input names a pipe: ") + url);
        return defaultOpen_(format, io, url, flags, options);  // the protocol whitelist decides
    }
    char real[PATH_MAX];
    if (realpath(path->c_str(), real) == nullptr)
        return AVERROR(errno);
    if (!Inside(real))
        return Refuse(std::string("the input names a file outside its folder: ") + url);
    // By the real path checked, not by the name once more.
    return defaultOpen_(format, io, LiteralFileUrl(real).c_str(), flags, options);
}

bool NestedFiles::Inside(const std::string &realPath) const
{
    if (folder_.empty())
        return false;
    if (folder_ == "/")
        return true;
    return realPath.compare(0, folder_.size(), folder_) == 0 &&
        (realPath.size() == folder_.size() || realPath[folder_.size()] == '/');
}

int NestedFiles::Refuse(const std::string &why)
{
    const std::lock_guard<std::mutex> lock(guard_);
    if (refusal_.empty())
        refusal_ = why;
    return AVERROR(EPERM);
}

bool OpensFilesUnseen(const AVInputFormat &format)
{
    return std::strcmp(format.name, "dash") == 0 || std::strcmp(format.name, "concat") == 0;
}

}  // namespace media
