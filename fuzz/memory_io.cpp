/*
 * Serves FFmpeg's reads and seeks from the caller's bytes, which are not copied and must outlive
 * the object. FFmpeg passes the object back as opaque to Read and Seek, which share position_ and
 * keep it within 0 to size_.
 */
#include "memory_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace {

constexpr int BufferSize = 4096;

}  // namespace

MemoryIo::MemoryIo(const std::uint8_t *data, std::size_t size) : data_(data), size_(size)
{
    auto *buffer = static_cast<unsigned char *>(av_malloc(BufferSize));
    if (!buffer)
        return;
    context_ = avio_alloc_context(buffer, BufferSize, 0, this, Read, nullptr, Seek);
    if (!context_)
        av_free(buffer);
}

MemoryIo::~MemoryIo()
{
    // avio_context_free leaves the buffer allocated, so it is freed first, while the context still
    // points to it.
    if (context_)
        av_freep(&context_->buffer);  // FFmpeg may have replaced the buffer it was given
    avio_context_free(&context_);
}

int MemoryIo::Read(void *opaque, std::uint8_t *into, int size)
{
    auto &io = *static_cast<MemoryIo *>(opaque);
    // With 10 bytes and position_ at 8, a request for 4096 copies 2; the subtraction cannot wrap.
    const std::size_t count = std::min(static_cast<std::size_t>(size), io.size_ - io.position_);
    if (count == 0)
        return AVERROR_EOF;
    std::memcpy(into, io.data_ + io.position_, count);
    io.position_ += count;
    return static_cast<int>(count);
}

std::int64_t MemoryIo::Seek(void *opaque, std::int64_t offset, int whence)
{
    auto &io = *static_cast<MemoryIo *>(opaque);
    const auto size = static_cast<std::int64_t>(io.size_);
    std::int64_t base;
    // AVSEEK_FORCE is a flag that may be combined with whence.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size;
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = static_cast<std::int64_t>(io.position_);
        break;
    case SEEK_END:
        base = size;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // Compared before adding: a demuxer passes offsets read from the file, any value at all.
    if (offset < -base || offset > size - base)
        return AVERROR(EINVAL);
    // The end itself is allowed; the next Read there returns AVERROR_EOF.
    io.position_ = static_cast<std::size_t>(base + offset);
    return base + offset;
}
