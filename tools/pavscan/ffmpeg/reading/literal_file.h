// A name on the command line read as the file it names, whatever it holds: FFmpeg would
// take "shot%d.png" for a numbered sequence, "pipe:x.png" for a pipe and "concat:a|b"
// for a protocol. "-" is standard input.
#pragma once

#include <optional>
#include <string>

struct AVDictionary;
struct AVIOContext;
struct AVInputFormat;

namespace media {

// The URL to open the file by, under which FFmpeg also resolves the names inside it:
// "file:" makes the file protocol take the rest as it is.
std::string LiteralFileUrl(const std::string &name);

// The format that the bytes `io` reads and the name in `url` suggest, or nullptr with a
// negative AVERROR code in `error`. For an image sequence, sets the option in `options`
// that reads the one file named rather than a pattern of names.
const AVInputFormat *ProbeInputFormat(AVIOContext &io, const std::string &url, AVDictionary **options, int &error);

// The path the file protocol opens for `url`; nothing for a URL of another protocol.
std::optional<std::string> FilePathOfUrl(const std::string &url);

// The real folder the file named sits in, for standard input the current one; empty
// when it cannot be resolved.
std::string FolderOfName(const std::string &name);

// The real folder of the file FFmpeg opens for `url`, after links, or of the files a
// pattern stands for; empty where `url` is no file's (a network URL, a device string).
std::string FolderOfUrl(const std::string &url);

}  // namespace media
