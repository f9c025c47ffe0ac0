// The words of the progress line that a long read shows on a terminal.
#pragma once

#include <string>

// "pavscan: 12.3 s of 60.0 s, 4.1x, 12 s left" at `position` seconds into an input of
// `total` seconds, `elapsed` seconds after the read began; "pavscan: 12.3 s, 1.0x" where the
// total is not known (0: a capture, a stream that states no duration). Time left is left out
// until a rate is known.
std::string ProgressText(double position, double total, double elapsed);
