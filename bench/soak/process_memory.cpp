/*
 * Asks the system for this process's counters, with `cb` stating the structure size as the call
 * requires.
 */
#include "soak/process_memory.h"

#include <windows.h>
#include <psapi.h>

MemoryUse CurrentMemoryUse()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return {};
    return {counters.WorkingSetSize, counters.PagefileUsage};
}
