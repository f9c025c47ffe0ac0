/* The smallest host of PavLum_DD7.dll: loads it from beside this program, finds three
 * hooks by name and runs slot 0 through its start and stop codes on two DirectDraw 7
 * surfaces. Exit status 0 when every hook returned ResultOk. */
#include <stdio.h>
#include <windows.h>
#include "PavLum_DD7.h"

static IDirectDrawSurface7 *CreateOffscreenSurface(IDirectDraw7 *directDraw)
{
    DDSURFACEDESC2 desc = {.dwSize = sizeof desc, .dwWidth = 640, .dwHeight = 480,
        .dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT,
        .ddsCaps = {.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY},
        .ddpfPixelFormat = {.dwSize = sizeof(DDPIXELFORMAT), .dwFlags = DDPF_RGB, .dwRGBBitCount = 32,
                            .dwRBitMask = 0xFF0000, .dwGBitMask = 0xFF00, .dwBBitMask = 0xFF}};
    IDirectDrawSurface7 *surface = NULL;
    return SUCCEEDED(IDirectDraw7_CreateSurface(directDraw, &desc, &surface, NULL)) ? surface : NULL;
}

static const char *ResultName(uint32_t result)
{
    return result == ResultOk ? "ResultOk" : result == ResultBadSlot ? "ResultBadSlot"
         : result == ResultFailed ? "ResultFailed" : result == ResultUnsupportedDepth ? "ResultUnsupportedDepth" : "?";
}

int main(void)
{
    char path[MAX_PATH];
    DWORD folder = GetModuleFileNameA(NULL, path, MAX_PATH);
    while (folder > 0 && path[folder - 1] != '\\') folder--;
    snprintf(path + folder, MAX_PATH - folder, "PavLum_DD7.dll");
    HMODULE plugin = LoadLibraryA(path);
    IDirectDraw7 *directDraw = NULL;
    if (!plugin || FAILED(DirectDrawCreateEx(NULL, (void **)&directDraw, &IID_IDirectDraw7, NULL)) ||
        FAILED(IDirectDraw7_SetCooperativeLevel(directDraw, NULL, DDSCL_NORMAL))) {
        fprintf(stderr, "minimal_host: cannot load %s or open DirectDraw 7\n", path);
        return 1;
    }
    IDirectDrawSurface7 *surfaceA = CreateOffscreenSurface(directDraw), *surfaceB = CreateOffscreenSurface(directDraw);
    static const char *const HookNames[] = {"Pav_DD7PostInitialize", "Pav_DD7PostStart", "Pav_DD7PreDeinitialize"};
    int failures = 0;
    for (int i = 0; i < 3; i++) {
        /* The detour through void (*)(void) says the cast to the hook's own type is meant. */
        PavLifeCycleHook hook = (PavLifeCycleHook)(void (*)(void))GetProcAddress(plugin, HookNames[i]);
        DWORD start = GetTickCount();
        uint32_t result = hook ? hook(0, 0, 0, surfaceA, surfaceB) : ResultFailed;
        printf("%-23s slot 0: %s (0x%08X) after %lu ms\n", HookNames[i], hook ? ResultName(result) : "not found",
               (unsigned)result, (unsigned long)(GetTickCount() - start));
        failures += result != ResultOk;
    }
    if (surfaceB) IDirectDrawSurface7_Release(surfaceB);
    if (surfaceA) IDirectDrawSurface7_Release(surfaceA);
    IDirectDraw7_Release(directDraw);
    FreeLibrary(plugin);
    return failures == 0 ? 0 : 1;
}
