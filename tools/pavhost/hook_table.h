// The plug-in's 16 hooks as the host sees them: export name, ordinal and argument list.
#pragma once

#include <cstdint>
#include <string>

enum class HookKind {
    LifeCycle,          // (host1, slot, host3, surface A, surface B)
    PreQueue,           // (host1 .. host7, pointer to a value)
    Interlace,          // (host, option)
    InterlaceReversed,  // (host1, host2, host3)
    NoArguments         // ()
};

enum class HookId {
    PostInitialize,
    PreDeinitialize,
    PreStart,
    PostStart,
    PreQueue,
    PostQueue,
    PreDisplay,
    PostDisplay,
    PrePause,
    PostPause,
    Configure,
    InterlaceStart,
    InterlaceStop,
    InterlaceReversed,
    PreDisplayRect,
    PostInitializeEx
};

struct HookInfo {
    HookId id;
    const char *shortName;  // without the Pav_DD7 prefix
    const char *exportName;
    std::uint16_t ordinal;
    HookKind kind;
};

constexpr int HookCount = 16;

// In ordinal order.
const HookInfo (&AllHooks())[HookCount];

// By name, with or without the prefix, case as exported; null when there is none.
const HookInfo *FindHook(const std::string &name);

// "ResultOk", "ResultBadSlot", ...; "unknown result" for anything else.
const char *ResultName(std::uint32_t result);
// "ResultOk (0x00000000)".
std::string DescribeResult(std::uint32_t result);
// "0x0000002A".
std::string Hex(std::uint32_t value);
