// Looks up a hook of a loaded plug-in as a typed function pointer.
#pragma once

#include <windows.h>

template <typename Hook>
Hook ResolveHook(HMODULE module, LPCSTR nameOrOrdinal)
{
    // FARPROC carries no argument list; going through void* says the cast is meant.
    return reinterpret_cast<Hook>(reinterpret_cast<void *>(GetProcAddress(module, nameOrOrdinal)));
}
