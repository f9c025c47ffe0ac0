/*
 * Holds the shared help wording; the pixel limit is formatted from MaxPixels itself, so the help
 * follows when the constant changes.
 */
#include "usage_text.h"

#include "input_limits.h"

const char StillReportUsage[] = "For a still image: the code, and each row's measured colour, the palette colour it\n"
                                "matched, the margin to the next-nearest colour (1 clear, 0 ambiguous) and whether\n"
                                "the row is one colour.\n";

std::string PixelLimitUsage(const std::string &rest)
{
    return "Pictures of more than " + pavscan::Millions(pavscan::MaxPixels) + " million pixels" + rest +
        " are\nrefused before they are decoded";
}
