// pavhost's own model of the hooks' rules: what each call of a scenario should
// return and show, given the calls before it.
#pragma once

#include <cstdint>

#include "band_decoder.h"
#include "band_facts.h"
#include "hook_call.h"

// Where a code is held, which decides how late its end may be (call_check.h).
enum class HoldPlace {
    Surface,  // surface B, by a Sleep of the hold (signal/surface_signaller.cpp)
    Window    // the overlay window, by its timer and a fallback deadline (signal/window_signaller.cpp)
};

struct Expectation {
    std::uint32_t result;
    band::Code code;   // None: nothing may be shown
    double holdMs;     // how long `code` is held
    bool clearsValue;  // PreQueue: the value pointed at becomes 0
    HoldPlace place = HoldPlace::Surface;
};

class RuleModel {
public:
    // What `call` should do; advances the slots' state as the plug-in would.
    Expectation Next(const HookCall &call);

private:
    // A life-cycle hook's expectation, by its slot's state.
    Expectation NextLifeCycle(HookId id, std::uint32_t slot);

    struct Slot {
        bool active = false;
        bool startShown = false;
    };
    Slot slots_[band::SlotCount];
};
