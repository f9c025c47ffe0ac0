// This process's memory as the system reports it.
#pragma once

#include <cstddef>

struct MemoryUse {
    std::size_t workingSetBytes;
    std::size_t pagefileBytes;
};

// Zeroes when the system does not answer.
MemoryUse CurrentMemoryUse();
