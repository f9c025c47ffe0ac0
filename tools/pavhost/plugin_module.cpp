/*
 * Loads the plug-in DLL, checks that it exports each hook under the expected name and ordinal, and
 * calls the hooks through the addresses found. LoadAndCheckExports must return true before
 * CallHook is used, since it fills entries_. CallHook then picks the function type from the hook's
 * kind. The DLL is unloaded with the object, so the addresses are good only while it lives.
 */
#include "plugin_module.h"

#include <map>

#include "dll_architecture.h"
#include "image_exports.h"

#include "PavLum_DD7.h"

namespace {

// Name -> ordinal, from the module's export table (GetProcAddress alone cannot tell two
// ordinals apart that share one function), read with every RVA checked.
bool ReadExportOrdinals(HMODULE module, std::map<std::string, WORD> &ordinals, std::string &error)
{
    pe::LoadedImage image;
    pe::ExportTable table;
    if (!pe::ReadLoadedImage(module, image, error) || !pe::ReadExports(image, table, error))
        return false;
    for (const pe::NamedExport &named : table.named)
        ordinals[named.name] = named.ordinal;
    return true;
}

template <typename Hook>
Hook As(FARPROC entry)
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

bool PluginModule::LoadAndCheckExports(const std::string &path, std::string &error)
{
    if (IsDllOfAnotherArchitecture(path, error)) {
        // The check gives only the end of the sentence ("is a 64-bit DLL; ..."), so the path goes
        // in front.
        error = path + " " + error;
        return false;
    }
    module_ = LoadLibraryA(path.c_str());
    if (module_ == nullptr) {
        error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    std::map<std::string, WORD> exports;
    if (!ReadExportOrdinals(module_, exports, error)) {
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
            error = path + " exports " + hook.exportName + " at ordinal " + std::to_string(found->second) + ", not " +
                std::to_string(hook.ordinal);
            return false;
        }
        // Ordinal 1 goes into slot 0; CallHook subtracts one in the same way.
        entries_[hook.ordinal - 1] = GetProcAddress(module_, hook.exportName);
    }
    return true;
}

std::uint32_t PluginModule::CallHook(const HookCall &call, const HostSurfaces &surfaces, std::uint32_t *value) const
{
    const FARPROC entry = entries_[call.hook->ordinal - 1];
    // The numbers in the hook's own order (hook_arguments.h), pavhost's own arguments after them.
    const std::vector<std::uint32_t> &v = call.values;
    // The indexes are not checked, so `values` must hold a number for each one its kind reads,
    // zeros included: three for LifeCycle, seven for PreQueue. "PostStart 0" thus arrives as (0,
    // 0, 0, A, B), its slot in v[1].
    switch (call.hook->kind) {
    case HookKind::LifeCycle:
        return As<PavLifeCycleHook>(entry)(v[0], v[1], v[2], surfaces.a, surfaces.b);
    case HookKind::PreQueue:
        return As<PavPreQueueHook>(entry)(v[0], v[1], v[2], v[3], v[4], v[5], v[6], value);
    case HookKind::Interlace:
        return As<PavInterlaceHook>(entry)(v[0], v[1]);
    case HookKind::InterlaceReversed:
        return As<PavInterlaceReversedHook>(entry)(v[0], v[1], v[2]);
    case HookKind::NoArguments:
        break;
    }
    // Reached by NoArguments alone; standing after the switch, it lets every path return a value.
    return As<PavPreDisplayRectHook>(entry)();
}

std::string DllBesideProgram()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    // Keeps the last separator: "C:\tools\pavhost.exe" becomes "C:\tools\". With no separator,
    // npos + 1 wraps to 0 and the whole string is erased, which leaves the bare DLL name.
    folder.erase(folder.find_last_of("\\/") + 1);
    return folder + "PavLum_DD7.dll";
}
