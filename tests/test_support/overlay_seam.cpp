#include "overlay_seam.h"

#include "signal/overlay_state.h"

namespace testsupport {

OverlayVariables OverlayVariablesNow()
{
    return {overlayRows, overlayCode, overlayHoldMs};
}

void SetOverlayVariables(const OverlayVariables &variables)
{
    overlayRows = variables.rows;
    overlayCode = variables.code;
    overlayHoldMs = variables.holdMs;
}

}  // namespace testsupport
