// Counts this program's brush creations and GDI deletions by sending its own
// gdi32 import slots for CreateBrushIndirect and DeleteObject through counters.
// The signaller is linked into the program, so its calls pass through the same slots.
#pragma once

struct BrushCallCounts {
    unsigned long brushesCreated;  // calls that returned a brush
    unsigned long objectsDeleted;  // calls that returned success
};

// False, with nothing changed, when either import slot is not found or cannot be written.
bool StartCountingBrushCalls();
// Puts the original imports back and returns what was counted since the start.
BrushCallCounts StopCountingBrushCalls();
