// An FFmpeg I/O context that reads a block of memory, so an input is opened the way a
// file is (probing, seeking, the size known) without writing the bytes anywhere.
#pragma once

#include <cstddef>
#include <cstdint>

struct AVIOContext;

class MemoryIo {
public:
    MemoryIo(const std::uint8_t *data, std::size_t size);
    ~MemoryIo();
    MemoryIo(const MemoryIo &) = delete;
    MemoryIo &operator=(const MemoryIo &) = delete;

    // Null when FFmpeg could not allocate it.
    AVIOContext *context() const { return context_; }

private:
    static int Read(void *opaque, std::uint8_t *into, int size);
    static std::int64_t Seek(void *opaque, std::int64_t offset, int whence);

    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t position_ = 0;
    AVIOContext *context_ = nullptr;
};
