// The files an input names inside itself (a playlist's segments and keys, a movie's data
// references, an image sequence's further files), kept to the input's own folder and
// below: a playlist must not read what its author points it at elsewhere.
#pragma once

#include <mutex>
#include <string>

struct AVDictionary;
struct AVFormatContext;
struct AVIOContext;
struct AVInputFormat;

namespace media {

// Checks the names the demuxers open through their io_open, which serves one input at a
// time: the latest one made.
class NestedFiles {
public:
    // `folder`: real and absolute. Empty: the input has no folder (it comes from memory),
    // and none of its names is read.
    explicit NestedFiles(std::string folder);
    ~NestedFiles();
    NestedFiles(const NestedFiles &) = delete;
    NestedFiles &operator=(const NestedFiles &) = delete;

    // Sends the opens of `format`, and of the demuxers it hands its io_open to, through the
    // check; a file inside the folder opens as before, by its real path.
    void Watch(AVFormatContext &format);

    // The first name refused, worded for "refused: <Refusal()>", e.g. "the input names a
    // file outside its folder: file:/etc/x.ts"; empty while none was.
    std::string Refusal() const;

private:
    using IoOpen = int (*)(AVFormatContext *, AVIOContext **, const char *, int, AVDictionary **);

    static int Open(AVFormatContext *format, AVIOContext **io, const char *url, int flags, AVDictionary **options);
    int Check(AVFormatContext *format, AVIOContext **io, const char *url, int flags, AVDictionary **options);
    bool Inside(const std::string &realPath) const;
    int Refuse(const std::string &why);

    const std::string folder_;
    IoOpen defaultOpen_ = nullptr;
    mutable std::mutex guard_;
    std::string refusal_;
};

// Whether `format`'s demuxer opens files the check never sees: DASH opens its segments
// past io_open, and an ffconcat list hands each of its files to a demuxer of its own.
bool OpensFilesUnseen(const AVInputFormat &format);

}  // namespace media
