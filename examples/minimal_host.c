/* The smallest host of PavLum_DD7.dll: loads it from beside this program, finds three
 * hooks by name and runs slot 0 through its start and stop codes on two DirectDraw 7
 * surfaces. Exit status 0 when every hook returned ResultOk.
 *
 * Builds as C (C99 or later) or C++ (C++11 or later). Define PAVLUM_DD7_LINKED when
 * linking with the import library: the hooks are then called by name, and the load
 * below only takes another reference to the DLL that Windows loaded with the program. */
#include <stdio.h>
#include <string.h>
#include <windows.h>
#include "PavLum_DD7.h"

/* A hook and its name. */
#ifdef PAVLUM_DD7_LINKED
#define NAMED_HOOK(plugin, name)                                                                                       \
    {                                                                                                                  \
#name, name                                                                                                    \
    }
#else
/* The detour through void (*)(void) says the cast to the hook's own type is meant. */
#define NAMED_HOOK(plugin, name)                                                                                       \
    {                                                                                                                  \
#name, (PavLifeCycleHook)(void (*)(void))GetProcAddress(plugin, #name)                                         \
    }
#endif

/* REFIID is a pointer in C and a reference in C++. */
#ifdef __cplusplus
#define IID_ARGUMENT(iid) iid
#else
#define IID_ARGUMENT(iid) &iid
#endif

static IDirectDrawSurface7 *CreateOffscreenSurface(IDirectDraw7 *directDraw)
{
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = 640;
    desc.dwHeight = 480;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    desc.ddpfPixelFormat.dwSize = sizeof desc.ddpfPixelFormat;
    desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
    desc.ddpfPixelFormat.dwRGBBitCount = 32;
    desc.ddpfPixelFormat.dwRBitMask = 0xFF0000;
    desc.ddpfPixelFormat.dwGBitMask = 0xFF00;
    desc.ddpfPixelFormat.dwBBitMask = 0xFF;
    IDirectDrawSurface7 *surface = NULL;
    return SUCCEEDED(IDirectDraw7_CreateSurface(directDraw, &desc, &surface, NULL)) ? surface : NULL;
}

static const char *ResultName(uint32_t result)
{
    return result == ResultOk              ? "ResultOk"
        : result == ResultBadSlot          ? "ResultBadSlot"
        : result == ResultFailed           ? "ResultFailed"
        : result == ResultUnsupportedDepth ? "ResultUnsupportedDepth"
                                           : "?";
}

int main(void)
{
    char path[MAX_PATH];
    DWORD folder = GetModuleFileNameA(NULL, path, MAX_PATH);
    while (folder > 0 && path[folder - 1] != '\\')
        folder--;
    snprintf(path + folder, MAX_PATH - folder, "PavLum_DD7.dll");
    HMODULE plugin = LoadLibraryA(path);
    IDirectDraw7 *directDraw = NULL;
    if (!plugin || FAILED(DirectDrawCreateEx(NULL, (void **)&directDraw, IID_ARGUMENT(IID_IDirectDraw7), NULL)) ||
        FAILED(IDirectDraw7_SetCooperativeLevel(directDraw, NULL, DDSCL_NORMAL))) {
        fprintf(stderr, "minimal_host: cannot load %s or open DirectDraw 7\n", path);
        return 1;
    }
    IDirectDrawSurface7 *surfaceA = CreateOffscreenSurface(directDraw), *surfaceB = CreateOffscreenSurface(directDraw);
    const struct {
        const char *name;
        PavLifeCycleHook hook;
    } hooks[] = {NAMED_HOOK(plugin, Pav_DD7PostInitialize), NAMED_HOOK(plugin, Pav_DD7PostStart),
                 NAMED_HOOK(plugin, Pav_DD7PreDeinitialize)};
    int failures = 0;
    for (int i = 0; i < 3; i++) {
        DWORD start = GetTickCount();
        uint32_t result = hooks[i].hook ? hooks[i].hook(0, 0, 0, surfaceA, surfaceB) : (uint32_t)ResultFailed;
        printf("%-23s slot 0: %s (0x%08X) after %lu ms\n", hooks[i].name,
               hooks[i].hook ? ResultName(result) : "not found", (unsigned)result,
               (unsigned long)(GetTickCount() - start));
        failures += result != ResultOk;
    }
    if (surfaceB)
        IDirectDrawSurface7_Release(surfaceB);
    if (surfaceA)
        IDirectDrawSurface7_Release(surfaceA);
    IDirectDraw7_Release(directDraw);
    FreeLibrary(plugin);
    return failures == 0 ? 0 : 1;
}
