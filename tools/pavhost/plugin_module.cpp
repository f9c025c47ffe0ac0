#include "plugin_module.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>

#include "dll_architecture.h"
#include "escaped_text.h"

#include "PavLum_DD7.h"

namespace {

std::string HexRva(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(value));
    return text;
}

// The loaded image as its PE headers describe it: every RVA the walk follows is first
// checked to lie, with all the bytes it is read for, inside SizeOfImage, so that a
// damaged export table is refused rather than read outside the module.
class LoadedImage {
public:
    explicit LoadedImage(HMODULE module) : base_(reinterpret_cast<const BYTE *>(module)) {}

    // Reads the headers; false with the reason when they are not those of a PE image.
    bool ReadHeaders(std::string &error)
    {
        // Until SizeOfImage is known, the headers are read only inside the first mapped region.
        MEMORY_BASIC_INFORMATION region;
        if (VirtualQuery(base_, &region, sizeof region) == 0) {
            error = "its headers cannot be looked at (error " + std::to_string(GetLastError()) + ")";
            return false;
        }
        size_ = region.RegionSize;
        IMAGE_DOS_HEADER dos;
        if (!Copy(0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0) {
            error = "it has no MZ header";
            return false;
        }
        // PE32 and PE32+ differ in the optional header; the signature and file header come first in both.
        const auto nt = static_cast<DWORD>(dos.e_lfanew);
        const DWORD optional = nt + offsetof(IMAGE_NT_HEADERS32, OptionalHeader);
        DWORD signature = 0;
        WORD magic = 0;
        if (Copy(nt, signature) && signature == IMAGE_NT_SIGNATURE && Copy(optional, magic)) {
            if (magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC && TakeOptionalHeader<IMAGE_OPTIONAL_HEADER32>(optional))
                return true;
            if (magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC && TakeOptionalHeader<IMAGE_OPTIONAL_HEADER64>(optional))
                return true;
        }
        error = "it has no PE header";
        return false;
    }

    std::string SizeText() const { return "SizeOfImage " + HexRva(size_); }

    // `count` items of `itemSize` bytes at `rva` lie inside the image.
    bool Holds(DWORD rva, std::uint64_t count, std::uint64_t itemSize) const
    {
        const std::uint64_t bytes = count * itemSize;   // at most 2^32 * 2^32: no overflow in 64 bits
        return rva <= size_ && bytes <= size_ - rva;
    }
    const IMAGE_DATA_DIRECTORY *ExportEntry() const { return hasExportEntry_ ? &exportEntry_ : nullptr; }
    template <typename T> bool Copy(DWORD rva, T &value) const
    {
        if (!Holds(rva, 1, sizeof value))
            return false;
        std::memcpy(&value, base_ + rva, sizeof value);
        return true;
    }
    // Only after Holds(rva, index + 1, sizeof(T)).
    template <typename T> T Item(DWORD rva, DWORD index) const
    {
        T value;
        std::memcpy(&value, base_ + rva + std::uint64_t{index} * sizeof(T), sizeof value);
        return value;
    }
    // The NUL-terminated string at `rva`, or false when it does not end inside the image.
    bool String(DWORD rva, std::string &text) const
    {
        if (!Holds(rva, 1, 1))
            return false;
        const void *end = std::memchr(base_ + rva, 0, size_ - rva);
        if (end == nullptr)
            return false;
        text.assign(reinterpret_cast<const char *>(base_ + rva), static_cast<const BYTE *>(end) - (base_ + rva));
        return true;
    }

private:
    template <typename OptionalHeader> bool TakeOptionalHeader(DWORD rva)
    {
        OptionalHeader header;
        if (!Copy(rva, header))
            return false;
        size_ = header.SizeOfImage;
        hasExportEntry_ = header.NumberOfRvaAndSizes > IMAGE_DIRECTORY_ENTRY_EXPORT;
        exportEntry_ = header.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
        return true;
    }

    const BYTE *base_;
    std::uint64_t size_ = 0;
    bool hasExportEntry_ = false;
    IMAGE_DATA_DIRECTORY exportEntry_ = {};
};

std::string ArrayText(const char *what, DWORD rva, DWORD count)
{
    return std::string("its export ") + what + " (RVA " + HexRva(rva) + ", " + std::to_string(count) +
           (count == 1 ? " entry)" : " entries)");
}

// Name -> ordinal, read from the module's export directory (GetProcAddress
// alone cannot tell two ordinals apart that share one function), with bounds checks
// throughout. On a damaged table returns false with the reason in one line.
bool ReadExports(HMODULE module, std::map<std::string, WORD> &exports, std::string &error)
{
    LoadedImage image(module);
    if (!image.ReadHeaders(error))
        return false;
    const IMAGE_DATA_DIRECTORY *entry = image.ExportEntry();
    if (entry == nullptr || (entry->VirtualAddress == 0 && entry->Size == 0)) {
        error = "it has no export directory";
        return false;
    }
    const std::string inside = " lies outside its image (" + image.SizeText() + ")";
    const std::string directoryText =
        "its export directory (RVA " + HexRva(entry->VirtualAddress) + ", " + std::to_string(entry->Size) + " bytes)";
    if (!image.Holds(entry->VirtualAddress, 1, entry->Size)) {
        error = directoryText + inside;
        return false;
    }
    IMAGE_EXPORT_DIRECTORY directory;
    if (entry->Size < sizeof directory || !image.Copy(entry->VirtualAddress, directory)) {
        error = directoryText + " is shorter than an export directory (" + std::to_string(sizeof directory) +
                " bytes)";
        return false;
    }
    const DWORD functionCount = directory.NumberOfFunctions, nameCount = directory.NumberOfNames;
    if (!image.Holds(directory.AddressOfFunctions, functionCount, sizeof(DWORD))) {
        error = ArrayText("address array", directory.AddressOfFunctions, functionCount) + inside;
        return false;
    }
    if (!image.Holds(directory.AddressOfNames, nameCount, sizeof(DWORD))) {
        error = ArrayText("name pointer array", directory.AddressOfNames, nameCount) + inside;
        return false;
    }
    if (!image.Holds(directory.AddressOfNameOrdinals, nameCount, sizeof(WORD))) {
        error = ArrayText("name ordinal array", directory.AddressOfNameOrdinals, nameCount) + inside;
        return false;
    }
    for (DWORD i = 0; i < nameCount; ++i) {
        const std::string which = "its export name " + std::to_string(i + 1) + " of " + std::to_string(nameCount);
        const DWORD nameRva = image.Item<DWORD>(directory.AddressOfNames, i);
        std::string name;
        if (!image.String(nameRva, name)) {
            error = which + " (RVA " + HexRva(nameRva) + ")" +
                    (image.Holds(nameRva, 1, 1) ? " does not end inside its image (" + image.SizeText() + ")"
                                                : inside);
            return false;
        }
        const WORD index = image.Item<WORD>(directory.AddressOfNameOrdinals, i);
        if (index >= functionCount) {
            error = which + " (\"" + Escaped(name, 64) + "\") has the address index " + std::to_string(index) +
                    ", past the " + std::to_string(functionCount) + " entries of its export address array";
            return false;
        }
        // A forwarder's RVA lies in the export directory, inside the image too; GetProcAddress follows it.
        const DWORD functionRva = image.Item<DWORD>(directory.AddressOfFunctions, index);
        if (functionRva == 0 || !image.Holds(functionRva, 1, 1)) {
            error = which + " (\"" + Escaped(name, 64) + "\") has its address at RVA " + HexRva(functionRva) +
                    (functionRva == 0 ? ", none" : inside);
            return false;
        }
        exports[name] = static_cast<WORD>(index + directory.Base);
    }
    return true;
}

template <typename Hook> Hook As(FARPROC entry)
{
    // FARPROC carries no argument list; going through void* says the cast is meant.
    return reinterpret_cast<Hook>(reinterpret_cast<void *>(entry));
}

}  // namespace

