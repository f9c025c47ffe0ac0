/*
 * Words the progress line, estimating the time left from the average speed so far.
 */
#include "progress_text.h"

#include <cmath>
#include <cstdio>

namespace {

// "42 s left", "3 min 05 s left", "1 h 02 min left".
std::string TimeLeft(double seconds)
{
    // Rounded up before the unit is chosen, so 59.2 s reads "1 min 00 s left", not "60 s left".
    const long whole = std::lround(std::ceil(seconds));
    char text[48];
    if (whole < 60)
        std::snprintf(text, sizeof text, "%ld s left", whole);
    else if (whole < 3600)
        std::snprintf(text, sizeof text, "%ld min %02ld s left", whole / 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%ld h %02ld min left", whole / 3600, whole % 3600 / 60);
    return text;
}

}  // namespace

std::string ProgressText(double position, double total, double elapsed)
{
    const double rate = elapsed > 0 ? position / elapsed : 0;
    char text[96];
    if (total <= 0) {
        std::snprintf(text, sizeof text, "pavscan: %.1f s, %.1fx", position, rate);
        return text;
    }
    std::snprintf(text, sizeof text, "pavscan: %.1f s of %.1f s, %.1fx", position, total, rate);
    // At 12.3 s of 60.0 s and 4.1x, 47.7 / 4.1 rounds up to 12 s; a position past the total counts
    // as none left.
    return rate > 0 ? text + (", " + TimeLeft(std::fmax(total - position, 0.0) / rate)) : text;
}
