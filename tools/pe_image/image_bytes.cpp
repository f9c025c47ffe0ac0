#include "image_bytes.h"

#include <cstddef>
#include <cstdio>

namespace pe {

namespace {

template <typename OptionalHeader>
bool TakeOptionalHeader(const ImageBytes &bytes, std::uint64_t offset, Headers &headers)
{
    OptionalHeader optional;
    if (!bytes.Copy(offset, optional))
        return false;
    headers.sizeOfImage = optional.SizeOfImage;
    headers.osVersion =
        static_cast<WORD>(optional.MajorOperatingSystemVersion << 8 | optional.MinorOperatingSystemVersion);
    headers.subsystemVersion = static_cast<WORD>(optional.MajorSubsystemVersion << 8 | optional.MinorSubsystemVersion);
    headers.directoryCount = optional.NumberOfRvaAndSizes < IMAGE_NUMBEROF_DIRECTORY_ENTRIES
        ? optional.NumberOfRvaAndSizes
        : IMAGE_NUMBEROF_DIRECTORY_ENTRIES;
    std::memcpy(headers.directories, optional.DataDirectory, sizeof headers.directories);
    return true;
}

}  // namespace

bool ImageBytes::String(std::uint64_t offset, std::string &text) const
{
    // Must pass before `size_ - offset` is formed below, since an offset beyond the size would
    // wrap to a huge length.
    if (!Holds(offset, 1, 1))
        return false;
    // The search stops at the end of the bytes; a string with no terminator before that fails and
    // leaves `text` as it was.
    const void *end = std::memchr(base_ + offset, 0, static_cast<std::size_t>(size_ - offset));
    if (end == nullptr)
        return false;
    text.assign(reinterpret_cast<const char *>(base_ + offset), static_cast<const BYTE *>(end) - (base_ + offset));
    return true;
}

bool ReadHeaders(const ImageBytes &bytes, Headers &headers, std::string &error)
{
    IMAGE_DOS_HEADER dos;
    // e_lfanew is signed, and a negative value would turn into a huge offset in the cast below.
    if (!bytes.Copy(0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0) {
        error = "it has no MZ header";
        return false;
    }
    // PE32 and PE32+ differ in the optional header; the signature and file header come first in both.
    const auto nt = static_cast<std::uint64_t>(dos.e_lfanew);
    // With e_lfanew 0x80, the signature is at 0x80, the file header at 0x84 and the optional
    // header at 0x98.
    const std::uint64_t optional = nt + offsetof(IMAGE_NT_HEADERS32, OptionalHeader);
    DWORD signature = 0;
    IMAGE_FILE_HEADER file;
    // The magic opens the optional header and is read on its own, because it decides which
    // structure to copy. Any other value falls through to the error.
    WORD magic = 0;
    if (bytes.Copy(nt, signature) && signature == IMAGE_NT_SIGNATURE && bytes.Copy(nt + sizeof signature, file) &&
        bytes.Copy(optional, magic)) {
        headers.machine = file.Machine;
        headers.pe32Plus = magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC;
        if (magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC &&
            TakeOptionalHeader<IMAGE_OPTIONAL_HEADER32>(bytes, optional, headers))
            return true;
        if (magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC &&
            TakeOptionalHeader<IMAGE_OPTIONAL_HEADER64>(bytes, optional, headers))
            return true;
    }
    error = "it has no PE header";
    return false;
}

bool ReadLoadedImage(HMODULE module, LoadedImage &image, std::string &error)
{
    // A module handle is the address where the image is mapped.
    const auto *base = reinterpret_cast<const BYTE *>(module);
    // Until SizeOfImage is known, the headers are read only inside the first mapped region.
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(base, &region, sizeof region) == 0) {
        error = "its headers cannot be looked at (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    if (!ReadHeaders(ImageBytes(base, region.RegionSize), image.headers, error))
        return false;
    image.bytes = ImageBytes(base, image.headers.sizeOfImage);
    return true;
}

std::string HexRva(std::uint64_t value)
{
    // Sixteen digits at most, with "0x" and the terminator, make 19 characters. Shorter values are
    // padded to eight digits: 0x1000 becomes 0x00001000.
    char text[24];
    std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(value));
    return text;
}

std::string LiesOutside(const Headers &headers)
{
    // Starts with a space so that it can follow the name of whatever lies outside.
    return " lies outside its image (SizeOfImage " + HexRva(headers.sizeOfImage) + ")";
}

}  // namespace pe
