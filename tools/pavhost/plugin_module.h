// The plug-in DLL: loaded, its export table checked against the 16 hooks, and its
// hooks called with the argument list each takes.
#pragma once

#include <windows.h>
#include <ddraw.h>

#include <cstdint>
#include <string>

#include "hook_call.h"

struct HostSurfaces {
    IDirectDrawSurface7 *a;
    IDirectDrawSurface7 *b;
};

class PluginModule {
public:
    PluginModule() = default;
    ~PluginModule();
    PluginModule(const PluginModule &) = delete;
    PluginModule &operator=(const PluginModule &) = delete;

    // Loads `path` and checks every hook's name and ordinal; on failure says why in `error`.
    bool LoadAndCheckExports(const std::string &path, std::string &error);

    // Calls the hook; a PreQueue call gets `value` as its 8th argument.
    std::uint32_t CallHook(const HookCall &call, const HostSurfaces &surfaces, std::uint32_t *value) const;

private:
    HMODULE module_ = nullptr;
    FARPROC entries_[HookCount] = {};
};

// PavLum_DD7.dll in the folder of the running program.
std::string DllBesideProgram();
