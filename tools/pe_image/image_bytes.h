// A PE image's bytes, read only where an offset has been checked to lie, with all the
// bytes read for it, inside them: a damaged header or table is refused rather than read
// past its end. PE32 and PE32+ alike.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace pe {

class ImageBytes {
public:
    ImageBytes() = default;
    // `size` bytes at `base`: a loaded image, where offsets are RVAs, or a file's bytes.
    ImageBytes(const BYTE *base, std::uint64_t size) : base_(base), size_(size) {}

    // `count` items of `itemSize` bytes at `offset` lie inside.
    bool Holds(std::uint64_t offset, std::uint64_t count, std::uint64_t itemSize) const
    {
        return offset <= size_ && (itemSize == 0 || count <= (size_ - offset) / itemSize);
    }
    template <typename T>
    bool Copy(std::uint64_t offset, T &value) const
    {
        if (!Holds(offset, 1, sizeof value))
            return false;
        std::memcpy(&value, base_ + offset, sizeof value);
        return true;
    }
    // Only after Holds(offset, index + 1, sizeof(T)).
    template <typename T>
    T Item(std::uint64_t offset, std::uint64_t index) const
    {
        T value;
        std::memcpy(&value, base_ + offset + index * sizeof(T), sizeof value);
        return value;
    }
    // The NUL-terminated string at `offset`; false when it does not end inside.
    bool String(std::uint64_t offset, std::string &text) const;
    const BYTE *Base() const { return base_; }
    std::uint64_t Size() const { return size_; }

private:
    const BYTE *base_ = nullptr;
    std::uint64_t size_ = 0;
};

// What the readers take from the headers; the same fields in PE32 and PE32+.
struct Headers {
    WORD machine = 0;
    bool pe32Plus = false;
    std::uint64_t sizeOfImage = 0;
    // The lowest Windows the file says it runs on, as _WIN32_WINNT spells it (0x0501 is
    // 5.1): the operating system's and the subsystem's version fields.
    WORD osVersion = 0;
    WORD subsystemVersion = 0;
    DWORD directoryCount = 0;  // the data directory's entries, at most 16
    IMAGE_DATA_DIRECTORY directories[IMAGE_NUMBEROF_DIRECTORY_ENTRIES] = {};

    // The entry, or nullptr when the headers hold fewer entries.
    const IMAGE_DATA_DIRECTORY *Directory(DWORD index) const
    {
        return index < directoryCount ? &directories[index] : nullptr;
    }
};

// The headers at the start of `bytes`, which lie at the same offsets in a file and in its
// loaded image. False with the reason ("it has no PE header") when they are not a PE's.
bool ReadHeaders(const ImageBytes &bytes, Headers &headers, std::string &error);

// A loaded module: its headers, and its bytes up to its SizeOfImage.
struct LoadedImage {
    Headers headers;
    ImageBytes bytes;
};
bool ReadLoadedImage(HMODULE module, LoadedImage &image, std::string &error);

// "0x0001F000".
std::string HexRva(std::uint64_t value);
// " lies outside its image (SizeOfImage 0x0001F000)": what a reader says of an RVA it refuses.
std::string LiesOutside(const Headers &headers);

}  // namespace pe
