// "1 code", "2 codes": a count with its noun.
#pragma once

#include <string>

inline std::string Counted(long count, const std::string &noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}
