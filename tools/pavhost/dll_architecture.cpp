#include "dll_architecture.h"

#include <windows.h>

#include <cstddef>
#include <fstream>
#include <vector>

#include "image_bytes.h"

namespace {

#if defined(_WIN64)
constexpr WORD ThisMachine = IMAGE_FILE_MACHINE_AMD64;
#else
constexpr WORD ThisMachine = IMAGE_FILE_MACHINE_I386;
#endif

const char *BitsOf(WORD machine)
{
    switch (machine) {
    case IMAGE_FILE_MACHINE_I386:
        return "32-bit";
    case IMAGE_FILE_MACHINE_AMD64:
        return "64-bit";
    default:
        return nullptr;
    }
}

// Linkers put a DLL's headers in its first page; the rest of the file is not read, however
// large it is.
constexpr std::size_t HeadBytes = 64 * 1024;

// The file header's machine, or 0 when the file does not begin as a PE file.
WORD MachineOfFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<char> contents(HeadBytes);
    file.read(contents.data(), static_cast<std::streamsize>(contents.size()));
    contents.resize(static_cast<std::size_t>(file.gcount()));
    pe::Headers headers;
    std::string unused;
    if (!pe::ReadHeaders(pe::ImageBytes(reinterpret_cast<const BYTE *>(contents.data()), contents.size()), headers,
                         unused))
        return 0;
    return headers.machine;
}

}  // namespace

bool IsDllOfAnotherArchitecture(const std::string &path, std::string &error)
{
    const WORD machine = MachineOfFile(path);
    const char *bits = BitsOf(machine);
    if (machine == ThisMachine || bits == nullptr)
        return false;
    error = std::string("is a ") + bits + " DLL; this pavhost.exe is " + BitsOf(ThisMachine);
    return true;
}
