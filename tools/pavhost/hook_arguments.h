// Which argument of a hook is what, in the order the hook takes them: the one table that
// a call's parsing, its description and its making all follow.
#pragma once

#include <cstddef>

#include "hook_table.h"

enum class ArgumentRole {
    Slot,      // the call's slot, given first on the command line
    Option,    // the interlace option, given first on the command line
    Host,      // a value the hook ignores, given after the slot or option
    SurfaceA,  // pavhost's surfaces and PreQueue's value: pavhost supplies them,
    SurfaceB,  // after the numbers
    Value
};

struct ArgumentList {
    const char *syntax;  // the numbers as a call gives them: "SLOT [HOST1 [HOST3]]"
    ArgumentRole roles[8];
    std::size_t count;
};

const ArgumentList &ArgumentsOf(HookKind kind);

// The slot or option: the one number a call must give.
inline bool IsLeading(ArgumentRole role)
{
    return role == ArgumentRole::Slot || role == ArgumentRole::Option;
}
inline bool IsNumber(ArgumentRole role)
{
    return IsLeading(role) || role == ArgumentRole::Host;
}
