/*
 * Holds the fixed list of hooks and the wording for their names and results. FindHook returns
 * pointers into that static array, so a HookCall can keep one, and be copied, without owning
 * anything.
 */
#include "hook_table.h"

#include <cstdio>

#include "PavLum_DD7.h"

// The size is part of the return type, so callers can loop over the array directly. A row too many
// does not compile, but a missing one leaves a zeroed entry whose null names would break the
// comparisons in FindHook.
const HookInfo (&AllHooks())[HookCount]
{
    // Written out rather than derived from the header's enum, so that a slip in either shows.
    static const HookInfo hooks[HookCount] = {
        {HookId::PostInitialize, "PostInitialize", "Pav_DD7PostInitialize", 1, HookKind::LifeCycle},
        {HookId::PreDeinitialize, "PreDeinitialize", "Pav_DD7PreDeinitialize", 2, HookKind::LifeCycle},
        {HookId::PreStart, "PreStart", "Pav_DD7PreStart", 3, HookKind::LifeCycle},
        {HookId::PostStart, "PostStart", "Pav_DD7PostStart", 4, HookKind::LifeCycle},
        {HookId::PreQueue, "PreQueue", "Pav_DD7PreQueue", 5, HookKind::PreQueue},
        {HookId::PostQueue, "PostQueue", "Pav_DD7PostQueue", 6, HookKind::LifeCycle},
        {HookId::PreDisplay, "PreDisplay", "Pav_DD7PreDisplay", 7, HookKind::LifeCycle},
        {HookId::PostDisplay, "PostDisplay", "Pav_DD7PostDisplay", 8, HookKind::LifeCycle},
        {HookId::PrePause, "PrePause", "Pav_DD7PrePause", 9, HookKind::LifeCycle},
        {HookId::PostPause, "PostPause", "Pav_DD7PostPause", 10, HookKind::LifeCycle},
        {HookId::Configure, "Configure", "Pav_DD7Configure", 11, HookKind::LifeCycle},
        {HookId::InterlaceStart, "InterlaceStart", "Pav_DD7InterlaceStart", 12, HookKind::Interlace},
        {HookId::InterlaceStop, "InterlaceStop", "Pav_DD7InterlaceStop", 13, HookKind::Interlace},
        {HookId::InterlaceReversed, "InterlaceReversed", "Pav_DD7InterlaceReversed", 14, HookKind::InterlaceReversed},
        {HookId::PreDisplayRect, "PreDisplayRect", "Pav_DD7PreDisplayRect", 15, HookKind::NoArguments},
        {HookId::PostInitializeEx, "PostInitializeEx", "Pav_DD7PostInitializeEx", 16, HookKind::LifeCycle},
    };
    return hooks;
}

const HookInfo *FindHook(const std::string &name)
{
    // These compare text, not pointers: "PostStart" and "Pav_DD7PostStart" find the same entry,
    // "poststart" finds none.
    for (const HookInfo &hook : AllHooks())
        if (name == hook.shortName || name == hook.exportName)
            return &hook;
    return nullptr;
}

const char *ResultName(std::uint32_t result)
{
    switch (result) {
    case ResultOk:
        return "ResultOk";
    case ResultBadSlot:
        return "ResultBadSlot";
    case ResultFailed:
        return "ResultFailed";
    case ResultUnsupportedDepth:
        return "ResultUnsupportedDepth";
    default:
        return "unknown result";
    }
}

std::string DescribeResult(std::uint32_t result)
{
    // The number is kept beside the name, since "unknown result" alone would not tell one unlisted
    // value from another.
    return std::string(ResultName(result)) + " (" + Hex(result) + ")";
}

std::string Hex(std::uint32_t value)
{
    char text[16];
    // The cast matches %lX, which expects an unsigned long. The text is ten characters, 42 giving
    // 0x0000002A, and fits the buffer with its terminator.
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
    return text;
}
