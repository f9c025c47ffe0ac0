// Compares what a call did with what the rule model expected of it.
#pragma once

#include <string>
#include <vector>

#include "call_record.h"
#include "rule_model.h"
#include "band_facts.h"
#include "stretch_presenter.h"

// How much earlier or later than its hold time a code may end and still pass; what the
// product promises, and pavhost's own measuring.
struct HoldTolerance {
    double earlyMs;
    double lateMs;
};

// Early, on both paths: the product holds by a Sleep or a timer of the full hold and does
// not end it early, so these 5 ms are the measuring's alone. A hold runs from the first sample that shows the code whole to the
// first that no longer does; a monitor thread that is descheduled as the code completes
// sees it start late and the hold short. More than that short is the plug-in's fault.
constexpr double MeasuringEarlyMs = 5;

// On a surface the plug-in holds by a Sleep of the hold (signal/surface_signaller.cpp),
// which ends no earlier than asked and promises no latest end. 100 ms late is pavhost's
// slack for a busy machine waking the sleeping thread late; beyond it, the check fails.
constexpr HoldTolerance SurfaceHoldTolerance = {MeasuringEarlyMs, 100};

// In the overlay window the hold is the window's timer, from the end of the drawing; should
// the timer or the drawing message not come, the plug-in ends the hold itself OverlayGraceMs
// (250 ms) after it was due (signal/window_signaller.h). So a hold may end that late.
constexpr HoldTolerance WindowHoldTolerance = {MeasuringEarlyMs, static_cast<double>(band::OverlayGraceMs)};

// On the stretched screen a code shows only from the presenter's next frame, and goes
// only with the frame after its end: each edge up to one present period late, so a hold
// may be seen that much shorter or longer. While a presenter runs, the screen is read only
// between its Blts, so a code in the overlay window may be seen that late at each edge too.
constexpr double PresentedSlackMs = PresentPeriodMs;

// presented: a presenter stretched surface B across the screen during the call.
HoldTolerance ToleranceFor(HoldPlace place, bool presented);

// "-5 ms/+100 ms".
std::string HoldToleranceText(const HoldTolerance &tolerance);
// Both: "-5 ms/+100 ms on a surface, -5 ms/+250 ms in the overlay window"; for a
// stretched run, with the presenter's slack after them.
std::string HoldToleranceText(bool stretched = false);

// "call 16 PrePause slot 0": how the check's lines name a call.
std::string CallHeading(const CallRecord &record);

// One line per difference, e.g. "call 9 PrePause slot 0: expected stop code 500 ms, saw none";
// empty when there is none; a record watched on the screen outside the overlay window was
// shown on the primary surface. bandMustBeKept: the band was read from a surface nothing
// else draws into (or from the screen only the presenter stretches it onto), so it must
// be back byte for byte after the call.
std::vector<std::string> CompareCall(const CallRecord &record, const Expectation &expected, bool bandMustBeKept,
                                     bool presented);
