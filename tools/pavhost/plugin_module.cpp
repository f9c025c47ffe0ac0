#include "plugin_module.h"

#include <map>

#include "PavLum_DD7.h"

namespace {

// Name -> ordinal, read from the module's export directory: GetProcAddress alone cannot
// tell two ordinals apart that share one function.
std::map<std::string, WORD> ExportedOrdinals(HMODULE module)
{
    std::map<std::string, WORD> ordinals;
    const auto *base = reinterpret_cast<const BYTE *>(module);
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS32 *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (directory.VirtualAddress == 0)
        return ordinals;
    const auto *exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY *>(base + directory.VirtualAddress);
    const auto *names = reinterpret_cast<const DWORD *>(base + exports->AddressOfNames);
    const auto *indices = reinterpret_cast<const WORD *>(base + exports->AddressOfNameOrdinals);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        ordinals[reinterpret_cast<const char *>(base + names[i])] = static_cast<WORD>(indices[i] + exports->Base);
    return ordinals;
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
    module_ = LoadLibraryA(path.c_str());
    if (module_ == nullptr) {
        error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    const std::map<std::string, WORD> ordinals = ExportedOrdinals(module_);
    for (const HookInfo &hook : AllHooks()) {
        const auto found = ordinals.find(hook.exportName);
        if (found == ordinals.end()) {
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
