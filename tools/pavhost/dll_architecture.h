// Which architecture a DLL file is built for, read from its headers before it is loaded,
// so that a plug-in of the other kind is refused in words rather than as error 193.
#pragma once

#include <string>

// True when `path` is a PE file for x86 or x64 other than this program's own; `error` then
// says so and names both ("is a 64-bit DLL; this pavhost.exe is 32-bit"). False for this
// program's own kind and for anything it cannot tell, which LoadLibrary then judges.
bool IsDllOfAnotherArchitecture(const std::string &path, std::string &error);
