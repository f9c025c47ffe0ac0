/*
 * Turns a failed HRESULT into one line of text, so that callers can chain steps with &&.
 */
#include "direct_draw_step.h"

#include <cstdio>

bool Succeeded(HRESULT result, const char *step, std::string &error)
{
    if (SUCCEEDED(result))
        return true;
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (0x%08lX)", step, static_cast<unsigned long>(result));
    error = text;
    return false;
}
