/* The version-reading code of docs/hosts.md, as a host runs it on the DLL it loaded:
 * it reads the version that the header's macros name. Exit status 0 when it does. */
#include <stdio.h>

#include "PavLum_DD7.h"
#include "version_from_resource.c"

int main(void)
{
    char path[MAX_PATH];
    unsigned version[4] = {0, 0, 0, 0};
    HMODULE plugin = LoadLibraryA("PavLum_DD7.dll");
    if (plugin == NULL || GetModuleFileNameA(plugin, path, MAX_PATH) == 0 || !ReadFileVersion(path, version)) {
        fprintf(stderr, "no version read from PavLum_DD7.dll\n");
        return 1;
    }
    printf("%s: %u.%u.%u.%u\n", path, version[0], version[1], version[2], version[3]);
    FreeLibrary(plugin);
    return version[0] == PAVLUM_DD7_VERSION_MAJOR && version[1] == PAVLUM_DD7_VERSION_MINOR &&
            version[2] == PAVLUM_DD7_VERSION_PATCH && version[3] == 0
        ? 0
        : 1;
}
