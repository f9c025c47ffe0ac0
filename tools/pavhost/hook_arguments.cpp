/*
 * Gives each kind of hook a fixed description of its arguments: the role at each position, their
 * number, and the syntax quoted when a call has the wrong count.
 */
#include "hook_arguments.h"

const ArgumentList &ArgumentsOf(HookKind kind)
{
    using R = ArgumentRole;
    // Positions past the count are zero, which reads as R::Slot, so a loop over roles must stop at
    // count.
    static const ArgumentList lifeCycle = {
        "SLOT [HOST1 [HOST3]]", {R::Host, R::Slot, R::Host, R::SurfaceA, R::SurfaceB}, 5};
    static const ArgumentList preQueue = {
        "[HOST1 .. HOST7]", {R::Host, R::Host, R::Host, R::Host, R::Host, R::Host, R::Host, R::Value}, 8};
    static const ArgumentList interlace = {"OPTION [HOST]", {R::Host, R::Option}, 2};
    static const ArgumentList interlaceReversed = {"[HOST1 [HOST2 [HOST3]]]", {R::Host, R::Host, R::Host}, 3};
    static const ArgumentList none = {"no values", {}, 0};
    switch (kind) {
    case HookKind::LifeCycle:
        return lifeCycle;
    case HookKind::PreQueue:
        return preQueue;
    case HookKind::Interlace:
        return interlace;
    case HookKind::InterlaceReversed:
        return interlaceReversed;
    case HookKind::NoArguments:
        break;
    }
    return none;
}
