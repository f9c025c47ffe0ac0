#include "dll_architecture.h"

#include <windows.h>

#include <cstddef>
#include <fstream>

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

// The file header's machine, or 0 when the file does not begin as a PE file.
WORD MachineOfFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    IMAGE_DOS_HEADER dos = {};
    if (!file.read(reinterpret_cast<char *>(&dos), sizeof dos) || dos.e_magic != IMAGE_DOS_SIGNATURE ||
        dos.e_lfanew < 0)
        return 0;
    DWORD signature = 0;
    IMAGE_FILE_HEADER header = {};
    if (!file.seekg(dos.e_lfanew) || !file.read(reinterpret_cast<char *>(&signature), sizeof signature) ||
        signature != IMAGE_NT_SIGNATURE || !file.read(reinterpret_cast<char *>(&header), sizeof header))
        return 0;
    return header.Machine;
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