PluginModule::~PluginModule()
{
    if (module_ != nullptr)
        FreeLibrary(module_);
}

bool PluginModule::Load(const std::string &path, std::string &error)
{
    if (IsDllOfAnotherArchitecture(path, error)) {
        error = path + " " + error;
        return false;
    }
    module_ = LoadLibraryA(path.c_str());
    if (module_ == nullptr) {
        error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    std::map<std::string, WORD> exports;
    if (!ReadExports(module_, exports, error)) {
        error = path + ": " + error;
        return false;
    }
    for (const HookInfo &hook : AllHooks()) {
        const auto found = exports.find(hook.exportName);
        if (found == exports.end()) {
            error = path + " does not export " + hook.exportName;
            return false;
        }
        if (found->second != hook.ordinal) {
            error = path + " exports " + hook.exportName + " at ordinal " + std::to_string(found->second) +
                    ", not " + std::to_string(hook.ordinal);
            return false;
        }
        entries_[hook.ordinal - 1] = GetProcAddress(module_, hook.exportName);
    }
    return true;
}

std::uint32_t PluginModule::Call(const HookCall &call, const HostSurfaces &surfaces, std::uint32_t *value) const
{
    const FARPROC entry = entries_[call.hook->ordinal - 1];
    const std::vector<std::uint32_t> &v = call.values;
    switch (call.hook->kind) {
    case HookKind::LifeCycle:
        return As<PavLifeCycleHook>(entry)(v[1], v[0], v[2], surfaces.a, surfaces.b);
    case HookKind::PreQueue:
        return As<PavPreQueueHook>(entry)(v[0], v[1], v[2], v[3], v[4], v[5], v[6], value);
    case HookKind::Interlace:
        return As<PavInterlaceHook>(entry)(v[1], v[0]);
    case HookKind::InterlaceReversed:
        return As<PavInterlaceReversedHook>(entry)(v[0], v[1], v[2]);
    case HookKind::NoArguments:
        break;
    }
    return As<PavPreDisplayRectHook>(entry)();
}

std::string DllBesideProgram()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    folder.erase(folder.find_last_of("\\/") + 1);
    return folder + "PavLum_DD7.dll";
}
