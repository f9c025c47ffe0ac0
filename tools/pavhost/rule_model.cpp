/*
 * Predicts what a hook call returns and shows from its hook, its leading value and the calls
 * before it. Next settles the kinds that need no memory and hands the life-cycle hooks to
 * NextLifeCycle, which reads and updates the slot that the leading value names. Each call must be
 * passed once and in the order made, since a prediction can change its slot.
 */
#include "rule_model.h"

#include "PavLum_DD7.h"

namespace {

constexpr Expectation Nothing = {ResultOk, band::Code::None, 0, false};
constexpr Expectation Refused = {ResultFailed, band::Code::None, 0, false};

constexpr Expectation Shows(band::Code code, double holdMs, HoldPlace place = HoldPlace::Surface)
{
    return {ResultOk, code, holdMs, false, place};
}

}  // namespace

Expectation RuleModel::Next(const HookCall &call)
{
    const std::uint32_t number = LeadingValue(call);
    switch (call.hook->kind) {
    case HookKind::PreQueue:
        return {ResultOk, band::Code::None, 0, true};
    case HookKind::Interlace: {
        if (number != 0)
            return Refused;
        const bool start = call.hook->id == HookId::InterlaceStart;
        return Shows(start ? band::Code::Interlace : band::Code::Stop, band::LongHoldMs, HoldPlace::Window);
    }
    case HookKind::InterlaceReversed:
        return Refused;
    case HookKind::NoArguments:
        return Nothing;
    case HookKind::LifeCycle:
        break;
    }
    return NextLifeCycle(call.hook->id, number);
}

Expectation RuleModel::NextLifeCycle(HookId id, std::uint32_t number)
{
    // The hooks that do nothing ignore their slot too; only the slot hooks refuse one past the four.
    const bool slotHook = id == HookId::PostInitialize || id == HookId::PostInitializeEx ||
        id == HookId::PreDeinitialize || id == HookId::PostStart || id == HookId::PostDisplay || id == HookId::PrePause;
    if (!slotHook)
        return Nothing;
    // Checked before `slots_` is indexed; a refused number changes no slot.
    if (number >= band::SlotCount)
        return {ResultBadSlot, band::Code::None, 0, false};
    Slot &slot = slots_[number];
    switch (id) {
    case HookId::PostInitialize:
    case HookId::PostInitializeEx:
        // Initialising again clears startShown too, so the next PostDisplay expects the start code
        // once more.
        slot = {true, false};
        return Nothing;
    case HookId::PostStart:
        return slot.active ? Shows(band::Code::Start, band::LongHoldMs) : Nothing;
    case HookId::PostDisplay:
        // Depends on startShown alone, which PostStart does not set: after PostInitialize, a
        // PostStart and the first PostDisplay both expect the start code, the second PostDisplay
        // nothing.
        if (slot.startShown)
            return Nothing;
        slot.startShown = true;
        return Shows(band::Code::Start, band::LongHoldMs);
    case HookId::PrePause:
        return slot.active ? Shows(band::Code::Stop, band::ShortHoldMs) : Nothing;
    default:  // PreDeinitialize
        slot = {};
        return Shows(band::Code::Stop, band::ShortHoldMs);
    }
}
