/*
 * Loads the whole file into memory, then has stb_image decode it from there through three
 * callbacks. The callbacks share one ByteSource, which keeps the read position and remembers
 * whether the decoder asked for bytes past the end. ReadImageFile looks at that flag once decoding
 * is over, then at the decoder's result, and throws ImageFileError for either failure.
 */
#include "image_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <stb_image.h>

namespace {

std::vector<std::uint8_t> FileBytes(const std::string &path)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        throw ImageFileError(std::string("cannot open: ") + std::strerror(errno));
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    if (std::ferror(file.get()))
        throw ImageFileError(std::string("cannot read: ") + std::strerror(errno));
    return bytes;
}

// stb_image fills in zeros for bytes missing at the end of some formats (BMP among them)
// rather than failing, so the reader notes any read or skip past the end. A short read
// is not that: stb asks for whole buffers.
struct ByteSource {
    const std::vector<std::uint8_t> &bytes;
    std::size_t position;
    bool wantedMore;
};

int ReadBytes(void *user, char *into, int size)
{
    auto &source = *static_cast<ByteSource *>(user);
    const std::size_t left = source.bytes.size() - source.position;
    // With 100 bytes left, a request for 128 gets 100 and sets no flag; the next request finds 0
    // left and sets it.
    if (left == 0)
        source.wantedMore = true;
    const std::size_t count = std::min(static_cast<std::size_t>(size), left);
    std::memcpy(into, source.bytes.data() + source.position, count);
    source.position += count;
    return static_cast<int>(count);
}

void SkipBytes(void *user, int count)
{
    auto &source = *static_cast<ByteSource *>(user);
    const std::size_t left = source.bytes.size() - source.position;
    if (static_cast<std::size_t>(count) > left) {   // stb skips forward only
        source.wantedMore = true;
        count = static_cast<int>(left);
    }
    source.position += count;
}

int AtEnd(void *user)
{
    const auto &source = *static_cast<ByteSource *>(user);
    return source.position >= source.bytes.size();
}

}  // namespace

RgbImage ReadImageFile(const std::string &path)
{
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    ByteSource source{bytes, 0, false};
    const stbi_io_callbacks callbacks = {ReadBytes, SkipBytes, AtEnd};
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void *)> pixels(
        stbi_load_from_callbacks(&callbacks, &source, &width, &height, &channels, 3), stbi_image_free);
    // Tested before the pixels: a file cut short may still have decoded, with zeros filled in, or
    // have failed with a less exact reason.
    if (source.wantedMore)
        throw ImageFileError("truncated: the file ends before the image does");
    if (!pixels)
        throw ImageFileError(std::string("not a readable image: ") + stbi_failure_reason());
    const stbi_uc *begin = pixels.get();
    // Widening width first keeps the product from overflowing int; the 3 matches the channels
    // requested above.
    return {width, height, std::vector<std::uint8_t>(begin, begin + std::size_t(width) * height * 3)};
}
