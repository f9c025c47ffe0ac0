// The plug-in keeps all its state in zero-filled module data, so loading and
// unloading have nothing to do.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
