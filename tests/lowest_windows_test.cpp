// Every binary that ships states in its PE header the lowest Windows it runs on, as the
// host guide and the package's readme say, and imports no function newer than that. When
// a Windows version first declares each function is taken from the MinGW-w64 headers'
// own gating on _WIN32_WINNT (tests/windows_api_versions.sh), so no list is kept by hand.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "image_bytes.h"
#include "image_imports.h"

namespace {

struct ShippedBinary {
    const char *name;
    WORD lowestWindows;  // as _WIN32_WINNT spells it
};

// Windows XP for the DLL (5.2 is XP's x64 edition); Vista for the tools, whose thread
// library imports GetTickCount64.
constexpr ShippedBinary ShippedBinaries[] = {
#if defined(_WIN64)
    {"PavLum_DD7.dll", 0x0502},
#else
    {"PavLum_DD7.dll", 0x0501},
#endif
    {"pavhost.exe", 0x0600},
    {"pavscan.exe", 0x0600},
};

std::string VersionText(WORD version)
{
    char text[8];
    std::snprintf(text, sizeof text, "%u.%u", version >> 8, version & 0xFF);
    return text;
}

// Each dated name and the first version that declares it.
std::map<std::string, WORD> ReadDeclaredSince()
{
    std::map<std::string, WORD> since;
    std::ifstream file(PAV_WINDOWS_API_VERSIONS);
    std::string version, name;
    while (file >> version >> name)
        since[name] = static_cast<WORD>(std::stoul(version, nullptr, 16));
    return since;
}

std::string BesideThisProgram(const char *name)
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    while (length > 0 && path[length - 1] != '\\')
        --length;
    return std::string(path, length) + name;
}

// A binary mapped as an image, its code never run: the headers and the import lookup
// lists lie at their RVAs, as in a loaded module.
class MappedBinary {
public:
    explicit MappedBinary(const char *name)
        : handle_(LoadLibraryExA(BesideThisProgram(name).c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }
    ~MappedBinary()
    {
        if (handle_ != nullptr)
            FreeLibrary(handle_);
    }
    MappedBinary(const MappedBinary &) = delete;
    MappedBinary &operator=(const MappedBinary &) = delete;

    bool Read(pe::LoadedImage &image, std::string &error) const
    {
        if (handle_ == nullptr) {
            error = "it cannot be mapped (error " + std::to_string(GetLastError()) + ")";
            return false;
        }
        // The handle of an image-resource mapping is its base with the low bits set.
        const auto base = reinterpret_cast<ULONG_PTR>(handle_) & ~static_cast<ULONG_PTR>(3);
        return pe::ReadLoadedImage(reinterpret_cast<HMODULE>(base), image, error);
    }

private:
    HMODULE handle_;
};

TEST(LowestWindows, TheHeadersDateGetTickCount64ToVista)
{
    const std::map<std::string, WORD> since = ReadDeclaredSince();
    ASSERT_EQ(since.count("GetTickCount64"), 1u) << "nothing dated in " << PAV_WINDOWS_API_VERSIONS;
    EXPECT_EQ(since.at("GetTickCount64"), 0x0600);
    EXPECT_EQ(since.count("GetTickCount"), 0u) << "declared for Windows NT 4.0 already";
}

TEST(LowestWindows, EachShippedBinaryStatesItsLowestWindowsInBothVersionFields)
{
    for (const ShippedBinary &binary : ShippedBinaries) {
        pe::LoadedImage image;
        std::string error;
        ASSERT_TRUE(MappedBinary(binary.name).Read(image, error)) << binary.name << ": " << error;
        EXPECT_EQ(VersionText(image.headers.osVersion), VersionText(binary.lowestWindows)) << binary.name;
        EXPECT_EQ(VersionText(image.headers.subsystemVersion), VersionText(binary.lowestWindows)) << binary.name;
    }
}

TEST(LowestWindows, NoShippedBinaryImportsAFunctionNewerThanItsHeaderStates)
{
    const std::map<std::string, WORD> since = ReadDeclaredSince();
    for (const ShippedBinary &binary : ShippedBinaries) {
        const MappedBinary mapped(binary.name);
        pe::LoadedImage image;
        std::vector<pe::ImportedDll> imports;
        std::string error;
        ASSERT_TRUE(mapped.Read(image, error) && pe::ReadImports(image, imports, error))
            << binary.name << ": " << error;
        // The loader checks the subsystem's version; either field is a claim.
        const WORD stated = std::min(image.headers.osVersion, image.headers.subsystemVersion);
        std::size_t functions = 0;
        for (const pe::ImportedDll &dll : imports) {
            for (const pe::ImportedFunction &function : dll.functions) {
                ++functions;
                const auto dated = since.find(function.name);
                if (dated != since.end() && dated->second > stated)
                    ADD_FAILURE() << binary.name << " states Windows " << VersionText(stated) << " but imports "
                                  << function.name << " from " << dll.name << ", declared from Windows "
                                  << VersionText(dated->second) << " on";
            }
        }
        EXPECT_GT(functions, 0u) << binary.name << ": no imports read";
    }
}

}  // namespace
